#pragma once

#include "core/extraction/CurveColour.h"
#include "core/extraction/CurveTrace.h"

// How a Ctrl+click turns a curve into points and which colours it takes for the curve's or the
// symbol's: set in the tracing settings dialog, kept between runs in the program's settings.
struct TraceOptions {
    // Picture pixels along the curve from one point to the next.
    double spacing = zelmora::kTraceSpacing;
    // Instead, a point wherever x is a whole multiple of xStep (in the x axis' units).
    bool byXStep = false;
    double xStep = 1;
    // CurveColour's tolerance.
    int tolerance = int(zelmora::CurveColour::kDefaultTolerance);

    // The options kept last, or the standard ones; values out of range are taken as standard.
    static TraceOptions Load();
    void Save() const;
};
