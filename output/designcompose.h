#ifndef DESIGNCOMPOSE_H
#define DESIGNCOMPOSE_H

#include "printjob.h"

#include <QRectF>
#include <QString>
#include <QVector>

// The customer's PDF design under the numbers of a PDF the writer made: its
// first page becomes one form XObject of the composed file, and every page
// draws it under its own content, once per place. The design is stored once
// however many pages and objects show it.
namespace designcompose {

// Whether a PDF output of `job` puts its design in this way (a PDF design,
// where the program is built with qpdf); otherwise the sheet painter draws
// the design as a picture.
bool composes(const PrintJob &job);

// Writes `composed`: every page of `numbers` over the design in `places`
// (points from the paper's top-left corner; each place the size the design is
// drawn at). Why it could not, empty when it did.
QString compose(const QString &numbers, const QString &designPdf, const QVector<QRectF> &places,
                const QString &composed);

// The places of the design on a sheet of `job`, in points, for a writer of
// `dotsPerInch`.
QVector<QRectF> placesInPoints(const PrintJob &job, int dotsPerInch);

} // namespace designcompose

#endif // DESIGNCOMPOSE_H
