/*
 * Compares a view's pixels with the shape a mark should have. Offsets from the centre are folded
 * into a longer and a shorter distance, so one rule serves all four arms.
 */
#include "app/MarkLooks.h"

#include <algorithm>
#include <cstdlib>

const MarkLook Mark{3, QColor(220, 0, 220)};
const MarkLook SelectedMark{5, QColor(255, 120, 0)};
const QColor Dark(40, 40, 40);

bool OnMark(QPoint d, const MarkLook& look) {
    // With arm 3, (5, 2) is on the mark; (6, 0) and (3, 3) are not.
    return std::min(std::abs(d.x()), std::abs(d.y())) <= 2 &&
           std::max(std::abs(d.x()), std::abs(d.y())) <= look.arm + 2;
}

bool ShowsMark(const QImage& view, QPoint at, const MarkLook& look,
               const std::vector<QPoint>& others) {
    auto expected = [&look](QPoint d) {
        const int along = std::max(std::abs(d.x()), std::abs(d.y()));
        const int across = std::min(std::abs(d.x()), std::abs(d.y()));
        if (across == 0 && along <= look.arm) {
            return look.colour;
        }
        // With arm 3, (4, 0) and (3, 1) are white, (5, 0) black.
        return across <= 1 && along <= look.arm + 1 ? QColor(Qt::white) : QColor(Qt::black);
    };
    auto covered = [&](QPoint p) {
        // Skipping `at` lets callers pass the full list; otherwise the mark would cover itself and
        // nothing would be compared.
        return std::any_of(others.begin(), others.end(),
                           [&](QPoint o) { return o != at && OnMark(p - o, look); });
    };
    for (int along = -look.arm - 2; along <= look.arm + 2; ++along) {
        for (int across = -2; across <= 2; ++across) {
            for (const QPoint d : {QPoint(along, across), QPoint(across, along)}) {
                if (!covered(at + d) && view.pixelColor(at + d) != expected(d)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Bare(const QImage& view, QPoint at, const QColor& background) {
    // 5 + 2 = 7 pixels each way, a 15 by 15 square.
    const int reach = SelectedMark.arm + 2;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (view.pixelColor(at + QPoint(dx, dy)) != background) {
                return false;
            }
        }
    }
    return true;
}
