#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <vector>

// How the marks of the table's points look on the view, for the tests that read them off the
// screen. A mark: a cross whose one-pixel arms reach `arm` pixels from its centre in its colour,
// on a white outline one pixel wide and a black one around it. A row selected in the table has
// the larger one.
struct MarkLook {
    int arm;
    QColor colour;
};
// The first series' mark, and a selected row's.
extern const MarkLook Mark;
extern const MarkLook SelectedMark;
// The picture under the marks: dark, so that the light outline shows against it.
extern const QColor Dark;

// Whether `d` away from a mark's centre lies on the mark, outlines included.
bool OnMark(QPoint d, const MarkLook& look);
// The view shows exactly the mark's pixels around `at`: the arms in its colour, the outline next
// to them white, the one around that black. Pixels that a mark at one of `others` covers as well
// are passed over (marks close together overlap).
bool ShowsMark(const QImage& view, QPoint at, const MarkLook& look,
               const std::vector<QPoint>& others = {});
// Only the background around `at`, as far as the largest mark reaches.
bool Bare(const QImage& view, QPoint at, const QColor& background = Dark);
