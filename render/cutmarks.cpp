/*
 * Draws short marks outside the four edges of the object grid, in line with its row and column
 * boundaries. The painter must already carry the sheet's transform, because the visible area is
 * found by inverting it. That area first limits which grid lines are visited, then trims each
 * mark, so a mark wholly off it is not drawn.
 */
#include "cutmarks.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace cutmarks {

namespace {

// Where the painter can put ink, in the sheet's units.
QRectF printableArea(QPainter &painter, const PrintJob &job)
{
    const QPaintDevice *device = painter.device();
    const QRectF paper = painter.combinedTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
    return job.printable.isEmpty() ? paper : paper & QRectF(job.printable);
}

// The lines 0, step, … count·step that lie within [from, to].
QVector<double> gridLines(int step, int count, double from, double to)
{
    QVector<double> lines;
    // A zero step puts all lines at 0, so just one is kept. With step 100, count 3 and range -20
    // to 250, first is 0 and last is 2, giving 0, 100 and 200.
    const int first = step > 0 ? std::max(0, int(std::ceil(from / step))) : 0;
    const int last = step > 0 ? std::min(count, int(std::floor(to / step))) : 0;
    for (int line = first; line <= last; ++line)
        if (line * double(step) >= from && line * double(step) <= to)
            lines.append(line * double(step));
    return lines;
}

// The part of [from, from + length·direction] within [low, high], drawn
// when something of it is left.
void drawMark(QPainter &painter, bool vertical, double at, double from, double to, double low,
              double high)
{
    // Marks above and left of the grid run backwards, from > to, so the ends are ordered before
    // clipping.
    const double begin = std::max(std::min(from, to), low);
    const double end = std::min(std::max(from, to), high);
    if (end <= begin)
        return;
    painter.drawLine(vertical ? QLineF(at, begin, at, end) : QLineF(begin, at, end, at));
}

} // namespace

void draw(QPainter &painter, const PrintJob &job)
{
    const QRectF area = printableArea(painter, job);
    const double unitsPerMmX = job.unitsPerCmX / 10;
    const double unitsPerMmY = job.unitsPerCmY / 10;
    // Widened before multiplying, since a far grid's extent can exceed int.
    const double right = double(job.grid.across) * job.stepX;
    const double bottom = double(job.grid.down) * job.stepY;
    painter.save();
    QPen pen(job.color, widthPoints / 72 * 25.4 * std::min(unitsPerMmX, unitsPerMmY));
    // Qt's default square cap would lengthen each mark by half the pen width at both ends,
    // narrowing the gap.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const double gapY = gapMm * unitsPerMmY, lengthY = lengthMm * unitsPerMmY;
    for (const double x : gridLines(job.stepX, job.grid.across, area.left(), area.right())) {
        drawMark(painter, true, x, -gapY, -gapY - lengthY, area.top(), area.bottom());
        drawMark(painter, true, x, bottom + gapY, bottom + gapY + lengthY, area.top(),
                 area.bottom());
    }
    const double gapX = gapMm * unitsPerMmX, lengthX = lengthMm * unitsPerMmX;
    for (const double y : gridLines(job.stepY, job.grid.down, area.top(), area.bottom())) {
        drawMark(painter, false, y, -gapX, -gapX - lengthX, area.left(), area.right());
        drawMark(painter, false, y, right + gapX, right + gapX + lengthX, area.left(),
                 area.right());
    }
    painter.restore();
}

} // namespace cutmarks
