#pragma once

#include "core/extraction/PlotFrame.h"

#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

// A chart rendered by a plotting program (tests/fixtures/make-extraction-charts) and what it
// shows, in picture pixels: the frame, each curve as a dense polyline with a pixel on it to click,
// each kind of symbol with all of its centres and one to click.
struct TruthCurve {
    QString name;
    std::vector<zelmora::FramePoint> points;
    QPoint click;
    // A click a pixel beside a grid line and a few pixels from the curve.
    std::optional<QPoint> gridClick;
};

// The last `pairs` centres each touch one of the first `pairs`, in the same order.
struct TruthSymbols {
    QString marker;
    double size = 0;
    bool filled = false;
    std::vector<zelmora::FramePoint> centres;
    std::size_t pairs = 0;
    QPoint click;
};

struct ChartTruth {
    QString picture;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    std::vector<TruthCurve> curves;
    std::vector<TruthSymbols> symbols;
};

// The charts of the folder, each picture with its truth (name.json beside name.png or name.jpg;
// a JPEG variant name-qNN.jpg of a chart shares its name.json).
std::vector<ChartTruth> ReadChartTruths(const QString& folder);

// The distance from p to the nearest point of the polyline.
double DistanceToPolyline(zelmora::FramePoint p, const std::vector<zelmora::FramePoint>& line);
