/*
 * Measures and draws in painter coordinates, with the paper mapped back from device pixels. The
 * rulers and outlines keep to the printable area where the job names one, while the copy check
 * compares against the paper itself. The check goes in two steps: culling counts the copies that
 * cannot reach the paper, then the rest have their text measured and the turned ink box tested
 * corner by corner. The drawing code restores the painter's state when it ends.
 */
#include "sheetcheck.h"

#include "calibration.h"
#include "culling.h"
#include "russiancount.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// The paper of the painter's device in the coordinates of its painter.
QRectF paperOf(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    // The device size is in pixels, so the inverse of the painter's full transform brings it into
    // the units the job's positions use.
    return painter.combinedTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
}

// Where the lines between objects 0 to count - 1 of `step` units lie from
// `from` to `to`: both edges of every object, the outer edges included.
QVector<double> gridLines(int step, int count, double from, double to)
{
    QVector<double> lines;
    // Objects of zero size have all their edges at 0, so one line stands for them all, and the
    // divisions below never see a zero step.
    if (step == 0) {
        if (0 >= from && 0 <= to)
            lines.append(0);
        return lines;
    }
    // Limits the line numbers to the grid and to the range. With step 50, count 4, from 120 and to
    // 1000, first is 3 and last is 4, which gives lines at 150 and 200. When last is below first,
    // the list stays empty.
    const double first = std::max(0.0, std::ceil(from / step));
    const double last = std::min(double(count), std::floor(to / step));
    for (double line = first; line <= last; ++line)
        lines.append(line * step);
    return lines;
}

// The ink of `text` drawn with its baseline from (0, 0), underline included.
QRectF textInk(const QFontMetricsF &metrics, const QString &text, bool underline)
{
    QRectF ink = metrics.tightBoundingRect(text);
    // The tight rectangle covers the glyphs only. The underline runs over the whole advance and
    // may reach further on either side or below, so it is united with the ink.
    if (underline)
        ink |=
            QRectF(0, metrics.underlinePos(), metrics.horizontalAdvance(text), metrics.lineWidth());
    return ink;
}

// Whether every corner of `box` lies in `area`, its edges included.
bool within(const QPolygonF &box, const QRectF &area)
{
    // The small margin absorbs the rounding of the rotation; without it, ink lying exactly on an
    // edge could count as outside.
    const QRectF edges = area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    return std::all_of(box.begin(), box.end(),
                       [&edges](const QPointF &corner) { return edges.contains(corner); });
}

// A frame a little outside the ink of a copy, so that it does not hide it.
QPolygonF markAround(const QPolygonF &box)
{
    const QPointF centre = box.boundingRect().center();
    QPolygonF frame;
    for (const QPointF &corner : box) {
        const QPointF away = corner - centre;
        const double length = std::hypot(away.x(), away.y());
        // Moves each corner 2 units away from the centre: one at (30, 40) from it, 50 away, moves
        // by (1.2, 1.6). A box without size has no direction to move in, so its corner stays.
        frame << (length > 0 ? corner + away * (2.0 / length) : corner);
    }
    return frame;
}

// Where the test marks may go: the printable area where the job names one,
// never beyond the paper.
QRectF markArea(QPainter &painter, const PrintJob &job)
{
    const QRectF paper = paperOf(painter);
    return job.printable.isEmpty() ? paper : paper & QRectF(job.printable);
}

} // namespace

void drawRulers(QPainter &painter, const PrintJob &job)
{
    const QRectF area = markArea(painter, job);
    const QPointF corner(area.left() + job.unitsPerCmX, area.top() + job.unitsPerCmY);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    QFont font = painter.font();
    font.setPointSize(7);
    font.setUnderline(false);
    painter.setFont(font);
    // Each ruler: along `along` units per centimetre, ticks across by `across`.
    const auto ruler = [&](QPointF step, QPointF tick) {
        painter.drawLine(QLineF(corner, corner + step * calibration::rulerCentimetres));
        for (int mm = 0; mm <= 10 * int(calibration::rulerCentimetres); ++mm) {
            // Each position comes from the whole number of millimetres, so no rounding error
            // builds up along the ruler. At 25 the tick lies at 2.5 steps and is 0.6 long; at 30
            // it is full length and labelled 3.
            const QPointF at = corner + step * (mm / 10.0);
            const double length = mm % 10 == 0 ? 1.0 : (mm % 5 == 0 ? 0.6 : 0.3);
            painter.drawLine(QLineF(at, at + tick * length));
            if (mm % 10 == 0)
                painter.drawText(at + tick * 1.4, QString::number(mm / 10));
        }
    };
    const double tickX = job.unitsPerCmX / 4;
    const double tickY = job.unitsPerCmY / 4;
    // The ticks stand across their ruler, so each takes its length from the other axis, whose
    // units per centimetre may differ.
    ruler(QPointF(job.unitsPerCmX, 0), QPointF(0, tickY));
    ruler(QPointF(0, job.unitsPerCmY), QPointF(tickX, 0));
    // Measured later, the rulers say something only with the coefficients
    // they were printed with.
    painter.drawText(corner + QPointF(1.5 * job.unitsPerCmX, 1.5 * job.unitsPerCmY),
                     calibration::rulerCaption(job.unitsPerCmX, job.unitsPerCmY));
    painter.restore();
}

void drawObjectOutlines(QPainter &painter, const PrintJob &job)
{
    const QRectF paper = markArea(painter, job);
    // The grid starts at 0 and may end before the area does, so the lines stop at whichever comes
    // first. Converting before multiplying keeps a large grid from overflowing an integer.
    const double gridRight = std::min(double(job.grid.across) * job.stepX, paper.right());
    const double gridBottom = std::min(double(job.grid.down) * job.stepY, paper.bottom());
    const double top = std::max(0.0, paper.top());
    const double left = std::max(0.0, paper.left());
    painter.save();
    painter.setPen(QPen(outlineColor, 1));
    painter.setBrush(Qt::NoBrush);
    for (double x : gridLines(job.stepX, job.grid.across, paper.left(), paper.right()))
        painter.drawLine(QLineF(x, top, x, gridBottom));
    for (double y : gridLines(job.stepY, job.grid.down, paper.top(), paper.bottom()))
        painter.drawLine(QLineF(left, y, gridRight, y));
    painter.restore();
}

CopyCheck::CopyCheck(const PrintJob &checked) : job(checked)
{
}

CopyFaults CopyCheck::checkSheet(QPainter &painter, int sheet, bool marks)
{
    QPaintDevice *device = painter.device();
    const QFont font(job.font, device);
    const QFontMetricsF metrics(font, device);
    const QRectF paper = paperOf(painter);

    const QRectF reachInk = culling::labelInkRect(font, device, job);
    const quint64 objects = quint64(job.grid.across) * quint64(job.grid.down);
    CopyFaults faults;
    QVector<culling::Reach> reaches;
    for (const NumberCopy &copy : job.copies) {
        // `reaches` runs parallel to `job.copies`; the walk below relies on the shared index. On a
        // grid of 50 objects, a copy with a reach of 8 adds 42 to the count here.
        reaches.append(culling::copyReach(reachInk, copy.offsetX, copy.offsetY, copy.angle,
                                          job.stepX, job.stepY, job.grid, paper));
        faults.offPaper += objects - reaches.last().count();
    }

    painter.save();
    painter.setPen(QPen(markColor, 1));
    painter.setBrush(Qt::NoBrush);
    // Walks the span of all the reaches together, so each number is formatted and measured once
    // for all its copies. An object in the span may lie outside one copy's own reach; the
    // `contains` test skips it, since it is already counted above.
    culling::walkReach(numbering::sheetNumbers(numberRun(job), sheet), culling::spanning(reaches),
                       [&](int row, int column, quint64 number) {
                           formatLabel(job, number, text);
                           const QRectF ink = textInk(metrics, text, font.underline());
                           for (int i = 0; i < job.copies.size(); ++i)
                               if (reaches[i].contains(row, column))
                                   faults += checkCopy(painter, ink, row, column, job.copies[i],
                                                       paper, marks);
                       });
    painter.restore();
    return faults;
}

// The copy of the object in `row` and `column` whose text has the ink `ink`.
CopyFaults CopyCheck::checkCopy(QPainter &painter, const QRectF &ink, int row, int column,
                                const NumberCopy &copy, const QRectF &paper, bool marks) const
{
    const double x0 = double(column) * job.stepX;
    const double y0 = double(row) * job.stepY;
    // The ink is turned about the start of its baseline first and moved afterwards. The angle is
    // negated because Qt turns clockwise for positive angles. At 90 degrees the ink corner (20,
    // -10) becomes (-10, -20); with offset (5, 30) in an object at (100, 0) it lands on (95, 10),
    // outside that object.
    const QPolygonF box = QTransform()
                              .translate(x0 + copy.offsetX, y0 + copy.offsetY)
                              .rotate(-copy.angle)
                              .map(QPolygonF(ink));
    const bool wholeOnPaper = within(box, paper);
    const bool showsOnPaper = wholeOnPaper || box.intersects(QPolygonF(paper));
    const bool inObject = within(box, QRectF(x0, y0, job.stepX, job.stepY));
    CopyFaults faults;
    faults.offPaper = wholeOnPaper ? 0 : 1;
    // A copy with no ink on the paper counts as off the paper only, while one cut by the paper's
    // edge can count in both.
    faults.offObject = showsOnPaper && !inObject ? 1 : 0;
    if (marks && showsOnPaper && (!wholeOnPaper || !inObject))
        painter.drawPolygon(markAround(box));
    return faults;
}

QString offPaperText(quint64 copies)
{
    // The forms go in the order of 1, 2 and 5 in Russian. The macro only marks them for
    // translation, so the context is passed again as the last argument and must match.
    return russianCount(copies, QT_TRANSLATE_NOOP("CopyCheck", "%1 номер выходит за край листа"),
                        QT_TRANSLATE_NOOP("CopyCheck", "%1 номера выходят за край листа"),
                        QT_TRANSLATE_NOOP("CopyCheck", "%1 номеров выходят за край листа"),
                        "CopyCheck");
}

QString offObjectText(quint64 copies)
{
    return russianCount(copies, QT_TRANSLATE_NOOP("CopyCheck", "%1 номер выходит за свой объект"),
                        QT_TRANSLATE_NOOP("CopyCheck", "%1 номера выходят за свой объект"),
                        QT_TRANSLATE_NOOP("CopyCheck", "%1 номеров выходят за свой объект"),
                        "CopyCheck");
}
