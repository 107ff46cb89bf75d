/*
 * Reads a Gnumeric range document strictly from front to back and compares it with the cells meant
 * to be in it. CheckRange drives a Reader whose offset moves past each matched piece, so layout,
 * order and spacing must agree byte for byte. A text is validated as UTF-8, has its references
 * resolved and is converted to the code page before it is compared; a number is parsed and
 * compared by its bits. The first mismatch ends the process through FuzzCheck.
 */
#include "RangeCheck.h"

#include "FuzzCheck.h"
#include "core/CodePage.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <iconv.h>

namespace {

// Reads the document from the front, one expected piece after another.
class Reader {
public:
    explicit Reader(const std::string& document) : document_(document) {}

    void Expect(const std::string& piece, const char* property) {
        // The offset only moves past text that was found, so it never exceeds the document's size
        // and neither compare nor substr can throw; a document that ends too early simply compares
        // unequal.
        FuzzCheck(document_.compare(at_, piece.size(), piece) == 0, property, [&] {
            return "at offset " + std::to_string(at_) + ": expected " + Quoted(piece) + ", found " +
                   Quoted(document_.substr(at_, piece.size()));
        });
        at_ += piece.size();
    }

    // The text up to the end tag of a cell, which is passed.
    std::string CellContent() {
        static const std::string kEnd = "</gnm:Cell>\n";
        // The first end tag found is this cell's own, because a '<' inside the text has to arrive
        // as a reference.
        const std::size_t end = document_.find(kEnd, at_);
        FuzzCheck(end != std::string::npos, "every cell is closed");
        std::string content = document_.substr(at_, end - at_);
        at_ = end + kEnd.size();
        return content;
    }

    bool AtEnd() const { return at_ == document_.size(); }

private:
    // Held by reference: the document must outlive the Reader.
    const std::string& document_;
    std::size_t at_ = 0;
};

// Converts UTF-8 to UTF-8 and looks only at whether iconv accepts it; a sequence cut off at the
// end fails too. The text is taken by value because iconv wants a non-const pointer.
bool ValidUtf8(std::string text) {
    const iconv_t validator = iconv_open("UTF-8", "UTF-8");
    FuzzCheck(validator != iconv_t(-1), "the system converter reads UTF-8");
    // Valid text keeps its length in this conversion, so an output of the input's size is enough.
    std::string output(text.size(), '\0');
    char* in = text.data();
    char* out = output.data();
    std::size_t inLeft = text.size();
    std::size_t outLeft = output.size();
    const bool valid =
        iconv(validator, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(validator);
    return valid;
}

// Character data with its references resolved; markup other than the writer's four references
// is a violation.
std::string Unescaped(const std::string& content) {
    static const struct {
        const char* reference;
        char character;
    } kReferences[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#13;", '\r'}};
    std::string text;
    // One pass from left to right, so a resolved character is not read again: &amp;lt; gives the
    // text &lt; and not a '<'.
    for (std::size_t i = 0; i < content.size();) {
        const auto c = static_cast<unsigned char>(content[i]);
        FuzzCheck(c != '<' && c != '>', "no markup in a cell's text",
                  [&] { return Quoted(content); });
        // A bare carriage return fails here as well; it must come as &#13;, since an XML parser
        // turns a literal one into a line feed.
        FuzzCheck(c >= 0x20 || c == '\t' || c == '\n', "no control character XML cannot carry",
                  [&] { return Quoted(content); });
        if (c != '&') {
            text += content[i++];
            continue;
        }
        bool known = false;
        for (const auto& reference : kReferences) {
            const std::string name = reference.reference;
            if (content.compare(i, name.size(), name) == 0) {
                text += reference.character;
                i += name.size();
                known = true;
                break;
            }
        }
        // Besides reporting the fault, this keeps the loop finite: i has not moved when no
        // reference matched.
        FuzzCheck(known, "an ampersand only begins a known reference",
                  [&] { return Quoted(content); });
    }
    return text;
}

// The label's bytes as the document must carry them.
std::string ExpectedText(const std::string& label) {
    // The cut counts bytes of the 8-bit label, before any conversion to UTF-8; each replacement
    // below is one byte for one, so the length stays.
    std::string text = label.substr(0, 255);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            c = '?';
        }
    }
    return text;
}

} // namespace

void CheckRange(const std::string& document, const std::vector<SheetCell>& cells, int columns,
                int rows, int codePage) {
    Reader reader(document);
    reader.Expect("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" Cols=\"" +
                      std::to_string(columns) + "\" Rows=\"" + std::to_string(rows) +
                      "\" BaseCol=\"0\" BaseRow=\"0\">\n<gnm:Cells>\n",
                  "the document opens with the range's size from A1");
    for (const SheetCell& cell : cells) {
        // An empty label has no element, and the explicit Row and Col of the next cell show the
        // gap: with column 1 empty, the cell after column 0 is expected at Col 2.
        if (cell.label && cell.text.empty()) {
            continue;
        }
        reader.Expect("<gnm:Cell Row=\"" + std::to_string(cell.row) + "\" Col=\"" +
                          std::to_string(cell.column) + "\" ValueType=\"" +
                          (cell.label ? "60" : "40") + "\">",
                      "the cells arrive in order, at their row and column, with their type");
        const std::string content = reader.CellContent();
        if (cell.label) {
            FuzzCheck(ValidUtf8(content), "a text is UTF-8", [&] { return Quoted(content); });
            const std::string text = zelmora::ToAnsi(Unescaped(content), codePage);
            FuzzCheck(text == ExpectedText(cell.text), "a text reads back as its label", [&] {
                return Quoted(text) + " expected " + Quoted(ExpectedText(cell.text));
            });
        } else {
            double value = 0;
            // from_chars ignores the locale and stops at the first character it cannot use, hence
            // the test that it reached the end. Comparing bits tells 0 from -0, which == would
            // take as equal.
            const auto [end, error] =
                std::from_chars(content.data(), content.data() + content.size(), value);
            FuzzCheck(error == std::errc() && end == content.data() + content.size() &&
                          std::bit_cast<std::uint64_t>(value) ==
                              std::bit_cast<std::uint64_t>(cell.number),
                      "a number reads back as exactly its double", [&] { return Quoted(content); });
        }
    }
    reader.Expect("</gnm:Cells>\n</gnm:ClipboardRange>\n", "the range closes after its cells");
    // Expect only compares a prefix of what is left, so trailing text needs this test of its own.
    FuzzCheck(reader.AtEnd(), "nothing follows the range");
}
