#ifndef NUMBERGLYPHS_H
#define NUMBERGLYPHS_H

#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <functional>

class QFont;
class QPainter;
class QPaintDevice;

// Draws number texts, made of the digits 0 to 9 between a fixed prefix and
// suffix (both may be empty), as glyph runs. The
// glyphs and advances of the ten digits are looked up once, for the font as it
// is resolved on the device that is painted on; that spares the text layout
// that QPainter::drawText runs for every call, which a digit text does not
// need. Digits that kern in pairs keep their kerning. A font whose digits
// would come out any other way than through drawText (a digit taken from a
// fallback font, digits that join into ligatures or kern by more than their
// pair, a layout rule of the font that looks at more than a digit and the one
// after it, an underline placed otherwise) is not usable, and its numbers are
// drawn with drawText. So is a prefix or suffix that is not drawn as a glyph
// run of the digits' font the same whatever digit stands beside it.
class NumberGlyphs
{
public:
    // `stopRequested`, when given, is asked while the font's tables are read,
    // which a hostile font can make long.
    NumberGlyphs(const QFont &font, QPaintDevice *device,
                 const std::function<bool()> &stopRequested = {}, const QString &prefix = QString(),
                 const QString &suffix = QString());

    bool isUsable() const { return usable; }
    // Whether `stopRequested` said yes: then the font is not usable, unproven.
    bool wasStopped() const { return stopped; }

    // Makes `text` the text that draw() draws. Returns false when the font is
    // not usable or the text is not the prefix, one digit or more, and the
    // suffix: then the caller draws the text with drawText.
    bool setText(const QString &text);

    // Draws the text of the last successful setText() as
    // painter.drawText(origin, text) would, through the painter's transform,
    // with the painter's pen. The painter must be on a device of the same
    // resolution, with the font given to the constructor and a transparent
    // background.
    void draw(QPainter &painter, const QPointF &origin) const;

private:
    bool lookUpDigits(const QFont &font, QPaintDevice *device);
    bool lookUpLastAdvances(const QFont &font, QPaintDevice *device);
    bool lookUpAffixes(const QFont &font, QPaintDevice *device);
    bool affixesLaidOutAsDrawText(const QFont &font, QPaintDevice *device,
                                  const std::function<bool()> &stop);
    void placeUnderline(const QFont &font, QPaintDevice *device);
    bool drawsAsDrawText(const QFont &font, QPaintDevice *device);
    bool drawsAsDrawText(const QString &digits, const QFont &font, QPaintDevice *device);
    void drawUnderline(QPainter &painter, const QPointF &origin) const;

    bool usable = false;
    bool stopped = false;
    quint32 digitGlyph[10] = {};
    // The advance of a digit before each digit, and (at atEnd) at the end.
    static constexpr int atEnd = 10;
    qreal digitAdvance[10][11] = {};
    // The prefix's glyphs and places before each first digit, and where that
    // digit starts; the suffix's after each last digit, from where it starts,
    // with the advance of that digit before it and the suffix's own.
    QString prefix, suffix;
    struct Affix
    {
        QVector<quint32> glyphs;
        QVector<qreal> x;
        qreal width = 0;
    };
    Affix prefixBefore[10];
    Affix suffixAfter[10];
    qreal advanceBeforeSuffix[10] = {};
    bool underline = false;
    qreal underlineOffset = 0;
    qreal underlineThickness = 0;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    qreal textWidth = 0;
    QGlyphRun run;
};

#endif // NUMBERGLYPHS_H
