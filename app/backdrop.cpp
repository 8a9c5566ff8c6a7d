/*
 * Turns a scan or the first page of a PDF into a picture and paints it at its physical size. The
 * loader picks a reader by the file's suffix, and a reader that fails returns a null picture with
 * the reason in the problem text. The size travels as the picture's dots per metre, which the
 * drawing step converts to inches and then to device dots, so a picture without them is refused.
 */
#include "backdrop.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <poppler-qt5.h>

#include <memory>

namespace {

// A form's page rendered fine enough to align numbers on, small enough to
// keep in memory: an A3 page is about 2500 × 1750 pixels.
constexpr double pdfDotsPerInch = 150;
constexpr double metresPerInch = 0.0254;

QImage firstPdfPage(const QString &path, QString &problem)
{
    const std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked() || document->numPages() < 1) {
        problem = QStringLiteral("PDF «%1» не читается.").arg(QFileInfo(path).fileName());
        return QImage();
    }
    // Declared after the document, so the page is destroyed before the document it came from.
    const std::unique_ptr<Poppler::Page> page(document->page(0));
    QImage picture = page ? page->renderToImage(pdfDotsPerInch, pdfDotsPerInch) : QImage();
    if (picture.isNull()) {
        problem = QStringLiteral("Страница PDF «%1» не рисуется.").arg(QFileInfo(path).fileName());
        return QImage();
    }
    // 150 / 0.0254 rounds to 5906; drawBackdrop derives the page's size from it, so it must match
    // the rendering density.
    const int dotsPerMetre = qRound(pdfDotsPerInch / metresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    return picture;
}

QImage scan(const QString &path, QString &problem)
{
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        problem = QStringLiteral("Картинка «%1» не читается: %2.")
                      .arg(QFileInfo(path).fileName(), reader.errorString());
    return picture;
}

} // namespace

Backdrop loadBackdrop(const QString &path, int opacityPercent)
{
    Backdrop backdrop;
    backdrop.opacity = opacityPercent / 100.0;
    if (path.isEmpty())
        return backdrop;
    const QFileInfo file(path);
    if (!file.isFile()) {
        backdrop.problem = QStringLiteral("Подложка не найдена: %1").arg(path);
        return backdrop;
    }
    backdrop.picture = file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                           ? firstPdfPage(path, backdrop.problem)
                           : scan(path, backdrop.problem);
    // A null picture counts as unsized too; the next test skips it, so the reader's own reason
    // stays.
    const bool sized = backdrop.picture.dotsPerMeterX() > 0 && backdrop.picture.dotsPerMeterY() > 0;
    if (!backdrop.picture.isNull() && !sized) {
        backdrop.picture = QImage();
        backdrop.problem = QStringLiteral("У картинки «%1» нет размера.").arg(file.fileName());
    }
    return backdrop;
}

void drawBackdrop(QPainter &painter, const Backdrop &backdrop, int dotsPerInch)
{
    if (backdrop.picture.isNull())
        return;
    const QImage &picture = backdrop.picture;
    // 1240 pixels at 5906 dots per metre give about 8.27 inches, or 2480 dots at 300 dpi.
    const double inchesWide = picture.width() / (picture.dotsPerMeterX() * metresPerInch);
    const double inchesHigh = picture.height() / (picture.dotsPerMeterY() * metresPerInch);
    painter.save();
    // Drops the caller's scaling and shift, which restore() brings back together with the old
    // opacity.
    painter.resetTransform();
    painter.setOpacity(backdrop.opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, inchesWide * dotsPerInch, inchesHigh * dotsPerInch), picture);
    painter.restore();
}
