#include "platform/ScreenFit.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

namespace {

qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The start of a span of `length` moved the least distance into [lo, lo + room).
int fitSpan(int start, int length, int lo, int room)
{
    return std::clamp(start, lo, lo + room - length);
}

// The starts worth trying for a span of `length` in [lo, lo + room): a free span can always be
// slid until it meets an edge of the room or of a covered span, and the one nearest to
// `wanted` is either `wanted` itself or so slid.
std::vector<int> spanStarts(int length, int lo, int room, const std::vector<std::pair<int, int>>& covered, int wanted)
{
    std::vector<int> starts{lo, lo + room - length, wanted};
    for (const auto& [from, to] : covered) {
        starts.push_back(to + 1);
        starts.push_back(from - length);
    }
    std::erase_if(starts, [&](int s) { return s < lo || s + length > lo + room; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace

QRect FreePlace(const QList<QSize>& sizes, const QRect& area, const QList<QRect>& covered, const QPoint& near)
{
    std::vector<QRect> inArea;
    std::vector<std::pair<int, int>> columns;
    std::vector<std::pair<int, int>> rows;
    for (const QRect& c : covered) {
        const QRect part = c.intersected(area);
        if (part.isEmpty())
            continue;
        inArea.push_back(part);
        columns.emplace_back(part.left(), part.right());
        rows.emplace_back(part.top(), part.bottom());
    }
    for (const QSize& size : sizes) {
        if (size.width() <= 0 || size.height() <= 0 || size.width() > area.width() || size.height() > area.height())
            continue;
        const std::vector<int> xs =
            spanStarts(size.width(), area.left(), area.width(), columns, near.x() - size.width() / 2);
        const std::vector<int> ys =
            spanStarts(size.height(), area.top(), area.height(), rows, near.y() - size.height() / 2);
        QRect best;
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (int x : xs) {
            for (int y : ys) {
                const QRect place(QPoint(x, y), size);
                const qint64 dx = place.center().x() - near.x();
                const qint64 dy = place.center().y() - near.y();
                const qint64 distance = dx * dx + dy * dy;
                if (distance >= bestDistance)
                    continue;
                if (std::none_of(inArea.begin(), inArea.end(), [&](const QRect& c) { return c.intersects(place); })) {
                    best = place;
                    bestDistance = distance;
                }
            }
        }
        if (!best.isEmpty())
            return best;
    }
    return QRect();
}

QRect FitOnScreens(const QRect& window, const QList<QRect>& available)
{
    if (window.width() <= 0 || window.height() <= 0)
        return window;

    const QRect* target = nullptr;
    qint64 best = 0;
    for (const QRect& area : available) {
        if (area.isEmpty())
            continue;
        if (!target)
            target = &area; // the first usable screen: the primary one
        const qint64 overlap = overlapArea(window, area);
        if (overlap > best) {
            best = overlap;
            target = &area;
        }
    }
    if (!target)
        return window;

    const int width = std::min(window.width(), target->width());
    const int height = std::min(window.height(), target->height());
    return QRect(fitSpan(window.x(), width, target->x(), target->width()),
                 fitSpan(window.y(), height, target->y(), target->height()), width, height);
}

} // namespace platform
