// The calibration, the fit and the fit overlay's pixel arithmetic on extreme values: markers
// anywhere in 32 bits, scale texts and points of any magnitude (infinities and NaN among them),
// every degree and axis kind, views of any size. Nothing may overflow or crash (the sanitizers
// watch), a fault leaves only as the core Exception, and:
// - ScaleIsValid, PixelToValue and ValueToPixel never throw; on linear axes the minimum markers
//   read as the minimum values;
// - a fit gives degree + 1 coefficients, and its error is a number >= 0;
// - the overlay has at most 51 samples, each between the x markers, the first of a line not
//   joined; at most one dot per point, each a 7 x 7 box that meets the view.
//
// Input: a flags byte (bit 0 x logarithmic, bit 1 y logarithmic, bits 2-4 the degree less one,
// modulo 6), the four markers xMin, xMax, yMin, yMax (int32, little-endian), the view's width and
// height (uint16), the four scale texts xmin, xmax, ymin, ymax (each a length byte and that many
// bytes), then up to 64 points as (x, y) pairs of floats. Missing bytes read as zero.
#include "FuzzCheck.h"
#include "core/Calibration.h"
#include "core/Exception.h"
#include "core/FitOverlay.h"
#include "core/PolynomialFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T> T Take() {
        std::uint8_t bytes[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof(T) && at_ < size_; ++i) {
            bytes[i] = data_[at_++];
        }
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::string Text() {
        const std::size_t length = std::min<std::size_t>(Take<std::uint8_t>(), size_ - at_);
        std::string text(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return text;
    }
    bool Empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::size_t MaxPoints = 64;

std::string Describe(const zelmora::Calibration& c) {
    return "markers " + std::to_string(c.xMinPixel) + " " + std::to_string(c.xMaxPixel) + " " +
           std::to_string(c.yMinPixel) + " " + std::to_string(c.yMaxPixel);
}

// Runs one core call; an exception other than the core's is a violation.
template <typename Call> bool CoreCall(const char* name, Call&& call) {
    try {
        call();
        return true;
    } catch (const zelmora::Exception&) {
        return false;
    } catch (...) {
        FuzzFail(name, "threw something other than zelmora::Exception");
    }
}

// A call that catches every fault itself: nothing may leave it.
template <typename Call> void Quiet(const char* name, Call&& call) {
    try {
        call();
    } catch (...) {
        FuzzFail(name, "threw");
    }
}

void CheckCalibration(const zelmora::Calibration& c, zelmora::AxisKinds kinds,
                      const std::vector<float>& xs, const std::vector<float>& ys) {
    if (!kinds.xAxisLog && !kinds.yAxisLog) {
        float x = 0;
        float y = 0;
        bool converted = false;
        Quiet("PixelToValue never throws",
              [&] { converted = zelmora::PixelToValue(c, kinds, c.xMinPixel, c.yMinPixel, x, y); });
        FuzzCheck(converted && x == c.xMinValue && y == c.yMinValue,
                  "the minimum markers read as the minimum values", [&] { return Describe(c); });
    }
    for (std::size_t j = 0; j < xs.size(); ++j) {
        std::int32_t column = 0;
        std::int32_t row = 0;
        float x = 0;
        float y = 0;
        Quiet("ValueToPixel never throws",
              [&] { zelmora::ValueToPixel(c, kinds, xs[j], ys[j], column, row); });
        Quiet("PixelToValue never throws",
              [&] { zelmora::PixelToValue(c, kinds, column, row, x, y); });
    }
}

std::optional<std::vector<double>> CheckFit(const std::vector<float>& xs,
                                            const std::vector<float>& ys, int degree,
                                            zelmora::AxisKinds kinds) {
    if (xs.size() < std::size_t(degree) + 1 ||
        !zelmora::PointsFitLogAxes(xs, ys, kinds.xAxisLog, kinds.yAxisLog)) {
        return std::nullopt;
    }
    std::optional<std::vector<double>> coefficients;
    CoreCall("FitPolynomial", [&] {
        coefficients = zelmora::FitPolynomial(xs, ys, degree, kinds.xAxisLog, kinds.yAxisLog);
    });
    if (!coefficients) {
        return std::nullopt;
    }
    FuzzCheck(coefficients->size() == std::size_t(degree) + 1,
              "a fit gives degree + 1 coefficients");
    double error = 0;
    if (CoreCall("FitError", [&] {
            error = zelmora::FitError(*coefficients, xs, ys, kinds.xAxisLog, kinds.yAxisLog);
        })) {
        FuzzCheck(error >= 0, "the fit's error is a number >= 0",
                  [&] { return std::to_string(error); });
    }
    return coefficients;
}

void CheckOverlay(const zelmora::Calibration& c, zelmora::AxisKinds kinds,
                  const std::vector<double>& coefficients, const std::vector<float>& xs,
                  const std::vector<float>& ys, const zelmora::PixelBox& view) {
    zelmora::FitOverlayShape shape;
    Quiet("FitOverlay never throws", [&] {
        shape = zelmora::FitOverlay(c, kinds, coefficients,
                                    zelmora::FitPointPixels(c, kinds, xs, ys), view);
    });
    FuzzCheck(shape.curve.size() <= std::size_t(zelmora::kCurveSegments) + 1,
              "at most 51 curve samples");
    const std::int32_t left = std::min(c.xMinPixel, c.xMaxPixel);
    const std::int32_t right = std::max(c.xMinPixel, c.xMaxPixel);
    for (std::size_t i = 0; i < shape.curve.size(); ++i) {
        const zelmora::CurveSample& sample = shape.curve[i];
        FuzzCheck(sample.column >= left && sample.column <= right,
                  "every curve sample lies between the x markers",
                  [&] { return Describe(c) + ", column " + std::to_string(sample.column); });
        FuzzCheck(i > 0 || !sample.joined, "the first sample starts a line");
    }
    FuzzCheck(shape.dots.size() <= xs.size(), "at most one dot per point");
    for (const zelmora::PixelBox& dot : shape.dots) {
        const auto box = [&] {
            return std::to_string(dot.left) + "," + std::to_string(dot.top) + " " +
                   std::to_string(dot.right) + "," + std::to_string(dot.bottom);
        };
        FuzzCheck(std::int64_t{dot.right} - dot.left == 2 * zelmora::kFitDotRadius + 1 &&
                      std::int64_t{dot.bottom} - dot.top == 2 * zelmora::kFitDotRadius + 1,
                  "a dot's box is 7 x 7", box);
        FuzzCheck(dot.right > view.left && dot.left < view.right && dot.bottom > view.top &&
                      dot.top < view.bottom,
                  "a dot's box meets the view", box);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const auto flags = in.Take<std::uint8_t>();
    const zelmora::AxisKinds kinds{(flags & 1) != 0, (flags & 2) != 0};
    const int degree = (flags >> 2 & 7) % 6 + 1;
    zelmora::Calibration calibration;
    calibration.xMinPixel = in.Take<std::int32_t>();
    calibration.xMaxPixel = in.Take<std::int32_t>();
    calibration.yMinPixel = in.Take<std::int32_t>();
    calibration.yMaxPixel = in.Take<std::int32_t>();
    const zelmora::PixelBox view{0, 0, in.Take<std::uint16_t>(), in.Take<std::uint16_t>()};
    zelmora::ScaleTexts texts;
    texts.xmin = in.Text();
    texts.xmax = in.Text();
    texts.ymin = in.Text();
    texts.ymax = in.Text();
    std::vector<float> xs;
    std::vector<float> ys;
    while (!in.Empty() && xs.size() < MaxPoints) {
        xs.push_back(in.Take<float>());
        ys.push_back(in.Take<float>());
    }

    bool valid = false;
    Quiet("ScaleIsValid never throws",
          [&] { valid = zelmora::ScaleIsValid(calibration, texts, kinds); });
    if (valid) {
        CheckCalibration(calibration, kinds, xs, ys);
    }
    const std::optional<std::vector<double>> coefficients = CheckFit(xs, ys, degree, kinds);
    if (valid && coefficients) {
        CheckOverlay(calibration, kinds, *coefficients, xs, ys, view);
    }
    return 0;
}
