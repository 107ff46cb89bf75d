#pragma once

#include "core/PictureSource.h"
#include "core/extraction/PlotFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelmora {

// The plot frames found on one picture, kept so that the frame around a point is looked for once
// for every point inside it: a picture with several charts keeps one frame for each. Whoever
// holds them forgets them when the picture changes.
class PlotFrames {
public:
    // The largest kept frame that contains picture pixel (column, row); else the frame
    // FindPlotFrame finds around it, which is kept; else nothing.
    std::optional<PlotFrame> Around(const PictureSource& picture, std::int32_t column,
                                    std::int32_t row);
    void Forget() { frames_.clear(); }

private:
    std::vector<PlotFrame> frames_;
};

} // namespace zelmora
