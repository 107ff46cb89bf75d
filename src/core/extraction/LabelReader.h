#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// A grey picture of one label, row by row, 0 black to 255 white, dark text on a light ground.
struct GreyCrop {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads the one line of text a label's crop shows: digits, '-', '.' and ','. The text may be
// wrong; the axis reading checks it against the crop's glyphs and the other labels.
class LabelReader {
public:
    virtual ~LabelReader() = default;
    // The text read, empty when none.
    virtual std::string Read(const GreyCrop& crop) = 0;
    // How many other ways of reading a crop the reader has (other scales, say), for a text read
    // whose glyphs do not match it; and the text read the `way`th of them, empty when none.
    virtual std::size_t OtherWays() const = 0;
    virtual std::string ReadOtherWay(const GreyCrop& crop, std::size_t way) = 0;
};

} // namespace zelmora
