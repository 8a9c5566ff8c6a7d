#include "backdrop.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <poppler-qt5.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A form's page rendered fine enough to align numbers on, small enough to
// keep in memory: an A3 page is about 2500 × 1750 pixels.
constexpr double pdfDotsPerInch = 150;
constexpr double metresPerInch = 0.0254;

// A picture larger than this is refused unread: a few kilobytes of PNG can
// claim billions of pixels. 20 000 × 20 000 is a metre-wide form at 500 dpi.
constexpr qint64 largestPixels = 400'000'000;
// What is decoded of a larger picture: an A3 form at 300 dpi, in 64 MB.
constexpr qint64 decodedPixels = 16'000'000;

QImage firstPdfPage(const QString &path, QString &problem)
{
    const std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked() || document->numPages() < 1) {
        problem = QStringLiteral("PDF «%1» не читается.").arg(QFileInfo(path).fileName());
        return QImage();
    }
    const std::unique_ptr<Poppler::Page> page(document->page(0));
    // A page of a few square metres is rendered coarser, within the same memory.
    const QSizeF inches = page ? page->pageSizeF() / 72 : QSizeF();
    const double pagePixels = inches.width() * inches.height() * pdfDotsPerInch * pdfDotsPerInch;
    const double dotsPerInch = pagePixels > decodedPixels
                                   ? pdfDotsPerInch * std::sqrt(decodedPixels / pagePixels)
                                   : pdfDotsPerInch;
    QImage picture = page ? page->renderToImage(dotsPerInch, dotsPerInch) : QImage();
    if (picture.isNull()) {
        problem = QStringLiteral("Страница PDF «%1» не рисуется.").arg(QFileInfo(path).fileName());
        return QImage();
    }
    const int dotsPerMetre = qRound(dotsPerInch / metresPerInch);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    return picture;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The picture's own size scaled down to hold at most `pixels` pixels.
QSize withinPixels(const QSize &size, qint64 pixels)
{
    const qint64 has = qint64(size.width()) * size.height();
    if (has <= pixels)
        return size;
    const double scale = std::sqrt(double(pixels) / double(has));
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

// Fewer pixels over the same paper: the dots per metre follow. `from` is
// the size the dots per metre were given for.
void keepTrueSize(QImage &picture, const QSize &from, int perMetreX, int perMetreY)
{
    picture.setDotsPerMeterX(qRound(perMetreX * double(picture.width()) / from.width()));
    picture.setDotsPerMeterY(qRound(perMetreY * double(picture.height()) / from.height()));
}

// No finer than the preview shows it.
void downToShown(QImage &picture, int dotsPerInch)
{
    const double shownPerMetre = dotsPerInch / metresPerInch;
    const int perMetreX = picture.dotsPerMeterX();
    const int perMetreY = picture.dotsPerMeterY();
    if (perMetreX <= shownPerMetre || perMetreY <= 0)
        return;
    const QSize before = picture.size();
    const QSize shown(std::max(1, qRound(before.width() * shownPerMetre / perMetreX)),
                      std::max(1, qRound(before.height() * shownPerMetre / perMetreY)));
    picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    keepTrueSize(picture, before, perMetreX, perMetreY);
}

QImage scan(const QString &path, int dotsPerInch, QString &problem)
{
    QImageReader reader(path);
    const QSize size = reader.size(); // from the file's header, nothing decoded yet
    if (!size.isValid()) {
        problem = QStringLiteral("Картинка «%1» не читается: %2.")
                      .arg(fileName(path), reader.errorString());
        return QImage();
    }
    if (qint64(size.width()) * size.height() > largestPixels) {
        problem = QStringLiteral("Картинка «%1» слишком велика для подложки: %2 × %3 точек, "
                                 "а можно не больше %4 миллионов.")
                      .arg(fileName(path))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(largestPixels / 1'000'000);
        return QImage();
    }
    const QSize decoded = withinPixels(size, decodedPixels);
    if (decoded != size)
        reader.setScaledSize(decoded);
    QImage picture = reader.read();
    if (picture.isNull()) {
        problem = QStringLiteral("Картинка «%1» не читается: %2.")
                      .arg(fileName(path), reader.errorString());
        return picture;
    }
    if (picture.size() != size)
        keepTrueSize(picture, size, picture.dotsPerMeterX(), picture.dotsPerMeterY());
    downToShown(picture, dotsPerInch);
    return picture;
}

} // namespace

Backdrop loadBackdrop(const QString &path, int opacityPercent, int dotsPerInch)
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
                           : scan(path, dotsPerInch, backdrop.problem);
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
