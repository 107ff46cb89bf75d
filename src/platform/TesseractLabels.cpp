// The OCR module: tick labels read with tesseract, built as a library of its own that the program
// loads when labels are first read (platform::OpenLabelReader), so that tesseract and the many
// libraries it brings are not loaded at every start.

#include "core/extraction/LabelReader.h"

#include <QImage>
#include <memory>
#include <string>
#include <tesseract/baseapi.h>

namespace {

// The recogniser reads digits best at about the first of these heights in pixels.
constexpr int kReadHeights[] = {48, 40, 56, 32};
// The other ways: smaller heights, at which it reads small glyphs (a raised exponent, whose crop's
// margin is as high as they are) better.
constexpr int kOtherHeights[] = {32, 24};

// One line of text, only the characters of printed numbers, off the crop scaled to the height the
// recogniser reads best.
class TesseractLabelReader : public zelmora::LabelReader {
public:
    explicit TesseractLabelReader(std::unique_ptr<tesseract::TessBaseAPI> api)
        : api_(std::move(api)) {}
    ~TesseractLabelReader() override { api_->End(); }
    TesseractLabelReader(const TesseractLabelReader&) = delete;
    TesseractLabelReader& operator=(const TesseractLabelReader&) = delete;

    std::string Read(const zelmora::GreyCrop& crop) override {
        // The recogniser now and then reads nothing off a crop it reads at another scale (a
        // lone digit most often): then the next height is tried.
        std::string read;
        for (const int height : kReadHeights) {
            read = ReadAt(crop, height);
            if (!read.empty()) {
                break;
            }
        }
        return read;
    }

    std::size_t OtherWays() const override { return std::size(kOtherHeights); }

    std::string ReadOtherWay(const zelmora::GreyCrop& crop, std::size_t way) override {
        return ReadAt(crop, kOtherHeights[way]);
    }

private:
    // The text read off the crop scaled to `height` pixels.
    std::string ReadAt(const zelmora::GreyCrop& crop, int height) {
        if (crop.width <= 0 || crop.height <= 0) {
            return {};
        }
        const QImage grey(crop.pixels.data(), crop.width, crop.height, crop.width,
                          QImage::Format_Grayscale8);
        const QImage scaled = grey.scaledToHeight(height, Qt::SmoothTransformation);
        api_->SetImage(scaled.constBits(), scaled.width(), scaled.height(), 1,
                       int(scaled.bytesPerLine()));
        const std::unique_ptr<char[]> text(api_->GetUTF8Text());
        std::string read = text ? text.get() : "";
        while (!read.empty() && (read.back() == '\n' || read.back() == ' ')) {
            read.pop_back();
        }
        return read;
    }

    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

} // namespace

// The reader over the English data in `dataPath` (tesseract's own data folder when null); null
// when the data cannot be loaded. The caller owns the reader.
extern "C" Q_DECL_EXPORT zelmora::LabelReader* ZelmoraOpenLabelReader(const char* dataPath) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataPath, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        return nullptr;
    }
    api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    // The recogniser writes its debugging output (statistics of a crop it cannot make a line of
    // text of, among others) to the standard error unless told of a file for it.
    api->SetVariable("debug_file", "/dev/null");
    api->SetVariable("tessedit_char_whitelist", "0123456789.,-");
    return new TesseractLabelReader(std::move(api));
}
