#ifndef CODEPAINTER_H
#define CODEPAINTER_H

#include "printjob.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

class QPainter;

// The barcodes and QR codes of a job, laid out by zint as rectangles and
// drawn as such: vector on every device, never a bitmap.
namespace codepainter {

// The thinnest module (bar or square) a code may have, in millimetres.
constexpr double thinnestModule = 0.25;

// One code as zint lays it out, from the corner of its quiet zone,
// unrotated.
struct Shape
{
    QVector<QRectF> bars; // in units of `unit` millimetres
    double unit = 0;
    QSizeF size;       // in millimetres, quiet zones included
    double module = 0; // the width of the thinnest bar, in millimetres
    QString error;     // why the content makes no code of the symbology; empty if it does
};

// The code of `content` at `size` cm: a square code's side, a linear code's
// height (its module is a fiftieth of that).
Shape shape(codes::Symbology symbology, const QString &content, double size);

// From the code's millimetres to the sheet, for the object whose corner is
// at (x0, y0): the job's units per centimetre on each axis, then the turn.
QTransform toSheet(const PrintJob &job, const CodeCopy &code, int x0, int y0);

// Fills the bars in the colour of the painter's pen, the numbers' colour.
void draw(QPainter &painter, const Shape &shape, const QTransform &transform);

// Why the job's codes cannot be printed: a content the symbology does not
// take, a module thinner than thinnestModule, a code that runs off its
// object; each names its position. Empty when every code prints.
QString refusal(const PrintJob &job);

} // namespace codepainter

#endif // CODEPAINTER_H
