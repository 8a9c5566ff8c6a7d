/*
 * Lays the first page of a PDF design beneath each page of a PDF of numbers, using qpdf.
 * placesInPoints turns the job's grid into rectangles in points from the top-left corner; compose
 * turns such rectangles into PDF matrices, which count upwards from the bottom. Both measure the
 * design with formBox, so the scale compose derives agrees with the size the places were given.
 */
#include "designcompose.h"

#include <QCoreApplication>
#include <QFile>

#ifdef ARTNUM_HAVE_QPDF
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>
#endif

#include <exception>

namespace designcompose {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Output", text);
}

// Goes by the first five bytes, not the extension; a file that cannot be opened or is shorter
// counts as no PDF.
bool isPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

#ifdef ARTNUM_HAVE_QPDF
// The box a form XObject draws in, in the space it is drawn into.
QPDFObjectHandle::Rectangle formBox(QPDFObjectHandle form)
{
    // A rotated page keeps its turn in /Matrix, so /BBox alone would give the wrong size: 200 by
    // 100 turned by 90 degrees measures 100 by 200.
    QPDFObjectHandle dictionary = form.getDict();
    QPDFObjectHandle matrix = dictionary.getKey("/Matrix");
    const QPDFMatrix transform =
        matrix.isArray() ? QPDFMatrix(matrix.getArrayAsMatrix()) : QPDFMatrix();
    return transform.transformRectangle(dictionary.getKey("/BBox").getArrayAsRectangle());
}
#endif

// The design's page as it shows, in points, and its size: from the page
// size to the cell's or sheet's corner.
QSizeF designPoints(const QString &path)
{
#ifdef ARTNUM_HAVE_QPDF
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty())
            return QSizeF();
        QPDFPageObjectHelper page = pages.front();
        QPDFObjectHandle form = page.getFormXObjectForPage();
        const auto box = formBox(form);
        return QSizeF(box.urx - box.llx, box.ury - box.lly);
    } catch (const std::exception &) {
        // An empty size stands for every failure; placesInPoints answers it with an empty list.
        return QSizeF();
    }
#else
    Q_UNUSED(path)
    return QSizeF();
#endif
}

} // namespace

bool composes(const PrintJob &job)
{
#ifdef ARTNUM_HAVE_QPDF
    return !job.production.design.isEmpty() && isPdf(job.production.design);
#else
    Q_UNUSED(job)
    return false;
#endif
}

QVector<QRectF> placesInPoints(const PrintJob &job, int dotsPerInch)
{
    const QSizeF points = designPoints(job.production.design);
    if (points.isEmpty() || dotsPerInch <= 0)
        return {};
    // At 600 dots per inch a unit is 72 / 600 = 0.12 points, so a design 60 points wide is 500
    // units. The grid steps are in units, hence the fitting is too.
    const double pointsPerUnit = 72.0 / dotsPerInch;
    const QSizeF designUnits = points / pointsPerUnit;
    QVector<QRectF> places;
    // The largest size of the same proportions within one cell: 200 by 100 in a cell of 100 by 100
    // becomes 100 by 50, set at the cell's top-left corner.
    const QSizeF fitted = designUnits.scaled(QSizeF(job.stepX, job.stepY), Qt::KeepAspectRatio);
    const QSizeF size =
        job.production.designPlacement == DesignPlacement::ObjectFit ? fitted : designUnits;
    // One place at the design's own size; the grid plays no part.
    if (job.production.designPlacement == DesignPlacement::Sheet) {
        places.append(QRectF(QPointF(0, 0), points));
        return places;
    }
    for (int row = 0; row < job.grid.down; ++row)
        for (int column = 0; column < job.grid.across; ++column)
            places.append(QRectF(double(column) * job.stepX * pointsPerUnit,
                                 double(row) * job.stepY * pointsPerUnit,
                                 size.width() * pointsPerUnit, size.height() * pointsPerUnit));
    return places;
}

QString compose(const QString &numbers, const QString &designPdf, const QVector<QRectF> &places,
                const QString &composed)
{
#ifdef ARTNUM_HAVE_QPDF
    try {
        // Stays alive until writer.write() is done, as copied stream data may be read from it only
        // then.
        QPDF design;
        design.processFile(QFile::encodeName(designPdf).constData());
        const auto designPages = QPDFPageDocumentHelper(design).getAllPages();
        if (designPages.empty())
            return tr("в макете нет страниц");
        QPDFPageObjectHelper designPage = designPages.front();
        QPDFObjectHandle designForm = designPage.getFormXObjectForPage();
        const auto box = formBox(designForm);

        QPDF out;
        out.processFile(QFile::encodeName(numbers).constData());
        // One form, one content stream under every page: the file grows by
        // the design once, whatever the pages.
        QPDFObjectHandle form = out.copyForeignObject(designForm);
        const std::string name = "/ArtnumDesign";
        QPDFPageDocumentHelper pages(out);
        std::string under;
        double pageTop = -1;
        QPDFObjectHandle underStream;
        for (QPDFPageObjectHelper page : pages.getAllPages()) {
            const auto media = page.getMediaBox().getArrayAsRectangle();
            // Successive pages with the same top edge share one stream, since the vertical
            // positions are counted down from that edge.
            if (media.ury != pageTop) {
                pageTop = media.ury;
                under.clear();
                for (const QRectF &place : places) {
                    // A box of 0 0 200 100 in a place 100 by 50 at left 10, top 20, on a page 842
                    // high, gives scales of 0.5, left 10 and bottom 842 - 70 = 772. Subtracting
                    // the scaled box corner below brings a box that does not start at zero to the
                    // same spot.
                    const double sx = place.width() / (box.urx - box.llx);
                    const double sy = place.height() / (box.ury - box.lly);
                    const double left = media.llx + place.left();
                    const double bottom = media.ury - place.bottom();
                    under += "q " + QUtil::double_to_string(sx, 6) + " 0 0 " +
                             QUtil::double_to_string(sy, 6) + " " +
                             QUtil::double_to_string(left - box.llx * sx, 4) + " " +
                             QUtil::double_to_string(bottom - box.lly * sy, 4) + " cm " + name +
                             " Do Q\n";
                }
                underStream = QPDFObjectHandle::newStream(&out, under);
            }
            // With true, qpdf gives the page its own copy of a shared or inherited dictionary, so
            // the change below does not alter other pages' resources.
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            QPDFObjectHandle objects = resources.getKey("/XObject");
            if (!objects.isDictionary()) {
                objects = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", objects);
            }
            objects.replaceKey(name, form);
            // With true the stream goes before the page's own content, so the numbers are painted
            // over the design; each q and Q pair keeps the scaling from reaching them.
            page.getObjectHandle().addPageContents(underStream, true);
        }
        QPDFWriter writer(out, QFile::encodeName(composed).constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        return QString();
    } catch (const std::exception &failure) {
        return QString::fromLocal8Bit(failure.what());
    }
#else
    Q_UNUSED(numbers)
    Q_UNUSED(designPdf)
    Q_UNUSED(places)
    Q_UNUSED(composed)
    return tr("программа собрана без qpdf");
#endif
}

} // namespace designcompose
