#include "core/extraction/AxisScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zelmora {

namespace {

// A tick may lie this far from the straight line through all the labels' values.
constexpr double kMaxTickResidual = 1.0;
constexpr std::size_t kMinLabels = 3;
// A tick may lie this far from the straight line through the other labels' values: of five or
// more labels, the others pin the line down; of fewer, it is drawn through ticks that are each up
// to a pixel off, and farther from the ends.
constexpr double kMaxLeftOutResidual = 1.5;
constexpr double kMaxLeftOutResidualOfFew = 2.5;
// A wider pair of markers is taken when its line strays this much more from the fitted one.
constexpr double kMaxWiderPairError = 1.0;
// Relative tolerance of the comparisons of values read from decimal text.
constexpr double kValueTolerance = 1e-9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text with a leading zero before another digit: a decimal point lost in the reading ("0.50"
// read as "050").
bool HasLeadingZero(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return text.size() >= 2 && text[0] == '0' && IsDigit(text[1]);
}

enum class GlyphVerdict { Matches, Mismatch, Doubtful };

// Whether a text has a point with a digit on either side.
bool PointBetweenDigits(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '.' && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) {
            return true;
        }
    }
    return false;
}

struct Reconciled {
    GlyphVerdict verdict = GlyphVerdict::Mismatch;
    std::string text;
};

std::int32_t Median(std::vector<std::int32_t> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The line the digits of a label stand on: their top and their baseline, from the glyphs at
// least three quarters as tall as the tallest.
struct TextLine {
    std::int32_t tallest = 0;
    std::int32_t top = 0;
    std::int32_t baseline = 0;
    bool found = false;

    double Height() const { return double(baseline - top); }
    bool Tall(const GlyphBox& g) const { return g.Height() >= 0.75 * tallest; }
};

TextLine LineOf(const std::vector<GlyphBox>& glyphs) {
    TextLine line;
    for (const GlyphBox& g : glyphs) {
        line.tallest = std::max(line.tallest, g.Height());
    }
    std::vector<std::int32_t> tops;
    std::vector<std::int32_t> bottoms;
    for (const GlyphBox& g : glyphs) {
        if (line.Tall(g)) {
            tops.push_back(g.top);
            bottoms.push_back(g.bottom);
        }
    }
    if (!tops.empty()) {
        line.top = Median(tops);
        line.baseline = Median(bottoms);
        line.found = true;
    }
    return line;
}

// A glyph raised off the line: smaller than the digits, its bottom well above the baseline, its
// top at most a little below the digits' top.
bool Raised(const GlyphBox& g, const TextLine& line) {
    const double h = line.Height();
    return g.Height() < h && g.bottom <= line.baseline - 0.25 * h && g.top <= line.top + 0.25 * h;
}

// A minus of a line `h` high from `top` down: short and wide, in the middle.
bool Minus(const GlyphBox& g, double top, double h) {
    return g.Height() <= 0.3 * h && g.Width() >= 1.5 * g.Height() && g.top >= top + 0.2 * h &&
           g.bottom <= top + 0.8 * h;
}

// The label's text from its glyphs and the text read: the digits as read, one a glyph of digit
// height on the digits' baseline, and the signs and separators as their glyphs' shapes show
// them (a reader drops a point or takes a comma for one more often than it misreads a digit): a
// minus short and in the middle, a point small on the baseline, a comma small and reaching below
// it. Mismatch: the read digits are not the digit glyphs. Doubtful: a glyph raised off the
// baseline or small but no sign (an exponent, a letter), a separator that could be either, or two
// digits far enough apart to have held a point between them.
Reconciled Reconcile(const std::string& read, const std::vector<GlyphBox>& glyphs) {
    Reconciled result;
    std::string digits;
    std::string separators;
    for (const char c : read) {
        if (IsDigit(c)) {
            digits += c;
        } else if (c == '.' || c == ',') {
            separators += c;
        } else if (c != '-') {
            return result;
        }
    }
    std::size_t separator = 0;
    const TextLine line = LineOf(glyphs);
    if (!line.found) {
        return result;
    }
    const std::int32_t top = line.top;
    const std::int32_t baseline = line.baseline;
    const double h = line.Height();
    std::size_t next = 0;
    const GlyphBox* previousDigit = nullptr;
    for (const GlyphBox& g : glyphs) {
        if (line.Tall(g)) {
            if (std::abs(g.top - top) > 1 || std::abs(g.bottom - baseline) > 1) {
                result.verdict = GlyphVerdict::Doubtful; // raised or lowered
                return result;
            }
            // Digits are printed at one advance, about 0.9 of their height; a lost point would
            // add half a height.
            if (previousDigit &&
                (g.left + g.right) - (previousDigit->left + previousDigit->right) > 2 * 1.1 * h) {
                result.verdict = GlyphVerdict::Doubtful;
                return result;
            }
            result.text += next < digits.size() ? digits[next] : '?';
            ++next;
            previousDigit = &g;
            continue;
        }
        previousDigit = nullptr;
        const std::int32_t descent = g.bottom - baseline;
        if (Minus(g, top, h)) {
            result.text += '-';
        } else if (g.Width() <= 0.45 * h && g.Height() <= 0.7 * h && g.top >= top + 0.5 * h) {
            // A comma reaches below the baseline, two rows or, drawn tall and thin, one; a point
            // sits on it and is about as wide as high. A separator one row below the baseline and
            // no wider than high is a comma where the reader read one there too.
            const char readSeparator = separator < separators.size() ? separators[separator] : '\0';
            ++separator;
            const bool comma = descent >= 2 || (descent == 1 && g.Height() >= 2.5 * g.Width()) ||
                               (descent == 1 && g.Height() >= g.Width() && readSeparator == ',');
            const bool point = descent <= 0 && descent >= -1 && g.Height() <= 1.5 * g.Width() + 0.5;
            if (comma == point) {
                result.verdict = GlyphVerdict::Doubtful;
                return result;
            }
            result.text += comma ? ',' : '.';
        } else {
            result.verdict = GlyphVerdict::Doubtful;
            return result;
        }
    }
    result.verdict = next == digits.size() ? GlyphVerdict::Matches : GlyphVerdict::Mismatch;
    // A minus read where the glyphs show none may have been too faint to make one, and a point
    // read between digits where they show no separator may have run into one of them.
    if ((read.find('-') != std::string::npos && result.text.find('-') == std::string::npos) ||
        (PointBetweenDigits(read) && result.text.find_first_of(".,") == std::string::npos)) {
        result.verdict = GlyphVerdict::Doubtful;
    }
    return result;
}

// A power of ten: 10 on the line and its exponent raised, an optional minus (by its shape) and
// the digits read off the raised glyphs, one a glyph. Its text is the plain decimal it stands
// for.
Reconciled ReconcilePower(const ReadLabel& label, std::size_t raised) {
    const std::vector<GlyphBox> base(label.glyphs.begin(),
                                     label.glyphs.end() - std::ptrdiff_t(raised));
    Reconciled result = Reconcile(label.text, base);
    if (result.verdict != GlyphVerdict::Matches || result.text != "10") {
        if (result.verdict == GlyphVerdict::Matches) {
            result.verdict = GlyphVerdict::Doubtful; // an exponent on another number
        }
        return result;
    }
    result = {};
    std::string digits;
    for (const char c : label.raised) {
        if (IsDigit(c)) {
            digits += c;
        } else if (c != '-') {
            return result;
        }
    }
    const std::vector<GlyphBox> exponent(label.glyphs.end() - std::ptrdiff_t(raised),
                                         label.glyphs.end());
    std::int32_t top = exponent.front().top;
    std::int32_t bottom = exponent.front().bottom;
    for (const GlyphBox& g : exponent) {
        top = std::min(top, g.top);
        bottom = std::max(bottom, g.bottom);
    }
    const bool negative = Minus(exponent.front(), top, bottom - top);
    if (!negative && label.raised.find('-') != std::string::npos) {
        result.verdict = GlyphVerdict::Doubtful;
        return result;
    }
    if (digits.empty() || digits.size() != exponent.size() - (negative ? 1 : 0) ||
        digits.size() > 2 || (digits.size() > 1 && digits[0] == '0') ||
        (negative && digits == "0")) {
        return result;
    }
    const int power = std::stoi(digits);
    result.text = negative ? "0." + std::string(std::size_t(power - 1), '0') + "1"
                           : "1" + std::string(std::size_t(power), '0');
    result.verdict = GlyphVerdict::Matches;
    return result;
}

} // namespace

std::size_t RaisedTail(const std::vector<GlyphBox>& glyphs) {
    const TextLine line = LineOf(glyphs);
    if (!line.found) {
        return 0;
    }
    std::size_t raised = 0;
    while (raised < glyphs.size() && Raised(glyphs[glyphs.size() - 1 - raised], line)) {
        ++raised;
    }
    return raised < glyphs.size() ? raised : 0;
}

namespace {

struct Labelled {
    double tick;
    LabelNumber number;
};

// The least-squares line tick = a + b * u over the labels, u the value or its logarithm, and the
// largest distance of a tick from it.
struct TickLine {
    double a = 0;
    double b = 0;
    double worst = std::numeric_limits<double>::infinity();
};

TickLine FitTicks(const std::vector<Labelled>& labels, bool logarithmic) {
    double su = 0;
    double st = 0;
    double suu = 0;
    double sut = 0;
    const double n = double(labels.size());
    for (const Labelled& l : labels) {
        const double u = logarithmic ? std::log10(l.number.value) : l.number.value;
        su += u;
        st += l.tick;
        suu += u * u;
        sut += u * l.tick;
    }
    TickLine line;
    const double spread = n * suu - su * su;
    if (!(spread > 0)) {
        return line;
    }
    line.b = (n * sut - su * st) / spread;
    line.a = (st - line.b * su) / n;
    line.worst = 0;
    for (const Labelled& l : labels) {
        const double u = logarithmic ? std::log10(l.number.value) : l.number.value;
        line.worst = std::max(line.worst, std::abs(line.a + line.b * u - l.tick));
    }
    return line;
}

bool Near(double a, double b, double scale) {
    return std::abs(a - b) <= kValueTolerance * scale;
}

// 1, 2, 2.5 or 5 times a power of ten.
bool RoundStep(double step) {
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / decade;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (Near(mantissa, m, m)) {
            return true;
        }
    }
    return false;
}

// The labels sorted by their ticks: their values, or the values' decimal exponents, step by a
// round amount, by whole multiples of it where labels were left out.
bool IsProgression(const std::vector<Labelled>& sorted, bool logarithmic) {
    std::vector<double> u;
    double scale = 0;
    for (const Labelled& l : sorted) {
        double v = l.number.value;
        if (logarithmic) {
            v = std::log10(v);
            if (!Near(v, std::round(v), 1)) {
                return false; // not a whole decade
            }
            v = std::round(v);
        }
        u.push_back(v);
        scale = std::max(scale, std::abs(v));
    }
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < u.size(); ++i) {
        step = std::min(step, std::abs(u[i] - u[i - 1]));
    }
    if (!(step > kValueTolerance * scale) || (!logarithmic && !RoundStep(step))) {
        return false;
    }
    for (std::size_t i = 1; i < u.size(); ++i) {
        const double multiple = std::abs(u[i] - u[i - 1]) / step;
        if (!Near(multiple, std::round(multiple), std::round(multiple))) {
            return false;
        }
    }
    return true;
}

// How far a label's tick lies at most from the line through the others' (a tick the line through
// all of them was drawn towards).
double FarthestLeftOut(const std::vector<Labelled>& read, bool logarithmic) {
    double farthest = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
        std::vector<Labelled> others = read;
        others.erase(others.begin() + std::ptrdiff_t(k));
        const TickLine line = FitTicks(others, logarithmic);
        const double u = logarithmic ? std::log10(read[k].number.value) : read[k].number.value;
        farthest = std::max(farthest, std::abs(line.a + line.b * u - read[k].tick));
    }
    return farthest;
}

// How labels fit a scale: linear or logarithmic, and its line; or why they fit none.
struct Fit {
    AxisRefusal refusal = AxisRefusal::None;
    bool logarithmic = false;
    TickLine line;
};

// The labels (sorted by their ticks) on one straight line within a pixel in a linear or a
// logarithmic scale but not both, their values a progression of a round step, and no tick far
// from the line through the others (the line through all of them is drawn towards a stray one).
Fit FitOf(const std::vector<Labelled>& read) {
    Fit fit;
    const bool positive =
        std::all_of(read.begin(), read.end(), [](const Labelled& l) { return l.number.value > 0; });
    const TickLine linear = FitTicks(read, false);
    const TickLine logarithmic = positive ? FitTicks(read, true) : TickLine{};
    const bool linearFits = linear.worst <= kMaxTickResidual;
    const bool logFits = logarithmic.worst <= kMaxTickResidual;
    if (linearFits && logFits) {
        fit.refusal = AxisRefusal::LinearOrLog;
    } else if (!linearFits && !logFits) {
        fit.refusal = AxisRefusal::NotCollinear;
    } else if (!IsProgression(read, logFits)) {
        fit.refusal = AxisRefusal::NoProgression;
    } else if (FarthestLeftOut(read, logFits) >
               (read.size() >= 5 ? kMaxLeftOutResidual : kMaxLeftOutResidualOfFew)) {
        fit.refusal = AxisRefusal::NotCollinear;
    }
    fit.logarithmic = logFits;
    fit.line = logFits ? logarithmic : linear;
    return fit;
}

// How many digits a label number has after its point.
std::size_t Decimals(const LabelNumber& number) {
    const std::size_t point = number.plain.find('.');
    return point == std::string::npos ? 0 : number.plain.size() - point - 1;
}

} // namespace

std::optional<LabelNumber> ParseLabelNumber(std::string_view text) {
    LabelNumber number;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.plain += '-';
        ++i;
    }
    // The whole part: digit groups, the first of 1 to 3 digits when commas follow.
    const std::size_t wholeStart = i;
    std::size_t group = 0;
    bool commas = false;
    while (i < text.size() && (IsDigit(text[i]) || text[i] == ',')) {
        if (text[i] == ',') {
            if (group == 0 || group > 3 || (commas && group != 3)) {
                return std::nullopt;
            }
            commas = true;
            group = 0;
        } else {
            number.plain += text[i];
            ++group;
        }
        ++i;
    }
    if (group == 0 || (commas && group != 3)) {
        return std::nullopt;
    }
    const std::string_view whole = text.substr(wholeStart, i - wholeStart);
    if (whole.size() > 1 && whole[0] == '0') {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        const std::string_view fraction = text.substr(fractionStart, i - fractionStart);
        if (fraction.empty() || fraction == "000") {
            return std::nullopt;
        }
        number.plain += '.';
        number.plain += fraction;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // The process locale may want another decimal separator: from_chars reads the point.
    std::from_chars(number.plain.data(), number.plain.data() + number.plain.size(), number.value);
    if (number.value == 0 && number.plain[0] == '-') {
        return std::nullopt; // "-0" is no printed label
    }
    return number;
}

AxisScale ScaleFromLabels(const std::vector<ReadLabel>& labels, double plotFrom, double plotTo) {
    AxisScale scale;
    std::vector<Labelled> read;
    for (const ReadLabel& label : labels) {
        const std::size_t raised = RaisedTail(label.glyphs);
        const Reconciled reconciled =
            raised > 0 ? ReconcilePower(label, raised) : Reconcile(label.text, label.glyphs);
        if (reconciled.verdict == GlyphVerdict::Doubtful ||
            (reconciled.verdict == GlyphVerdict::Matches && HasLeadingZero(reconciled.text))) {
            scale.refusal = AxisRefusal::DoubtfulText;
            return scale;
        }
        const std::optional<LabelNumber> number = ParseLabelNumber(reconciled.text);
        if (reconciled.verdict == GlyphVerdict::Matches && number) {
            read.push_back({label.tick, *number});
        }
    }
    if (read.size() < kMinLabels) {
        scale.refusal = AxisRefusal::TooFewLabels;
        return scale;
    }
    std::sort(read.begin(), read.end(),
              [](const Labelled& a, const Labelled& b) { return a.tick < b.tick; });
    Fit fit = FitOf(read);
    // One label read wrong among more: where leaving out exactly one lets the others fit, and it
    // is printed as one of them is (as many decimals: a label whose point was kept while the
    // others' were lost is no such label), it is left out.
    if (fit.refusal == AxisRefusal::NotCollinear && read.size() > kMinLabels) {
        std::size_t fitting = 0;
        std::vector<Labelled> rest;
        Fit restFit;
        for (std::size_t k = 0; k < read.size(); ++k) {
            std::vector<Labelled> others = read;
            others.erase(others.begin() + std::ptrdiff_t(k));
            const Fit f = FitOf(others);
            const bool sameForm = std::any_of(others.begin(), others.end(), [&](const Labelled& l) {
                return Decimals(l.number) == Decimals(read[k].number);
            });
            if (f.refusal == AxisRefusal::None && sameForm) {
                ++fitting;
                rest = std::move(others);
                restFit = f;
            }
        }
        if (fitting == 1) {
            read = std::move(rest);
            fit = restFit;
        }
    }
    if (fit.refusal != AxisRefusal::None) {
        scale.refusal = fit.refusal;
        return scale;
    }
    const bool isLog = fit.logarithmic;
    // Each pair's markers are whole pixels, and the ticks themselves are drawn up to a pixel off
    // their true places: the pair whose line, through its rounded ticks, strays least from the
    // fitted line at the plot's two ends, or a wider one that strays at most a pixel more (the
    // line through all the ticks shares their drawing's errors; a wide pair is off at the ends by
    // its own ticks' errors at most, a narrow one by those errors enlarged).
    auto u = [isLog](const Labelled& l) {
        return isLog ? std::log10(l.number.value) : l.number.value;
    };
    struct Pair {
        std::size_t first;
        std::size_t second;
        double error;
        double width;
    };
    std::vector<Pair> pairs;
    double bestError = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t j = i + 1; j < read.size(); ++j) {
            const double pi = std::round(read[i].tick);
            const double pj = std::round(read[j].tick);
            if (pi == pj) {
                continue;
            }
            double error = 0;
            for (const double end : {plotFrom, plotTo}) {
                const double value = (end - fit.line.a) / fit.line.b;
                const double pixel =
                    pi + (pj - pi) * (value - u(read[i])) / (u(read[j]) - u(read[i]));
                error = std::max(error, std::abs(pixel - end));
            }
            pairs.push_back({i, j, error, std::abs(pj - pi)});
            bestError = std::min(bestError, error);
        }
    }
    std::size_t bestFirst = 0;
    std::size_t bestSecond = 0;
    double bestWidth = 0;
    for (const Pair& pair : pairs) {
        if (pair.error <= bestError + kMaxWiderPairError && pair.width > bestWidth) {
            bestWidth = pair.width;
            bestFirst = pair.first;
            bestSecond = pair.second;
        }
    }
    if (bestFirst == bestSecond) {
        scale.refusal = AxisRefusal::NotCollinear;
        return scale;
    }
    const Labelled* low = &read[bestFirst];
    const Labelled* high = &read[bestSecond];
    if (low->number.value > high->number.value) {
        std::swap(low, high);
    }
    scale.markers =
        AxisMarkers{std::int32_t(std::lround(low->tick)), std::int32_t(std::lround(high->tick)),
                    low->number, high->number, isLog};
    return scale;
}

} // namespace zelmora
