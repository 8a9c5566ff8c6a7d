#include "culling.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace culling {

namespace {

// Objects 0 to count - 1, object i putting ink on [i * step + inkFirst,
// i * step + inkLast]: those whose ink is not wholly before `paperFirst` or
// after `paperLast`.
Span reachAlong(double inkFirst, double inkLast, int step, int count, double paperFirst,
                double paperLast)
{
    if (step == 0)
        return inkLast >= paperFirst && inkFirst <= paperLast ? Span{0, count - 1} : Span{};
    // Bounded before they become integers: far grids give quotients beyond int.
    const double first = std::ceil((paperFirst - inkLast) / step);
    const double last = std::floor((paperLast - inkFirst) / step);
    return Span{int(std::clamp(first, 0.0, double(count))),
                int(std::clamp(last, -1.0, double(count - 1)))};
}

} // namespace

QRectF numberInkRect(const QFont &font, QPaintDevice *device, int length, const QString &prefix,
                     const QString &suffix)
{
    const QFontMetricsF metrics(font, device);
    qreal widest = 0;
    qreal left = 0, top = -metrics.ascent(), right = 0, bottom = metrics.descent();
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QRectF glyph = metrics.boundingRect(QChar(digit));
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
        left = std::min(left, glyph.left());
        top = std::min(top, glyph.top());
        right = std::max(right, glyph.right());
        bottom = std::max(bottom, glyph.bottom());
    }
    bottom = std::max(bottom, metrics.underlinePos() + metrics.lineWidth());
    // Every digit starts at most `widest` after the one before, the first
    // one where the prefix ends.
    const qreal digitsStart = metrics.horizontalAdvance(prefix);
    const qreal lastStart = digitsStart + widest * std::max(length - 1, 0);
    QRectF ink(QPointF(digitsStart + left, top),
               QPointF(lastStart + std::max(right, widest), bottom));
    if (!prefix.isEmpty())
        ink |= metrics.boundingRect(prefix);
    if (!suffix.isEmpty())
        ink |= metrics.boundingRect(suffix).translated(lastStart + widest, 0);
    // Hinting, synthesized bold or slant and the underline's pen shift ink a
    // little: a copy drawn in vain costs little, a copy left out costs a number.
    const qreal margin = metrics.height() / 4 + 2;
    return ink.adjusted(-margin, -margin, margin, margin);
}

QRectF labelInkRect(const QFont &font, QPaintDevice *device, const PrintJob &job)
{
    // The «X» counted as a digit and once more after them: wider than needed.
    const QString suffix = job.production.checkDigit == checkdigit::Method::Mod11
                               ? QStringLiteral("X") + job.production.suffix
                               : job.production.suffix;
    return numberInkRect(font, device, longestNumberLength(job), job.production.prefix, suffix);
}

namespace {

// The weight class (100 to 900) that the face the font is drawn with states in
// its OS/2 table, or 0 when the face has none. Read from the face itself, as
// the PDF writer decides, because what Qt reports of the matched style differs
// between platforms (Windows leaves the style name empty).
int faceWeightClass(const QFont &font, QPaintDevice *device)
{
    const QByteArray os2 = QRawFont::fromFont(QFont(font, device)).fontTable("OS/2");
    if (os2.size() < 6)
        return 0;
    return quint8(os2.at(4)) << 8 | quint8(os2.at(5));
}

} // namespace

int glyphWritesPerDigit(const QFont &font, QPaintDevice *device)
{
    if (font.weight() < QFont::DemiBold)
        return 1;
    constexpr int demiBoldClass = 600;
    if (const int weightClass = faceWeightClass(font, device); weightClass > 0)
        return weightClass < demiBoldClass ? 2 : 1;
    const QFontInfo matched(QFont(font, device));
    const int faceWeight = QFontDatabase().weight(matched.family(), matched.styleName());
    return font.weight() > faceWeight ? 2 : 1;
}

Reach copyReach(const QRectF &ink, int offsetX, int offsetY, int angle, int stepX, int stepY,
                const numbering::Grid &grid, const QRectF &paper)
{
    const QRectF turned = QTransform().rotate(-angle).mapRect(ink).translated(offsetX, offsetY);
    return Reach{
        reachAlong(turned.top(), turned.bottom(), stepY, grid.down, paper.top(), paper.bottom()),
        reachAlong(turned.left(), turned.right(), stepX, grid.across, paper.left(), paper.right())};
}

Reach spanning(const QVector<Reach> &reaches)
{
    Reach all;
    bool any = false;
    for (const Reach &reach : reaches) {
        if (reach.isEmpty())
            continue;
        if (!any) {
            all = reach;
            any = true;
            continue;
        }
        all.rows.first = std::min(all.rows.first, reach.rows.first);
        all.rows.last = std::max(all.rows.last, reach.rows.last);
        all.columns.first = std::min(all.columns.first, reach.columns.first);
        all.columns.last = std::max(all.columns.last, reach.columns.last);
    }
    return all;
}

quint64 copiesOnPaper(const QVector<Reach> &reaches)
{
    quint64 copies = 0;
    for (const Reach &reach : reaches)
        copies += reach.count();
    return copies;
}

} // namespace culling
