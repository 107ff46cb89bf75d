#pragma once

#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <utility>

class TDiagramForm;

// Drives the main window as a user does: mouse events on the picture view, the scale point
// dialog and the open dialog answered as they open. The window tests and the benchmarks share it.
namespace driver {

// A press and release on the picture view at (x, y), with the modifier keys held.
void ClickView(TDiagramForm& window, int x, int y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A press of the left button on the picture view, a move with it held and its release elsewhere,
// with the modifier keys held.
void DragView(TDiagramForm& window, QPoint from, QPoint to,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A pointer move over the picture view to (x, y).
void MoveOnView(TDiagramForm& window, int x, int y);
// A press at `from`, the pointer moved to `to` with the button held, and the release there.
void DragOnView(TDiagramForm& window, QPoint from, QPoint to,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A scale click at (x, y) with the scale point dialog answered; choice is the name of its radio
// button ("xMin", "xMax", "yMin", "yMax").
void SetMarker(TDiagramForm& window, const char* choice, int x, int y,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Loads a picture file through the real open dialog.
void LoadPicture(TDiagramForm& window, const QString& path);
// Empties every series' table behind the user's back (the header and one empty row), so that the
// window closes without asking about unsaved points.
void EmptyTable(TDiagramForm& window);

// Fills `series` series of `points` rows each behind the user's back, the first in the current
// series and each further one in a new series made for it (which ends as the current one); row r
// of series s (from 0) holds cell(s, r).
void FillSeries(TDiagramForm& window, int series, int points,
                const std::function<std::pair<QString, QString>(int s, int r)>& cell);

// A calibration: where the four markers are clicked on the view, and the values that go into
// the scale boxes for them.
struct Scale {
    QPoint xMin, xMax, yMin, yMax;
    const char* xmin;
    const char* xmax;
    const char* ymin;
    const char* ymax;
};
// Sets the four markers, x minimum first and y maximum last.
void SetMarkers(TDiagramForm& window, const Scale& scale);
// Sets the four markers, then puts the values into the scale boxes.
void Calibrate(TDiagramForm& window, const Scale& scale);

} // namespace driver
