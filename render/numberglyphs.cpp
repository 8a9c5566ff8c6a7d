#include "numberglyphs.h"
#include "numberglyphsrules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

// Digits in which every string of `order` digits occurs exactly once: laid out
// once, it shows every pair (or triple) of neighbours the font could kern or
// join.
QString everyDigitSequence(int order)
{
    QString sequence;
    QVector<int> word(order + 1, 0);
    // The Lyndon words of length dividing `order`, in lexicographic order.
    std::function<void(int, int)> extend = [&](int t, int p) {
        if (t > order) {
            if (order % p == 0)
                for (int i = 1; i <= p; ++i)
                    sequence.append(QChar(u'0' + char16_t(word[i])));
            return;
        }
        word[t] = word[t - p];
        extend(t + 1, p);
        for (int digit = word[t - p] + 1; digit < 10; ++digit) {
            word[t] = digit;
            extend(t + 1, t);
        }
    };
    extend(1, 1);
    return sequence + sequence.left(order - 1);
}

// Lays the layout's text out on one line, as drawText does.
QTextLine layOutOneLine(QTextLayout &layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// The one glyph run of the text as drawText lays it out, or an empty run when
// the layout makes several (a digit taken from a fallback font).
QGlyphRun layOut(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layOutOneLine(layout);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 ? runs.first() : QGlyphRun();
}

// Records what a painter draws as shapes in device coordinates, with glyphs
// turned into their outlines, so that two ways of drawing can be compared.
class DrawingRecorder : public QPaintEngine
{
public:
    DrawingRecorder() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & DirtyTransform)
            transform = changed.transform();
        if (changed.state() & DirtyPen)
            pen = changed.pen();
        if (changed.state() & DirtyBrush)
            brush = changed.brush();
    }

    void drawPath(const QPainterPath &path) override { record(path, QStringLiteral("path")); }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
        record(path, QStringLiteral("polygon %1").arg(int(mode)));
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(lines[i].p1());
            path.lineTo(lines[i].p2());
            record(path, QStringLiteral("line"));
        }
    }

    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &) override
    {
        QPainterPath path;
        path.addRect(target);
        record(path, QStringLiteral("pixmap"));
    }

    QVector<QPainterPath> shapes;
    QStringList styles;

private:
    void record(const QPainterPath &path, const QString &kind)
    {
        shapes.append(transform.map(path));
        styles.append(QStringLiteral("%1 pen %2 %3 %4 %5 %6 brush %7 %8")
                          .arg(kind)
                          .arg(int(pen.style()))
                          .arg(pen.widthF())
                          .arg(int(pen.capStyle()))
                          .arg(int(pen.joinStyle()))
                          .arg(pen.color().name(QColor::HexArgb))
                          .arg(int(brush.style()))
                          .arg(brush.color().name(QColor::HexArgb)));
    }

    QTransform transform;
    QPen pen;
    QBrush brush;
};

// A paint device with the resolution and size of another, on which nothing is
// drawn but everything is recorded.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QPaintDevice *like)
        : width(like->width()), height(like->height()), widthMM(like->widthMM()),
          heightMM(like->heightMM()), logicalDpiX(like->logicalDpiX()),
          logicalDpiY(like->logicalDpiY()), physicalDpiX(like->physicalDpiX()),
          physicalDpiY(like->physicalDpiY())
    {
    }

    QPaintEngine *paintEngine() const override { return &recorder; }
    DrawingRecorder &drawing() { return recorder; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return width;
        case PdmHeight:
            return height;
        case PdmWidthMM:
            return widthMM;
        case PdmHeightMM:
            return heightMM;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return logicalDpiX;
        case PdmDpiY:
            return logicalDpiY;
        case PdmPhysicalDpiX:
            return physicalDpiX;
        case PdmPhysicalDpiY:
            return physicalDpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int width, height, widthMM, heightMM;
    int logicalDpiX, logicalDpiY, physicalDpiX, physicalDpiY;
    mutable DrawingRecorder recorder;
};

} // namespace

NumberGlyphs::NumberGlyphs(const QFont &font, QPaintDevice *device,
                           const std::function<bool()> &stopRequested, const QString &prefixText,
                           const QString &suffixText)
    : prefix(prefixText), suffix(suffixText)
{
    run.setOverline(font.overline());
    run.setStrikeOut(font.strikeOut());
    placeUnderline(font, device);
    const auto stop = [&] { return stopped = stopped || (stopRequested && stopRequested()); };
    usable = lookUpDigits(font, device) &&
             digitRulesAreLocal(run.rawFont(), stop, prefix + suffix) &&
             lookUpAffixes(font, device) && affixesLaidOutAsDrawText(font, device, stop) &&
             drawsAsDrawText(font, device);
}

// Takes the glyphs and advances from the text layout that drawText itself
// runs, over digits that hold every triple of neighbours: usable only when
// each digit always gets the same glyph from the font itself, and its advance
// depends on the digit after it alone (kerning of pairs), never on the one
// before. A rule of the font that looks further than that could hide from any
// finite sample, so the font's tables are read for such rules
// (digitRulesAreLocal).
bool NumberGlyphs::lookUpDigits(const QFont &font, QPaintDevice *device)
{
    const QString digits = everyDigitSequence(3);
    const QGlyphRun laid = layOut(digits, font, device);
    // A digit missing from the font comes from a fallback font: that is left
    // to drawText, which picks it.
    if (laid.rawFont() != QRawFont::fromFont(QFont(font, device)))
        return false;
    const QVector<quint32> laidGlyphs = laid.glyphIndexes();
    const QVector<QPointF> laidPositions = laid.positions();
    if (laidGlyphs.size() != digits.size() || laidPositions.size() != digits.size())
        return false;

    bool seen[10] = {};
    bool pairSeen[10][10] = {};
    for (int i = 0; i + 1 < digits.size(); ++i) {
        const int digit = digits[i].unicode() - u'0';
        const int next = digits[i + 1].unicode() - u'0';
        const qreal advance = laidPositions[i + 1].x() - laidPositions[i].x();
        if (laidPositions[i + 1].y() != laidPositions[0].y())
            return false;
        if (!seen[digit]) {
            seen[digit] = true;
            digitGlyph[digit] = laidGlyphs[i];
        } else if (digitGlyph[digit] != laidGlyphs[i]) {
            return false;
        }
        if (!pairSeen[digit][next]) {
            pairSeen[digit][next] = true;
            digitAdvance[digit][next] = advance;
        } else if (digitAdvance[digit][next] != advance) {
            return false;
        }
    }
    run.setRawFont(laid.rawFont());
    return lookUpLastAdvances(font, device);
}

// The advance of a digit that ends the text, which no digit after it kerns:
// it sets where the underline ends.
bool NumberGlyphs::lookUpLastAdvances(const QFont &font, QPaintDevice *device)
{
    for (int digit = 0; digit < 10; ++digit) {
        QTextLayout layout(QString(QChar(u'0' + char16_t(digit))), font, device);
        const QTextLine line = layOutOneLine(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs.first().glyphIndexes() != QVector<quint32>{digitGlyph[digit]})
            return false;
        digitAdvance[digit][atEnd] = line.horizontalAdvance();
    }
    return true;
}

// The prefix laid out before each digit, and the suffix after each: each must
// be one glyph run of the digits' own font, with the digit's own glyph.
bool NumberGlyphs::lookUpAffixes(const QFont &font, QPaintDevice *device)
{
    for (int digit = 0; digit < 10; ++digit) {
        advanceBeforeSuffix[digit] = digitAdvance[digit][atEnd];
        const QChar character(u'0' + char16_t(digit));
        if (!prefix.isEmpty()) {
            const QGlyphRun laid = layOut(prefix + character, font, device);
            const QVector<quint32> laidGlyphs = laid.glyphIndexes();
            const QVector<QPointF> laidPositions = laid.positions();
            if (laid.rawFont() != run.rawFont() || laidGlyphs.size() < 2 ||
                laidGlyphs.size() != laidPositions.size() || laidGlyphs.last() != digitGlyph[digit])
                return false;
            Affix &before = prefixBefore[digit];
            before.glyphs = laidGlyphs.mid(0, laidGlyphs.size() - 1);
            for (int i = 0; i < laidPositions.size(); ++i) {
                if (laidPositions[i].y() != laidPositions[0].y())
                    return false;
                before.x.append(laidPositions[i].x() - laidPositions[0].x());
            }
            before.width = before.x.takeLast();
        }
        if (!suffix.isEmpty()) {
            QTextLayout layout(character + suffix, font, device);
            const QTextLine line = layOutOneLine(layout);
            const QList<QGlyphRun> runs = layout.glyphRuns();
            if (runs.size() != 1 || runs.first().rawFont() != run.rawFont())
                return false;
            const QVector<quint32> laidGlyphs = runs.first().glyphIndexes();
            const QVector<QPointF> laidPositions = runs.first().positions();
            if (laidGlyphs.size() < 2 || laidGlyphs.size() != laidPositions.size() ||
                laidGlyphs.first() != digitGlyph[digit])
                return false;
            const qreal start = laidPositions[1].x();
            advanceBeforeSuffix[digit] = start - laidPositions[0].x();
            Affix &after = suffixAfter[digit];
            after.glyphs = laidGlyphs.mid(1);
            for (int i = 1; i < laidPositions.size(); ++i) {
                if (laidPositions[i].y() != laidPositions[0].y())
                    return false;
                after.x.append(laidPositions[i].x() - start);
            }
            after.width = line.horizontalAdvance() - (start - laidPositions[0].x());
        }
    }
    return true;
}

// A rule of the font that reaches from the prefix or the suffix further into
// the digits than the one beside it would show in some string of three
// digits there: each is laid out as drawText does and compared with the
// glyphs and places setText() gives.
bool NumberGlyphs::affixesLaidOutAsDrawText(const QFont &font, QPaintDevice *device,
                                            const std::function<bool()> &stop)
{
    if (prefix.isEmpty() && suffix.isEmpty())
        return true;
    usable = true;
    for (int number = 0; number < 1000; ++number) {
        if (stop())
            return false;
        const QString digits = QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
        const QString text = prefix + digits + suffix;
        const QGlyphRun laid = layOut(text, font, device);
        if (!setText(text) || laid.rawFont() != run.rawFont() || laid.glyphIndexes() != glyphs)
            return false;
        const QVector<QPointF> laidPositions = laid.positions();
        if (laidPositions.size() != positions.size())
            return false;
        for (int i = 0; i < positions.size(); ++i)
            if (laidPositions[i] - laidPositions[0] != positions[i])
                return false;
    }
    return true;
}

// A glyph run would end its underline where the last glyph's own metrics say,
// which some fonts round otherwise than the advances drawText adds up; so the
// underline is drawn here, placed and sized as drawText places it.
void NumberGlyphs::placeUnderline(const QFont &font, QPaintDevice *device)
{
    underline = font.underline();
    const QFontMetricsF metrics(font, device);
    const qreal position = metrics.underlinePos();
    underlineOffset = std::ceil(position) + 0.5;
    if (position <= metrics.descent())
        underlineOffset = std::min(underlineOffset, metrics.descent() - 0.5);
    underlineThickness = metrics.lineWidth();
}

// Draws every pair of neighbouring digits, and every digit alone, both ways
// on a recording device of the same resolution and compares the outlines and
// lines that come out: that catches whatever the layout alone does not show,
// such as an underline whose length follows other metrics than the advances.
bool NumberGlyphs::drawsAsDrawText(const QFont &font, QPaintDevice *device)
{
    usable = true;
    QStringList texts = {prefix + everyDigitSequence(2) + suffix};
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        texts.append(prefix + QChar(digit) + suffix);
    for (const QString &text : texts)
        if (!drawsAsDrawText(text, font, device))
            return false;
    return true;
}

bool NumberGlyphs::drawsAsDrawText(const QString &digits, const QFont &font, QPaintDevice *device)
{
    const QPointF origin(3, 2 * font.pointSizeF() + 7);
    if (!setText(digits))
        return false;

    RecordingDevice byText(device);
    QPainter painter(&byText);
    painter.setFont(font);
    painter.drawText(origin, digits);
    painter.end();

    RecordingDevice byGlyphs(device);
    painter.begin(&byGlyphs);
    painter.setFont(font);
    draw(painter, origin);
    painter.end();

    const DrawingRecorder &text = byText.drawing();
    const DrawingRecorder &glyphRun = byGlyphs.drawing();
    return !text.shapes.isEmpty() && text.shapes == glyphRun.shapes &&
           text.styles == glyphRun.styles;
}

bool NumberGlyphs::setText(const QString &text)
{
    const int count = text.size() - prefix.size() - suffix.size();
    if (!usable || count < 1)
        return false;
    const QChar *digits = text.constData() + prefix.size();
    for (int i = 0; i < count; ++i)
        if (uint(digits[i].unicode()) - u'0' > 9)
            return false;
    if (!text.startsWith(prefix) || !text.endsWith(suffix))
        return false;
    const uint first = uint(digits[0].unicode()) - u'0';
    const uint last = uint(digits[count - 1].unicode()) - u'0';
    const Affix &before = prefixBefore[first];
    const Affix &after = suffixAfter[last];
    glyphs.resize(before.glyphs.size() + count + after.glyphs.size());
    positions.resize(glyphs.size());
    int glyph = 0;
    for (int i = 0; i < before.glyphs.size(); ++i, ++glyph) {
        glyphs[glyph] = before.glyphs[i];
        positions[glyph] = QPointF(before.x[i], 0);
    }
    qreal x = before.width;
    for (int i = 0; i < count; ++i, ++glyph) {
        const uint digit = uint(digits[i].unicode()) - u'0';
        glyphs[glyph] = digitGlyph[digit];
        positions[glyph] = QPointF(x, 0);
        x += i + 1 < count ? digitAdvance[digit][uint(digits[i + 1].unicode()) - u'0']
                           : advanceBeforeSuffix[digit];
    }
    for (int i = 0; i < after.glyphs.size(); ++i, ++glyph) {
        glyphs[glyph] = after.glyphs[i];
        positions[glyph] = QPointF(x + after.x[i], 0);
    }
    textWidth = x + after.width;
    run.setRawData(glyphs.constData(), positions.constData(), glyphs.size());
    return true;
}

void NumberGlyphs::draw(QPainter &painter, const QPointF &origin) const
{
    painter.drawGlyphRun(origin, run);
    if (underline)
        drawUnderline(painter, origin);
}

void NumberGlyphs::drawUnderline(QPainter &painter, const QPointF &origin) const
{
    const QPen textPen = painter.pen();
    const QBrush textBrush = painter.brush();
    QPen pen = textPen;
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(underlineThickness);
    pen.setCapStyle(Qt::FlatCap);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    const qreal y = origin.y() + underlineOffset;
    painter.drawLine(QLineF(std::floor(origin.x()), y, std::floor(origin.x() + textWidth), y));
    painter.setPen(textPen);
    painter.setBrush(textBrush);
}
