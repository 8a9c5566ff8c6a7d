#include "sheetpainter.h"

#include <QPainter>

namespace {

// Qt lays text out in 26.6 fixed point, which holds positions only up to 2^25
// device units; a copy anchored beyond that (the largest grids allow it) keeps
// its place through the painter's transform instead.
constexpr int textLayoutLimit = 1 << 25;

} // namespace

SheetPainter::SheetPainter(const PrintJob &job) : job(job), running(job.start) {}

void SheetPainter::preparePainter(QPainter &painter) const
{
    painter.setFont(job.font);
    painter.setPen(job.color);
}

void SheetPainter::paintSheet(QPainter &painter)
{
    numbering::walkSheet(job.order, job.grid, running, [&](int row, int column, quint64 number) {
        numbering::formatNumber(number, job.fillWidth, text);
        drawCopies(painter, text, column * job.stepX, row * job.stepY, job.copies);
    });
}

void SheetPainter::drawCopies(QPainter &painter, const QString &text, int x0, int y0,
                              const QVector<NumberCopy> &copies)
{
    for (const NumberCopy &copy : copies) {
        const int x = x0 + copy.offsetX;
        const int y = y0 + copy.offsetY;
        if (copy.angle == 0 && x < textLayoutLimit && y < textLayoutLimit) {
            painter.drawText(x, y, text);
            continue;
        }
        const QTransform base = painter.worldTransform();
        painter.translate(x, y);
        if (copy.angle != 0)
            painter.rotate(-copy.angle);
        painter.drawText(0, 0, text);
        painter.setWorldTransform(base);
    }
}
