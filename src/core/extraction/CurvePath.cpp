/*
 * Measures, samples and cuts a followed curve, taking its centres as a chain joined by straight
 * links. Each walk goes once from the first centre to the last and leaves the path unchanged, so
 * results keep drawing order, and new positions are interpolated linearly within a link. No link
 * is added for a closed path, whose last centre must already repeat its first.
 */
#include "core/extraction/CurvePath.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

double Distance(TracedPoint a, TracedPoint b) {
    return std::hypot(b.column - a.column, b.row - a.row);
}

TracedPoint Between(TracedPoint a, TracedPoint b, double t) {
    return {a.column + t * (b.column - a.column), a.row + t * (b.row - a.row)};
}

} // namespace

double CurvePath::Length() const {
    double length = 0;
    for (std::size_t i = 1; i < centres.size(); ++i) {
        length += Distance(centres[i - 1], centres[i]);
    }
    return length;
}

// `spacing` must be positive, as the inner loop ends only because `next` grows by it. With spacing
// 2 and links of 3 and 2 pixels, points fall at 0, 2 and 4, the last halfway along the second
// link, and the end at 5 is then added.
std::vector<TracedPoint> PointsAlong(const CurvePath& path, double spacing) {
    std::vector<TracedPoint> points;
    if (path.centres.empty()) {
        return points;
    }
    points.push_back(path.centres.front());
    // How far along the chain the next point lies, and how far the current link starts.
    double next = spacing;
    double start = 0;
    for (std::size_t i = 1; i < path.centres.size(); ++i) {
        const double link = Distance(path.centres[i - 1], path.centres[i]);
        // A repeated centre gives a link of length zero, which must not reach the division.
        while (link > 0 && next <= start + link) {
            points.push_back(Between(path.centres[i - 1], path.centres[i], (next - start) / link));
            next += spacing;
        }
        start += link;
    }
    // The last position, unless a point already lies on it.
    if (Distance(points.back(), path.centres.back()) > spacing * 1e-6) {
        points.push_back(path.centres.back());
    }
    return points;
}

std::vector<TracedPoint> PointsAtColumns(const CurvePath& path,
                                         const std::vector<double>& columns) {
    // The binary searches below need ascending columns; a column given twice yields its crossing
    // twice.
    std::vector<double> sorted(columns);
    std::sort(sorted.begin(), sorted.end());
    std::vector<TracedPoint> points;
    for (std::size_t i = 0; i < path.centres.size(); ++i) {
        const TracedPoint a = path.centres[i];
        if (i + 1 == path.centres.size()) {
            // The last position itself, when it lies on a column.
            if (std::binary_search(sorted.begin(), sorted.end(), a.column) && !path.closed) {
                points.push_back(a);
            }
            break;
        }
        const TracedPoint b = path.centres[i + 1];
        // Each column the link reaches from a (a itself included) up to b (left out): the next
        // link takes b.
        const double low = std::min(a.column, b.column);
        const double high = std::max(a.column, b.column);
        auto first = std::lower_bound(sorted.begin(), sorted.end(), low);
        auto last = std::upper_bound(sorted.begin(), sorted.end(), high);
        std::vector<TracedPoint> crossings;
        for (auto c = first; c != last; ++c) {
            // From (10, 4) to (14, 8), columns 10, 12 and 14 give (10, 4) and (12, 6) here. A
            // vertical link passes this test and gives its start a.
            if (*c == b.column && b.column != a.column) {
                continue;
            }
            const double t = b.column == a.column ? 0.0 : (*c - a.column) / (b.column - a.column);
            crossings.push_back({*c, a.row + t * (b.row - a.row)});
        }
        if (b.column < a.column) {
            // The columns were visited in ascending order, but a leftward link meets the highest
            // first.
            std::reverse(crossings.begin(), crossings.end());
        }
        points.insert(points.end(), crossings.begin(), crossings.end());
    }
    return points;
}

std::vector<CurvePath> PartsBetween(const CurvePath& path, double from, double to) {
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    auto inside = [&](TracedPoint p) { return p.column >= low && p.column <= high; };
    std::vector<CurvePath> parts;
    CurvePath part;
    // A lone point, where the path merely touches a limit, makes no part.
    auto close = [&] {
        if (part.centres.size() >= 2) {
            parts.push_back(part);
        }
        part.centres.clear();
    };
    for (std::size_t i = 0; i < path.centres.size(); ++i) {
        const TracedPoint p = path.centres[i];
        if (i > 0) {
            const TracedPoint q = path.centres[i - 1];
            // Where the link from q to p crosses a limit column, in order from q.
            std::vector<double> ts;
            for (const double limit : {low, high}) {
                // The strict test leaves out a centre exactly on a limit, which `inside` already
                // takes.
                if ((q.column - limit) * (p.column - limit) < 0) {
                    ts.push_back((limit - q.column) / (p.column - q.column));
                }
            }
            // A link from column 25 to 5 with limits 10 and 20 gives 0.75, then 0.25, but meets 20
            // first.
            std::sort(ts.begin(), ts.end());
            for (const double t : ts) {
                const TracedPoint crossing = Between(q, p, t);
                // The part is empty exactly while the path is outside, so a crossing then enters,
                // and otherwise leaves.
                if (part.centres.empty()) {
                    part.centres.push_back(crossing);
                } else {
                    part.centres.push_back(crossing);
                    close();
                }
            }
        }
        if (inside(p)) {
            part.centres.push_back(p);
        } else {
            close();
        }
    }
    // Keeps the part still open when the path ends between the limits; it isn't joined to the
    // first part, even on a closed path.
    close();
    return parts;
}

} // namespace zelmora
