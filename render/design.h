#ifndef DESIGN_H
#define DESIGN_H

#include "printjob.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;

// The customer's design printed under the numbers: the first page of a PDF,
// or a PNG or JPEG at its own dots per inch.
namespace design {

// Why the job's design cannot print (missing, unreadable, no page), for the
// user; empty when the job has none or it reads.
QString refusal(const PrintJob &job);

// Whether the design is a PDF (kept as vector in a PDF output) rather than a
// picture.
bool isPdf(const QString &path);

// The design's page size in inches; empty when it does not read.
QSizeF pageInches(const QString &path);

// Where the design goes on one sheet of `job`, in the sheet painter's units
// from the paper's corner: every object's cell (at the design's own size, or
// fitted keeping its proportions), or the paper's corner. `designSize` is the
// design's size in those units.
QVector<QRectF> placements(const PrintJob &job, const QSizeF &designSize);

// The design drawn by the painter: read once at the device's resolution,
// drawn under the numbers of every sheet.
class Picture
{
public:
    // `dotsPerInch`: the device's. A picture is drawn at its own pixels; a PDF
    // page is rendered at the device's resolution, at least at 600 dots per
    // inch on a PDF writer (`toPdf`; a PDF file holds it once however often it
    // is drawn), and coarser for a very large page, within a few hundred
    // megabytes.
    Picture(const PrintJob &job, int dotsPerInch, bool toPdf = false);
    bool isNull() const { return image.isNull(); }
    void draw(QPainter &painter) const;

private:
    QImage image;
    QVector<QRectF> where;
};

// Whether the design at its own size runs off its object (placed on every
// object at 100 % and larger than the cell).
bool runsOffObject(const PrintJob &job, int dotsPerInch);

} // namespace design

#endif // DESIGN_H
