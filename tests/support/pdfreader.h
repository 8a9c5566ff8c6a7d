#ifndef PDFREADER_H
#define PDFREADER_H

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Reads back a PDF that the program wrote, as a user's PDF viewer would.
namespace pdf {

struct Word
{
    QString text;
    QRectF box; // in points, origin at the top-left corner of the page
};

struct Page
{
    QSizeF size; // in points
    QList<Word> words;
};

// Every page with its words; empty when the file cannot be read.
QList<Page> readPages(const QString &path);

// Number of pages, or -1 when the file cannot be read.
int pageCount(const QString &path);

// The document's title (a print job's name); empty when the file cannot be read.
QString title(const QString &path);

// Page `index` (from 0) rendered at `dpi` without anti-aliasing, so that ink
// is either there or not.
QImage renderPage(const QString &path, int index, double dpi);

// The drawing operators of every content stream of the file, inflated, for
// checks of what the file says rather than what a viewer shows on the page.
QByteArray drawingOperators(const QString &path);

// Points of the image darker than mid-grey, i.e. ink on white paper.
QList<QPoint> inkPoints(const QImage &image);

} // namespace pdf

#endif // PDFREADER_H
