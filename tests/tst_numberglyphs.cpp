#include "fontsetup.h"
#include "numberglyphs.h"
#include "numberglyphsrules.h"
#include "pdfreader.h"
#include "printjob.h"
#include "sheetpainter.h"
#include "testpdfprinter.h"
#include "workdir.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QtEndian>

namespace {

struct FontCase
{
    QString family;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QFont font() const { return numberFont(family, 14, bold, italic, underline); }
};

const QStringList numberTexts = {
    QStringLiteral("0123456789"),           QStringLiteral("7"),    QStringLiteral("1000001"),
    QStringLiteral("18446744073709551615"), QStringLiteral("4711"), QStringLiteral("1111")};
const int angles[] = {0, 45, 90, 180, 270};

// Prints the texts at every angle onto one PDF page, the way the print run
// does: unturned copies straight at their anchor, turned ones through the
// painter's transform. With glyph runs it draws through NumberGlyphs wherever
// that takes the text.
void printNumbers(const QString &path, const QFont &font, const QStringList &texts, bool glyphRuns,
                  const QString &prefix = QString(), const QString &suffix = QString())
{
    TestPdfPrinter printer(path);
    QPainter painter(&printer);
    painter.setFont(font);
    NumberGlyphs glyphs(font, &printer, {}, prefix, suffix);
    auto draw = [&](const QPoint &origin, const QString &text) {
        if (glyphRuns && glyphs.setText(text))
            glyphs.draw(painter, origin);
        else
            painter.drawText(origin, text);
    };
    int column = 0;
    for (const int angle : angles) {
        int row = 0;
        for (const QString &text : texts) {
            const QPoint anchor(120 + 150 * column, 300 + 110 * row++);
            if (angle == 0) {
                draw(anchor, text);
                continue;
            }
            painter.translate(anchor);
            painter.rotate(-angle);
            draw(QPoint(0, 0), text);
            painter.resetTransform();
        }
        ++column;
    }
}

qreal laidOutWidth(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.horizontalAdvance();
}

// Whether some pair of digits is laid out closer or wider than its two digits
// alone.
bool kernsSomeDigits(const QFont &font, QPaintDevice *device)
{
    for (char16_t first = u'0'; first <= u'9'; ++first)
        for (char16_t second = u'0'; second <= u'9'; ++second) {
            const QString pair = QString(QChar(first)) + QChar(second);
            if (laidOutWidth(pair, font, device) !=
                laidOutWidth(pair.left(1), font, device) + laidOutWidth(pair.mid(1), font, device))
                return true;
        }
    return false;
}

enum class Reading
{
    EveryCharacter,
    AsDrawText
};

// Prints the texts through glyph runs and through drawText: both pages must
// give the same words at the same places and the same ink. With
// Reading::EveryCharacter, every character of the texts must also be read
// back, which a font that joins digits into one glyph does not allow.
void verifySamePages(const QFont &font, const QStringList &texts,
                     Reading reading = Reading::EveryCharacter, const QString &prefix = QString(),
                     const QString &suffix = QString())
{
    WorkDir dir;
    const QString byText = dir.file(QStringLiteral("text.pdf"));
    const QString byGlyphs = dir.file(QStringLiteral("glyphs.pdf"));
    printNumbers(byText, font, texts, false, prefix, suffix);
    printNumbers(byGlyphs, font, texts, true, prefix, suffix);

    const QList<pdf::Page> textPages = pdf::readPages(byText);
    const QList<pdf::Page> glyphPages = pdf::readPages(byGlyphs);
    QCOMPARE(textPages.size(), 1);
    QCOMPARE(glyphPages.size(), 1);
    const QList<pdf::Word> &expected = textPages.first().words;
    const QList<pdf::Word> &found = glyphPages.first().words;
    QVERIFY(!expected.isEmpty());
    QCOMPARE(found.size(), expected.size());
    int characters = 0;
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(found[i].text, expected[i].text);
        QCOMPARE(found[i].box, expected[i].box);
        characters += found[i].text.size();
    }
    // A turned number may be read as several words, but every digit is there.
    if (reading == Reading::EveryCharacter)
        QCOMPARE(characters, texts.join(QString()).size() * int(std::size(angles)));

    const QImage textImage = pdf::renderPage(byText, 0, 150);
    const QImage glyphImage = pdf::renderPage(byGlyphs, 0, 150);
    QVERIFY(!pdf::inkPoints(textImage).isEmpty());
    QVERIFY(textImage == glyphImage);
}

// The glyphs and their places as drawText lays the text out.
QPair<QVector<quint32>, QVector<QPointF>> laidOutGlyphs(const QString &text, const QFont &font,
                                                        QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QPair<QVector<quint32>, QVector<QPointF>> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        glyphs.first += run.glyphIndexes();
        glyphs.second += run.positions();
    }
    return glyphs;
}

// The cases of tests/data/digitrulefonts.txt, one a line, in columns.
QList<QStringList> digitRuleCases()
{
    QFile file(QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/digitrulefonts.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QStringList> cases;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList columns = line.split(QLatin1Char('|'));
        for (QString &column : columns)
            column = column.trimmed();
        cases.append(columns);
    }
    return cases;
}

// The font with the length of the table `tag` in its table directory set to
// `length`: the table then ends early, as in a damaged file.
QByteArray withTableCut(QByteArray font, const QByteArray &tag, quint32 length)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const int entry = 12 + 16 * i;
        if (font.mid(entry, 4) == tag)
            qToBigEndian<quint32>(length, font.data() + entry + 12);
    }
    return font;
}

quint32 tableLength(const QByteArray &font, const QByteArray &tag)
{
    return quint32(QRawFont(font, 14).fontTable(tag).size());
}

} // namespace

Q_DECLARE_METATYPE(FontCase)

class TestNumberGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void samePagesAsDrawText_data();
    void samePagesAsDrawText();
    void digitRulesOfAnyReach_data();
    void digitRulesOfAnyReach();
    void damagedTablesAreNotProven_data();
    void damagedTablesAreNotProven();
    void fontWithoutDigitsFallsBack();
    void onlyDigitTextsTakeTheGlyphRun();
    void prefixAndSuffixInTheGlyphRun_data();
    void prefixAndSuffixInTheGlyphRun();
#ifndef Q_OS_WIN // the fonts are made by the build machine's python, which Wine cannot start
    void hostileTables_data();
    void hostileTables();
    void stopWhileTheTablesAreRead();

private:
    QString hostileFont(const QString &family);
    QTemporaryDir hostileFonts;
#endif
};

void TestNumberGlyphs::samePagesAsDrawText_data()
{
    QTest::addColumn<FontCase>("fontCase");
    QTest::addColumn<bool>("kerns");
    const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("Nimbus Roman"),
                                  QStringLiteral("Nimbus Sans Narrow")};
    for (const QString &family : families) {
        QTest::addRow("%s", qPrintable(family)) << FontCase{family} << false;
        QTest::addRow("%s bold", qPrintable(family)) << FontCase{family, true} << false;
        QTest::addRow("%s italic", qPrintable(family)) << FontCase{family, false, true} << false;
        QTest::addRow("%s underline", qPrintable(family))
            << FontCase{family, false, false, true} << false;
        QTest::addRow("%s bold italic underline", qPrintable(family))
            << FontCase{family, true, true, true} << false;
    }
    QTest::addRow("DejaVu Sans Condensed bold underline")
        << FontCase{QStringLiteral("DejaVu Sans Condensed"), true, false, true} << false;
    // Alternates of its digits in "aalt" and "ssty", which only run on request.
    QTest::addRow("DejaVu Math TeX Gyre")
        << FontCase{QStringLiteral("DejaVu Math TeX Gyre")} << false;
    // Digits that kern in pairs ("11"), as the default number font on Linux.
    QTest::addRow("Liberation Serif, kerned")
        << FontCase{QStringLiteral("Liberation Serif")} << true;
    QTest::addRow("Liberation Sans Narrow bold underline, kerned")
        << FontCase{QStringLiteral("Liberation Sans Narrow"), true, false, true} << true;
    QTest::addRow("Liberation Sans Narrow italic, kerned")
        << FontCase{QStringLiteral("Liberation Sans Narrow"), false, true} << true;
}

// The same numbers printed through glyph runs and through drawText must give
// the same words at the same places and the same ink.
void TestNumberGlyphs::samePagesAsDrawText()
{
    QFETCH(FontCase, fontCase);
    QFETCH(bool, kerns);
    const QFont font = fontCase.font();
    QVERIFY2(QFontInfo(font).family().startsWith(fontCase.family),
             qPrintable(QFontInfo(font).family()));
    QPrinter printer(QPrinter::ScreenResolution);
    QCOMPARE(kernsSomeDigits(font, &printer), kerns);
    QVERIFY2(NumberGlyphs(font, &printer).isUsable(), "the font took the drawText way");
    verifySamePages(font, numberTexts);
}

void TestNumberGlyphs::digitRulesOfAnyReach_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("changed"); // a text whose layout the rule changes
    QTest::addColumn<bool>("glyphRuns");
    const QList<QStringList> cases = digitRuleCases();
    QVERIFY(!cases.isEmpty());
    for (const QStringList &columns : cases) {
        QCOMPARE(columns.size(), 6);
        QTest::addRow("%s", qPrintable(columns[0]))
            << columns[1] << columns[4] << (columns[5] == QLatin1String("yes"));
    }
}

// Copies of DejaVu Sans with one rule more, which looks at a stretch of the
// text of some length: whatever the length, numbers come out as drawText
// prints them.
void TestNumberGlyphs::digitRulesOfAnyReach()
{
    QFETCH(QString, family);
    QFETCH(QString, changed);
    QFETCH(bool, glyphRuns);
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(DIGIT_RULE_FONTS "/") + family +
                                              QStringLiteral(".ttf")) >= 0);
    const QFont font = numberFont(family, 14, false, false, false);
    QCOMPARE(QFontInfo(font).family(), family);
    QPrinter printer(QPrinter::ScreenResolution);
    const QFont original = numberFont(QStringLiteral("DejaVu Sans"), 14, false, false, false);
    QVERIFY2(laidOutGlyphs(changed, font, &printer) != laidOutGlyphs(changed, original, &printer),
             "the rule does not work in drawText");

    verifySamePages(font, QStringList{changed} + numberTexts, Reading::AsDrawText);
    QCOMPARE(NumberGlyphs(font, &printer).isUsable(), glyphRuns);
}

void TestNumberGlyphs::damagedTablesAreNotProven_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("kept"); // bytes of it left, or -1 for all
    QTest::addColumn<bool>("proven");
    QTest::addRow("whole") << QByteArray("GSUB") << -1 << true;
    QTest::addRow("GSUB cut") << QByteArray("GSUB") << 1000 << false;
    QTest::addRow("GPOS cut") << QByteArray("GPOS") << 1000 << false;
    QTest::addRow("GDEF cut") << QByteArray("GDEF") << 20 << false;
    QTest::addRow("kern cut") << QByteArray("kern") << 6 << false;
}

// A table that ends before its offsets do is read no further and proves
// nothing.
void TestNumberGlyphs::damagedTablesAreNotProven()
{
    QFETCH(QByteArray, table);
    QFETCH(int, kept);
    QFETCH(bool, proven);
    QFile file(QStringLiteral(DEJAVU_SANS_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    const quint32 length = kept < 0 ? tableLength(font, table) : quint32(kept);
    QVERIFY(length > 0 && length <= tableLength(font, table));
    const QByteArray damaged = withTableCut(font, table, length);
    QCOMPARE(tableLength(damaged, table), length);
    QCOMPARE(digitRulesAreLocal(QRawFont(damaged, 14)), proven);
}

// Drawn as a glyph run, a digit missing from the font would be a missing
// glyph; drawText takes it from a fallback font.
void TestNumberGlyphs::fontWithoutDigitsFallsBack()
{
    const QFont font = FontCase{QStringLiteral("Droid Sans Fallback")}.font();
    QVERIFY2(QFontInfo(font).family().startsWith(QStringLiteral("Droid Sans Fallback")),
             qPrintable(QFontInfo(font).family()));
    QPrinter printer(QPrinter::ScreenResolution);
    QVERIFY(!QRawFont::fromFont(QFont(font, &printer)).supportsCharacter(QChar(u'5')));

    NumberGlyphs glyphs(font, &printer);
    QVERIFY(!glyphs.isUsable());
    QVERIFY(!glyphs.setText(QStringLiteral("1234567890")));
}

void TestNumberGlyphs::onlyDigitTextsTakeTheGlyphRun()
{
    QPrinter printer(QPrinter::ScreenResolution);
    NumberGlyphs glyphs(QFont(QStringLiteral("DejaVu Sans"), 14), &printer);
    QVERIFY(glyphs.isUsable());
    QVERIFY(glyphs.setText(QStringLiteral("0042")));
    QVERIFY(!glyphs.setText(QString()));
    QVERIFY(!glyphs.setText(QStringLiteral("12a")));
    QVERIFY(!glyphs.setText(QStringLiteral("-1")));
    QVERIFY(!glyphs.setText(QStringLiteral("١٢"))); // Arabic-Indic digits
}

void TestNumberGlyphs::prefixAndSuffixInTheGlyphRun_data()
{
    QTest::addColumn<FontCase>("fontCase");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("usable");
    QVERIFY(QFontDatabase::addApplicationFont(
                QStringLiteral(DIGIT_RULE_FONTS "/Artnum Rule Letter Four.ttf")) >= 0);
    const FontCase dejaVu{QStringLiteral("DejaVu Sans")};
    const FontCase kerned{QStringLiteral("Liberation Serif"), false, false, true};
    QTest::addRow("prefix") << dejaVu << QStringLiteral("№ ") << QString() << true;
    QTest::addRow("suffix") << dejaVu << QString() << QStringLiteral(" шт.") << true;
    QTest::addRow("both, underlined, kerned")
        << kerned << QStringLiteral("Серия АВ-") << QStringLiteral("/Т1") << true;
    const FontCase boldItalic{QStringLiteral("DejaVu Serif"), true, true};
    QTest::addRow("bold italic") << boldItalic << QStringLiteral("Т") << QStringLiteral("Д")
                                 << true;
    // Cyrillic before the digits, Latin after: Qt shapes the label in two
    // parts, which the glyph run does not follow.
    QTest::addRow("two scripts around the digits")
        << boldItalic << QStringLiteral("Т") << QStringLiteral("Y") << false;
    // A rule that starts on the prefix and looks further into the digits.
    QTest::addRow("prefix before a rule's 4 digits")
        << FontCase{QStringLiteral("Artnum Rule Letter Four")} << QStringLiteral("a") << QString()
        << false;
    // A character the font lacks comes from a fallback font, through drawText.
    QTest::addRow("prefix from a fallback font")
        << dejaVu << QStringLiteral("票") << QString() << false;
}

// The label's prefix and suffix go through the digits' glyph run, drawn as
// drawText draws the whole label.
void TestNumberGlyphs::prefixAndSuffixInTheGlyphRun()
{
    QFETCH(FontCase, fontCase);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(bool, usable);
    const QFont font = fontCase.font();
    QPrinter printer(QPrinter::ScreenResolution);
    NumberGlyphs glyphs(font, &printer, {}, prefix, suffix);
    QCOMPARE(glyphs.isUsable(), usable);
    QStringList texts;
    for (const QString &number : numberTexts + QStringList{QStringLiteral("1234")})
        texts << prefix + number + suffix;
    QCOMPARE(glyphs.setText(texts.first()), usable);
    QVERIFY(!glyphs.setText(numberTexts.first()) || (prefix.isEmpty() && suffix.isEmpty()));
    QVERIFY(!glyphs.setText(prefix + suffix));
    QVERIFY(!glyphs.setText(prefix + QStringLiteral("12a") + suffix));
    verifySamePages(font, texts, Reading::AsDrawText, prefix, suffix);
}

#ifndef Q_OS_WIN
// A copy of DejaVu Sans with a hostile GSUB (tests/support/hostilefont.py),
// made on first use.
QString TestNumberGlyphs::hostileFont(const QString &family)
{
    const QString file = hostileFonts.filePath(family + QStringLiteral(".ttf"));
    if (!QFile::exists(file)) {
        const QString failure = makeHostileFonts(hostileFonts.path());
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
    }
    return file;
}

void TestNumberGlyphs::hostileTables_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("glyphRuns");
    // Read, these would take minutes; a lookup no feature reaches is not read.
    QTest::addRow("a chain of substitutions that no feature lists")
        << "Artnum Hostile Chain" << true;
    QTest::addRow("4 million subtables that no feature lists") << "Artnum Hostile Wide" << true;
    // Reached: more to read than a check may, so unproven.
    QTest::addRow("the chain in calt") << "Artnum Hostile Chain Calt" << false;
    QTest::addRow("4 million subtables in calt") << "Artnum Hostile Wide Calt" << false;
    QTest::addRow("an extension lookup that calls itself and the chain")
        << "Artnum Hostile Cycle" << false;
}

// Substitution tables made to hold a reader up: the check of the digit rules
// reads what a feature can reach, and no more than a bounded amount of it.
// (That the same fonts print quickly and as drawText draws is tst_batchprocess'.)
void TestNumberGlyphs::hostileTables()
{
    QFETCH(QString, family);
    QFETCH(bool, glyphRuns);
    QVERIFY(QFontDatabase::addApplicationFont(hostileFont(family)) >= 0);
    const QFont font = numberFont(family, 14, false, false, false);
    QCOMPARE(QFontInfo(font).family(), family);
    QPrinter printer(QPrinter::ScreenResolution);
    const NumberGlyphs glyphs(font, &printer);
    QCOMPARE(glyphs.isUsable(), glyphRuns);
    QVERIFY(!glyphs.wasStopped());
}

// A stop asked for while the tables are read ends the check at the next ask,
// unproven, and the check asks all along a long read.
void TestNumberGlyphs::stopWhileTheTablesAreRead()
{
    const QString family = QStringLiteral("Artnum Hostile Wide Calt");
    const QRawFont font(hostileFont(family), 14);
    QVERIFY(font.isValid());
    int asked = 0;
    const auto stopNow = [&] {
        ++asked;
        return true;
    };
    QVERIFY(!digitRulesAreLocal(font, stopNow));
    QCOMPARE(asked, 1);

    asked = 0;
    const auto goOn = [&] {
        ++asked;
        return false;
    };
    QVERIFY(!digitRulesAreLocal(font, goOn));
    QVERIFY2(asked > 10, qPrintable(QString::number(asked)));

    // Stopped, the font is not usable, and says why.
    QVERIFY(QFontDatabase::addApplicationFont(hostileFont(family)) >= 0);
    QPrinter printer(QPrinter::ScreenResolution);
    const NumberGlyphs glyphs(numberFont(family, 14, false, false, false), &printer, stopNow);
    QVERIFY(glyphs.wasStopped());
    QVERIFY(!glyphs.isUsable());

    // So is a sheet painter that checks the font before its first sheet: the
    // sheet is given up.
    PrintJob job;
    job.start = 1;
    job.grid = {2, 2, 1};
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 40, 0}};
    job.font = numberFont(family, 14, false, false, false);
    WorkDir dir;
    TestPdfPrinter pdf(dir.file(QStringLiteral("stopped.pdf")));
    QPainter painter(&pdf);
    SheetPainter sheets(job);
    sheets.preparePainter(painter);
    QVERIFY(!sheets.paintSheet(painter, 1, stopNow));
}
#endif

QTEST_MAIN(TestNumberGlyphs)
#include "tst_numberglyphs.moc"
