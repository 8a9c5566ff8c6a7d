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
    // A reader takes text beyond ASCII as UTF-8 only when the code says so.
    if (!isAscii(bytes) && codes::isSquare(symbology))
        symbol->eci = 26;
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()),
        0);
    if (status >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    const double sizeMm = size * 10;
    result.module =
        codes::isSquare(symbology) ? sizeMm / symbol->width : sizeMm / linearHeightModules;
    const double scale = result.module / zintUnitsPerModule;
    result.size = QSizeF(symbol->vector->width * scale, symbol->vector->height * scale);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        if (rect->colour == -1)
            result.bars.append(QRectF(rect->x * scale, rect->y * scale, rect->width * scale,
                                      rect->height * scale));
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
    painter.setWorldTransform(transform, true);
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
