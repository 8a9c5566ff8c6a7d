#include "codepainter.h"

#include <zint.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

#include <memory>

namespace codepainter {

namespace {

// zint lays a vector symbol out in units of half a module.
constexpr double zintUnitsPerModule = 2;
// The mask that breaks up a QR code's patterns. zint would choose the one
// that suits each code best, trying all eight at several times the cost of
// the rest of the encoding; every mask is read the same way, so one is fixed.
constexpr int qrMask = 4;
// A linear code's bars are this many modules tall.
constexpr int linearHeightModules = 50;

int zintSymbology(codes::Symbology symbology)
{
    switch (symbology) {
    case codes::Symbology::Code128:
        return BARCODE_CODE128;
    case codes::Symbology::Qr:
        return BARCODE_QRCODE;
    case codes::Symbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    case codes::Symbology::Ean13:
        return BARCODE_EANX;
    case codes::Symbology::None:
        break;
    }
    return 0;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("codepainter", text);
}

bool isTwelveDigits(const QString &content)
{
    if (content.size() != 12)
        return false;
    for (const QChar c : content)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 0x7f)
            return false;
    return true;
}

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

namespace {

// The blank modules around a square code's matrix, on each side, as zint
// adds them for BARCODE_QUIET_ZONES.
int quietZoneModules(codes::Symbology symbology)
{
    return symbology == codes::Symbology::Qr ? 4 : 1;
}

bool isDark(const zint_symbol &symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The dark modules of a square code's matrix as few rectangles: each row's
// runs of dark modules, a run joined with the same run of the rows below it.
// In modules, from the corner of the quiet zone.
QVector<QRectF> matrixBars(const zint_symbol &symbol, int quiet)
{
    struct Run
    {
        int begin, end, top;
    };
    QVector<QRectF> bars;
    QVector<Run> open, row;
    const auto close = [&](const Run &run, int bottom) {
        bars.append(
            QRectF(run.begin + quiet, run.top + quiet, run.end - run.begin, bottom - run.top));
    };
    for (int y = 0; y <= symbol.rows; ++y) {
        row.clear();
        for (int x = 0; y < symbol.rows && x < symbol.width;) {
            if (!isDark(symbol, y, x)) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < symbol.width && isDark(symbol, y, x))
                ++x;
            row.append({begin, x, y});
        }
        // Both lists run left to right: a run continues one of the row above
        // when it has the same ends.
        int above = 0;
        for (Run &run : row) {
            while (above < open.size() && open[above].begin < run.begin)
                close(open[above++], y);
            if (above < open.size() && open[above].begin == run.begin && open[above].end == run.end)
                run.top = open[above++].top;
        }
        while (above < open.size())
            close(open[above++], y);
        std::swap(open, row);
    }
    return bars;
}

} // namespace

Shape shape(codes::Symbology symbology, const QString &content, double size)
{
    Shape result;
    if (symbology == codes::Symbology::Ean13 && !isTwelveDigits(content)) {
        result.error = tr("EAN-13 кодирует ровно 12 цифр, а не «%1»").arg(content);
        return result;
    }
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options = BARCODE_QUIET_ZONES;
    symbol->show_hrt = 0; // the number is printed as the job's own text
    symbol->height = linearHeightModules;
    const QByteArray bytes = content.toUtf8();
    const bool square = codes::isSquare(symbology);
    // A reader takes text beyond ASCII as UTF-8 only when the code says so.
    if (!isAscii(bytes) && square)
        symbol->eci = 26;
    if (symbology == codes::Symbology::Qr)
        symbol->option_3 = (qrMask + 1) << 8; // zint's way of saying "this mask"
    const auto data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const double sizeMm = size * 10;
    if (square) {
        // A square code is its matrix: zint's vector output of it would cost
        // several times the encoding.
        const int status = ZBarcode_Encode(symbol.get(), data, int(bytes.size()));
        if (status >= ZINT_ERROR) {
            result.error = QString::fromLatin1(symbol->errtxt);
            return result;
        }
        const int quiet = quietZoneModules(symbology);
        result.module = sizeMm / symbol->width;
        result.unit = result.module;
        result.size = QSizeF((symbol->width + 2 * quiet) * result.module,
                             (symbol->rows + 2 * quiet) * result.module);
        result.bars = matrixBars(*symbol, quiet);
        return result;
    }
    const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), data, int(bytes.size()), 0);
    if (status >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    result.module = sizeMm / linearHeightModules;
    result.unit = result.module / zintUnitsPerModule;
    result.size = QSizeF(symbol->vector->width * result.unit, symbol->vector->height * result.unit);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        if (rect->colour == -1)
            result.bars.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    return result;
}

QTransform toSheet(const PrintJob &job, const CodeCopy &code, int x0, int y0)
{
    QTransform transform;
    transform.translate(x0 + code.offsetX, y0 + code.offsetY);
    transform.scale(job.unitsPerCmX / 10, job.unitsPerCmY / 10);
    transform.rotate(-code.angle);
    return transform;
}

void draw(QPainter &painter, const Shape &shape, const QTransform &transform)
{
    const QTransform base = painter.worldTransform();
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    // In the shape's own unit the bars' corners are mostly whole numbers,
    // which the PDF writes in a few characters.
    QTransform scaled = transform;
    scaled.scale(shape.unit, shape.unit);
    painter.setWorldTransform(scaled, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(shape.bars);
    painter.setWorldTransform(base);
    painter.setBrush(brush);
    painter.setPen(pen);
}

namespace {

// The labels whose codes stand for all others: the first and the last
// printed, and the longest the job can print.
QStringList sampleLabels(const PrintJob &job)
{
    QStringList labels;
    QString text;
    for (const quint64 number : {firstPrintedNumber(job), lastPrintedNumber(job)}) {
        formatLabel(job, number, text);
        labels << text;
    }
    const int digits = longestNumberLength(job) - checkdigit::length(job.production.checkDigit);
    quint64 longest = 0;
    for (int i = 0; i < digits && i < 19; ++i)
        longest = longest * 10 + 9;
    formatLabel(job, longest, text);
    labels << text;
    return labels;
}

QString centimetres(double value)
{
    return QLocale(QLocale::Russian).toString(value, 'f', 2);
}

QString positionRefusal(const PrintJob &job, const CodeCopy &code, const QString &label)
{
    const QString content = codes::content(code.contentTemplate, label);
    const Shape drawn = shape(code.symbology, content, code.size);
    const QString position =
        tr("Код %1 (%2)").arg(code.position).arg(codes::caption(code.symbology));
    if (!drawn.error.isEmpty())
        return tr("%1 не строится из «%2»: %3.").arg(position, content, drawn.error);
    if (drawn.module < thinnestModule - 1e-9)
        return tr("%1: при размере %2 см штрих кода «%3» тоньше %4 мм (%5 мм), принтер его "
                  "не пропечатает. Увеличьте размер кода.")
            .arg(position, centimetres(code.size), content,
                 QLocale(QLocale::Russian).toString(thinnestModule),
                 QLocale(QLocale::Russian).toString(drawn.module, 'f', 3));
    const QRectF footprint = toSheet(job, code, 0, 0).mapRect(QRectF(QPointF(0, 0), drawn.size));
    const QRectF object(0, 0, job.stepX, job.stepY);
    constexpr double slack = 0.5; // a rounding of the offsets
    if (!object.adjusted(-slack, -slack, slack, slack).contains(footprint))
        return tr("%1 с полями тишины (%2 × %3 см) на своём месте не помещается в объект "
                  "%4 × %5 см. Уменьшите код или сдвиньте его.")
            .arg(position, centimetres(footprint.width() / job.unitsPerCmX),
                 centimetres(footprint.height() / job.unitsPerCmY),
                 centimetres(job.stepX / job.unitsPerCmX),
                 centimetres(job.stepY / job.unitsPerCmY));
    return QString();
}

} // namespace

QString refusal(const PrintJob &job)
{
    if (job.codes.isEmpty())
        return QString();
    const QStringList labels = sampleLabels(job);
    for (const CodeCopy &code : job.codes)
        for (const QString &label : labels) {
            const QString refused = positionRefusal(job, code, label);
            if (!refused.isEmpty())
                return refused;
        }
    return QString();
}

} // namespace codepainter
