/*
 * Turns the design path of a print job into something a painter can place, taking page one of a
 * PDF through Poppler or a picture through Qt. Both kinds are first measured in inches; multiplied
 * by the device's dots per inch, that size gives the rectangles on the sheet. Picture does the
 * reading and layout once in its constructor, and drawing then only repeats the stored image. A
 * design that fails to read yields an empty size, which the later steps turn into no rectangles
 * and nothing drawn.
 */
#include "design.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <poppler-qt5.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace design {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Design", text);
}

constexpr double metresPerInch = 0.0254;
// A design the PDF writer keeps as a picture (where no composing with qpdf is
// built in) is rendered this fine, as a press prints it.
constexpr double pdfDotsPerInch = 600;
// A design rendered finer than this many pixels is rendered coarser: an A3
// page at 600 dpi, in about 280 MB.
constexpr double largestPixels = 70'000'000;

std::unique_ptr<Poppler::Document> pdfDocument(const QString &path)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    // A PDF that needs a password or has no pages counts as unreadable, so callers may ask for
    // page 0 of whatever comes back.
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    return document;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool isPdf(const QString &path)
{
    // Goes by the first five bytes, not the extension; a file that does not open is treated as a
    // picture.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

QString refusal(const PrintJob &job)
{
    const QString &path = job.production.design;
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.exists())
        return tr("Макет «%1» не найден.").arg(shown(path));
    if (!info.isFile() || !info.isReadable())
        return tr("Макет «%1» не читается: это не файл, который можно прочитать.").arg(shown(path));
    if (pageInches(path).isEmpty())
        return tr("Макет «%1» не читается: это не PDF со страницей и не картинка PNG или JPEG.")
            .arg(shown(path));
    return QString();
}

QSizeF pageInches(const QString &path)
{
    if (isPdf(path)) {
        const auto document = pdfDocument(path);
        // Declared after the document so that it is destroyed before it.
        const std::unique_ptr<Poppler::Page> page(document ? document->page(0) : nullptr);
        // Poppler gives points, 72 to the inch: a page 612 by 792 comes out as 8.5 by 11.
        return page ? page->pageSizeF() / 72 : QSizeF();
    }
    QImageReader reader(path);
    const QSize pixels = reader.size();
    if (!reader.canRead() || pixels.isEmpty())
        return QSizeF();
    // The picture's own dots per inch, read from the file; 96 where it says none.
    const QImage header = reader.read();
    if (header.isNull())
        return QSizeF();
    // Each axis falls back separately: 960 pixels with no stated resolution measure 10 inches.
    const double perMetreX =
        header.dotsPerMeterX() > 0 ? header.dotsPerMeterX() : 96 / metresPerInch;
    const double perMetreY =
        header.dotsPerMeterY() > 0 ? header.dotsPerMeterY() : 96 / metresPerInch;
    return QSizeF(pixels.width() / (perMetreX * metresPerInch),
                  pixels.height() / (perMetreY * metresPerInch));
}

QVector<QRectF> placements(const PrintJob &job, const QSizeF &designSize)
{
    if (designSize.isEmpty())
        return {};
    if (job.production.designPlacement == DesignPlacement::Sheet)
        return {QRectF(QPointF(0, 0), designSize)};
    QSizeF size = designSize;
    // A design of 200 by 100 in a cell of 100 by 100 becomes 100 by 50, set in the cell's top left
    // corner rather than centred.
    if (job.production.designPlacement == DesignPlacement::ObjectFit)
        size = designSize.scaled(QSizeF(job.stepX, job.stepY), Qt::KeepAspectRatio);
    QVector<QRectF> cells;
    cells.reserve(job.grid.across * job.grid.down);
    for (int row = 0; row < job.grid.down; ++row)
        for (int column = 0; column < job.grid.across; ++column)
            cells.append(
                QRectF(QPointF(double(column) * job.stepX, double(row) * job.stepY), size));
    return cells;
}

Picture::Picture(const PrintJob &job, int dotsPerInch, bool toPdf)
{
    const QString &path = job.production.design;
    const QSizeF inches = path.isEmpty() ? QSizeF() : pageInches(path);
    if (inches.isEmpty())
        return;
    const QSizeF units = inches * dotsPerInch;
    if (isPdf(path)) {
        const auto document = pdfDocument(path);
        const std::unique_ptr<Poppler::Page> page(document ? document->page(0) : nullptr);
        if (!page)
            return;
        // Rendered at the size it is drawn at, so that the printer gets it dot for dot.
        const QSizeF drawn =
            placements(job, units).isEmpty() ? units : placements(job, units).front().size();
        const double deviceDots = std::max(toPdf ? pdfDotsPerInch : 0.0, double(dotsPerInch));
        // Fitting keeps proportions, so the width ratio serves both axes: a page 6000 units wide
        // drawn 3000 wide at 600 dots renders at 300.
        double perInch = deviceDots * drawn.width() / units.width();
        const double pixels = inches.width() * inches.height() * perInch * perInch;
        // Pixels grow with the square of the resolution, hence the root: four times the limit
        // halves it.
        if (pixels > largestPixels)
            perInch *= std::sqrt(largestPixels / pixels);
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        image = page->renderToImage(perInch, perInch);
    } else {
        image = QImage(path);
    }
    where = placements(job, units);
}

void Picture::draw(QPainter &painter) const
{
    if (image.isNull())
        return;
    for (const QRectF &cell : where)
        painter.drawImage(cell, image);
}

bool runsOffObject(const PrintJob &job, int dotsPerInch)
{
    if (job.production.design.isEmpty() ||
        job.production.designPlacement != DesignPlacement::Object)
        return false;
    // An unreadable design has a negative size here and so does not count as running off.
    const QSizeF units = pageInches(job.production.design) * dotsPerInch;
    // Half a unit of slack: a design made to the cell's size in millimetres.
    return units.width() > job.stepX + 0.5 || units.height() > job.stepY + 0.5;
}

} // namespace design
