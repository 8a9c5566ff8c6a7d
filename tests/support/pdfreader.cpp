/*
 * Reads PDF files back for the tests in two ways. Pages, words, titles and images come through
 * poppler, with each call opening the file afresh and releasing it on return. The drawing
 * operators are instead cut out of the file's raw bytes and inflated, without poppler. A file that
 * cannot be opened gives an empty result, or -1 for the page count, and no error is raised.
 */
#include "pdfreader.h"

#include <QFile>
#include <QtEndian>

#include <poppler-qt5.h>

#include <memory>

namespace pdf {

namespace {

void ignorePopplerMessage(const QString &, const QVariant &)
{
}

// Gives null for a file poppler cannot load and for one still locked by a password, so callers
// have one test for both.
std::unique_ptr<Poppler::Document> open(const QString &path)
{
    // Ghostscript's Type 3 fonts (from cups-pdf) make poppler complain about
    // every glyph; the complaints say nothing about the page.
    Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant());
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (document && document->isLocked())
        return nullptr;
    return document;
}

} // namespace

QList<Page> readPages(const QString &path)
{
    QList<Page> pages;
    const auto document = open(path);
    if (!document)
        return pages;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page(document->page(index));
        Page read;
        read.size = page->pageSizeF();
        // The caller owns the boxes in this list, so each is deleted once its text and rectangle
        // are copied.
        const QList<Poppler::TextBox *> boxes = page->textList();
        for (Poppler::TextBox *box : boxes) {
            read.words.append({box->text(), box->boundingBox()});
            delete box;
        }
        pages.append(read);
    }
    return pages;
}

int pageCount(const QString &path)
{
    const auto document = open(path);
    return document ? document->numPages() : -1;
}

QString title(const QString &path)
{
    const auto document = open(path);
    return document ? document->info(QStringLiteral("Title")) : QString();
}

// An index outside 0 to numPages() - 1 gives a null image, as does an unreadable file.
QImage renderPage(const QString &path, int index, double dpi)
{
    const auto document = open(path);
    if (!document || index < 0 || index >= document->numPages())
        return QImage();
    const std::unique_ptr<Poppler::Page> page(document->page(index));
    return page->renderToImage(dpi, dpi);
}

// Points come row by row from the top, left to right within a row. A grey of 127 counts as ink,
// 128 does not.
QList<QPoint> inkPoints(const QImage &image)
{
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                points.append(QPoint(x, y));
    return points;
}

QByteArray drawingOperators(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QByteArray operators;
    const QByteArray begin("stream\n");
    const QByteArray end("endstream");
    for (int from = data.indexOf(begin); from >= 0; from = data.indexOf(begin, from)) {
        from += begin.size();
        const int to = data.indexOf(end, from);
        // A stream without its end keyword stops the search; what was inflated before it is still
        // returned.
        if (to < 0)
            break;
        // Only zlib streams (first byte 0x78) hold drawing operators here;
        // qUncompress wants them behind a big-endian size hint.
        if (to > from && uchar(data[from]) == 0x78) {
            QByteArray packed(4, '\0');
            // The hint of 64 MiB is stored as the bytes 04 00 00 00. It only sizes the first
            // output buffer, which qUncompress enlarges when the data needs more.
            qToBigEndian<quint32>(64u << 20, packed.data());
            packed += data.mid(from, to - from);
            // Data that does not inflate yields an empty array and so adds nothing.
            operators += qUncompress(packed);
        }
        // Past the whole keyword: "endstream" itself ends in "stream".
        from = to + end.size();
    }
    return operators;
}

} // namespace pdf
