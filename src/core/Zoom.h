#pragma once

#include <compare>
#include <cstdint>

namespace zelmora {

// How large the picture view shows a picture: an exact fraction numerator / denominator of whole
// numbers, kept in lowest terms, so that every mapping between picture and view pixels is exact
// integer arithmetic. A picture pixel is numerator / denominator view pixels wide and tall.
class Zoom {
public:
    // 100 %.
    constexpr Zoom() = default;
    // numerator / denominator (each taken as at least 1), reduced to lowest terms; terms that stay
    // above 2^20 are divided down together.
    Zoom(std::int64_t numerator, std::int64_t denominator);

    std::int64_t Numerator() const { return numerator_; }
    std::int64_t Denominator() const { return denominator_; }
    bool Enlarges() const { return numerator_ > denominator_; }
    bool Reduces() const { return numerator_ < denominator_; }
    // The zoom in per cent, for the view's label.
    double Percent() const;

    bool operator==(const Zoom&) const = default;
    std::strong_ordering operator<=>(const Zoom& other) const;

    // The next step up or down the ladder of zooms (5 %, 6.25 %, 8.33 %, 10 %, 12.5 %, 16.7 %,
    // 20 %, 25 %, 33.3 %, 50 %, 66.7 %, 100 %, 150 %, 200 %, 300 %, 400 %, 600 %, 800 %, 1200 %,
    // 1600 %) from any zoom, on it or between two of its steps; the ends stay where they are.
    Zoom In() const;
    Zoom Out() const;
    // The largest zoom that shows a whole picture of this size in a view of this size, within
    // the ladder's ends. Sizes are positive.
    static Zoom WholePicture(std::int64_t pictureWidth, std::int64_t pictureHeight,
                             std::int64_t viewWidth, std::int64_t viewHeight);

private:
    std::int64_t numerator_ = 1;
    std::int64_t denominator_ = 1;
};

} // namespace zelmora
