// The program on real X displays of 96, 144 and 192 dpi (the xcb platform,
// as users run it), or on Windows at those densities of Windows' own setting:
// the window scales with the density, every text of the fixed forms fits its
// widget, and the printed output does not depend on the display at all. Each
// case runs desktopprobe at the density it is about.

#include "pdfreader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// One platform set-up for a child process: the density of its display and
// the variables it adds to the environment. The variables that change
// densities are cleared first, so the case is only what the row says.
struct Setup
{
    int dpi = 96;
    QMap<QString, QString> environment;
};

const QStringList densityVariables = {QStringLiteral("QT_FONT_DPI"),
                                      QStringLiteral("QT_SCALE_FACTOR"),
                                      QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                                      QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"),
                                      QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"),
                                      QStringLiteral("QT_DEVICE_PIXEL_RATIO"),
                                      QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY")};

// The X displays started for the tests (scripts/xvfb.sh), by density:
// ARTNUM_TEST_DISPLAYS="96=:5 144=:6 192=:7".
QString displayAt(int dpi)
{
    const QStringList entries =
        qEnvironmentVariable("ARTNUM_TEST_DISPLAYS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString prefix = QString::number(dpi) + QLatin1Char('=');
    for (const QString &entry : entries)
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return QString();
}

#ifdef Q_OS_WIN
// Windows has one density for the whole desktop, which every program reads as
// it starts (Wine keeps it where Windows does).
void setWindowsDensity(int dpi)
{
    QSettings desktop(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"),
                      QSettings::NativeFormat);
    desktop.setValue(QStringLiteral("LogPixels"), dpi);
}

Setup onDisplay(int dpi)
{
    return {dpi, {}};
}

const char *const platformName = "Windows";
const QString probeFile = QStringLiteral(ARTNUM_BINARY_DIR "/tests/desktopprobe.exe");
#else
Setup onDisplay(int dpi)
{
    return {dpi,
            {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
             {QStringLiteral("DISPLAY"), displayAt(dpi)}}};
}

const char *const platformName = "xcb";
const QString probeFile = QStringLiteral(ARTNUM_BINARY_DIR "/tests/desktopprobe");
#endif

struct ProbeRun
{
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

ProbeRun runProbe(const Setup &setup, const QStringList &arguments, const QString &workDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : densityVariables)
        environment.remove(variable);
    for (auto it = setup.environment.begin(); it != setup.environment.end(); ++it)
        environment.insert(it.key(), it.value());
#ifdef Q_OS_WIN
    setWindowsDensity(setup.dpi);
#endif
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(workDir);
    probe.start(probeFile, arguments);
    ProbeRun run;
    run.finished = probe.waitForFinished(-1);
    run.exitCode = probe.exitCode();
    // Windows ends the probe's lines with \r\n.
    run.lines = QString::fromUtf8(probe.readAllStandardOutput())
                    .remove(QLatin1Char('\r'))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

struct Placed
{
    QString text;
    QRectF box;
};

// Every word of the one-page PDF at `path`, in a fixed order.
QList<Placed> printedWords(const QString &path)
{
    QList<Placed> words;
    const QList<pdf::Page> pages = pdf::readPages(path);
    if (pages.size() != 1)
        return words;
    for (const pdf::Word &word : pages.first().words)
        words.append({word.text, word.box});
    std::sort(words.begin(), words.end(), [](const Placed &a, const Placed &b) {
        return std::make_tuple(a.text, a.box.top(), a.box.left()) <
               std::make_tuple(b.text, b.box.top(), b.box.left());
    });
    return words;
}

QString describe(const QList<Placed> &words)
{
    QStringList parts;
    for (const Placed &word : words)
        parts << QStringLiteral("%1@%2,%3")
                     .arg(word.text)
                     .arg(word.box.left(), 0, 'f', 2)
                     .arg(word.box.top(), 0, 'f', 2);
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowScalesAndTextsFit_data();
    void windowScalesAndTextsFit();
    void fitCheckFindsTheCutTexts();
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void printedPlacesIndependentOfDisplay_data();
    void printedPlacesIndependentOfDisplay();

private:
    QList<Placed> printedOnReferenceDisplay;
};

void TestDesktop::initTestCase()
{
#ifndef Q_OS_WIN
    for (int dpi : {96, 144, 192})
        if (displayAt(dpi).isEmpty())
            QFAIL(qPrintable(QStringLiteral("no X display at %1 dpi in ARTNUM_TEST_DISPLAYS: run "
                                            "through ctest or ./test, which start them")
                                 .arg(dpi)));
#endif

    // The job as a 96-dpi display prints it. At 96 device units per inch,
    // position 1 (1.5 cm × 37.8 = 57 units across) begins 42.75 pt from the left.
    QTemporaryDir workDir;
    const ProbeRun run = runProbe(onDisplay(96), {QStringLiteral("print")}, workDir.path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    printedOnReferenceDisplay = printedWords(workDir.filePath(QStringLiteral("print.pdf")));
    const QList<Placed> &words = printedOnReferenceDisplay;
    QCOMPARE(words.size(), 8); // 2 × 2 tickets, two numbers each
    QCOMPARE(words.first().text, QStringLiteral("100001"));
    QVERIFY2(qAbs(words.first().box.left() - 42.75) < 1.0, qPrintable(describe(words)));
}

void TestDesktop::cleanupTestCase()
{
#ifdef Q_OS_WIN
    setWindowsDensity(96);
#endif
}

void TestDesktop::windowScalesAndTextsFit_data()
{
    QTest::addColumn<int>("dpi");
    for (int dpi : {96, 144, 192})
        QTest::addRow("%d dpi", dpi) << dpi;
}

// The fixed rectangles are logical pixels: the whole window grows with the
// density (pass-through factors 1, 1.5 and 2) and stays 565 × 510 of them.
void TestDesktop::windowScalesAndTextsFit()
{
    QFETCH(int, dpi);
    QTemporaryDir workDir;
    const ProbeRun run = runProbe(onDisplay(dpi), {QStringLiteral("fit")}, workDir.path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY(!run.lines.isEmpty());

    static const QRegularExpression summary(
        QStringLiteral("^scale ([0-9.]+) size (\\d+)x(\\d+) logical-dpi ([0-9.]+)$"));
    const QRegularExpressionMatch window = summary.match(run.lines.first());
    QVERIFY2(window.hasMatch(), qPrintable(run.lines.first()));
    QCOMPARE(window.captured(1).toDouble(), dpi / 96.0);
    QCOMPARE(window.captured(2).toInt(), 565);
    QCOMPARE(window.captured(3).toInt(), 510);
    QCOMPARE(window.captured(4).toDouble(), 96.0);

    const QStringList shortfalls = run.lines.mid(1);
    QVERIFY2(shortfalls.isEmpty(), qPrintable(QLatin1Char('\n') + shortfalls.join('\n')));
}

void TestDesktop::everyWindowFitsTheScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("screen");
    QTest::addRow("1366 × 768 at 96 dpi") << 96 << QSize(1366, 768);
    QTest::addRow("1920 × 1080 at 144 dpi") << 144 << QSize(1920, 1080);
}

// Every window the operator opens fits the screens of the shop's machines,
// with room left for a title bar and a task bar (70 pixels at 96 dpi).
void TestDesktop::everyWindowFitsTheScreen()
{
    QFETCH(int, dpi);
    QFETCH(QSize, screen);
    QTemporaryDir workDir;
    const ProbeRun run = runProbe(onDisplay(dpi), {QStringLiteral("sizes")}, workDir.path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const int bars = 70 * dpi / 96;
    static const QRegularExpression size(QStringLiteral("^size (\\S+) (\\d+) (\\d+)$"));
    QStringList windows;
    QStringList tooBig;
    for (const QString &line : run.lines) {
        const QRegularExpressionMatch match = size.match(line);
        if (!match.hasMatch())
            continue;
        windows << match.captured(1);
        if (match.captured(2).toInt() > screen.width() ||
            match.captured(3).toInt() + bars > screen.height())
            tooBig << line;
    }
    QCOMPARE(windows, (QStringList{"main", "run-settings", "calibration", "journal", "confirm",
                                   "preview", "reprint"}));
    QVERIFY2(tooBig.isEmpty(), qPrintable(tooBig.join(QStringLiteral("; "))));
}

// Debian's default sans at 9 points, the dialog font before the program chose
// its own, cuts these texts (on Windows too); the check must see them.
void TestDesktop::fitCheckFindsTheCutTexts()
{
    QTemporaryDir workDir;
    const ProbeRun run = runProbe(
        onDisplay(96), {QStringLiteral("fit"), QStringLiteral("DejaVu Sans"), QStringLiteral("9")},
        workDir.path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QString report = run.lines.join(QLatin1Char('\n'));
    for (const char *name :
         {"labSize needs", "labNumWidth needs", "sboxX2 needs", "chkUnderline needs"})
        QVERIFY2(report.contains(QLatin1String(name)), qPrintable(report));
}

void TestDesktop::printedPlacesIndependentOfDisplay_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addRow("%s, 144 dpi", platformName) << onDisplay(144);
    QTest::addRow("%s, 192 dpi", platformName) << onDisplay(192);
    Setup unscaled = onDisplay(144);
    unscaled.environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    QTest::addRow("%s, 144 dpi, scaling switched off by the user", platformName) << unscaled;
    Setup scaled = onDisplay(96);
    scaled.environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    QTest::addRow("%s, 96 dpi, scale factor 1.5 set by the user", platformName) << scaled;
#ifndef Q_OS_WIN
    // A static Windows Qt has no offscreen platform.
    QTest::addRow("offscreen, 144 dpi")
        << Setup{144,
                 {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                  {QStringLiteral("QT_FONT_DPI"), QStringLiteral("144")}}};
#endif
}

// The same one-page job, printed to PDF on another display than the 96-dpi
// one: every number at the same place.
void TestDesktop::printedPlacesIndependentOfDisplay()
{
    QFETCH(Setup, setup);
    const QList<Placed> &expected = printedOnReferenceDisplay;
    QTemporaryDir workDir;
    const ProbeRun run = runProbe(setup, {QStringLiteral("print")}, workDir.path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QList<Placed> printed = printedWords(workDir.filePath(QStringLiteral("print.pdf")));
    bool same = printed.size() == expected.size();
    for (int i = 0; same && i < printed.size(); ++i)
        same = printed[i].text == expected[i].text &&
               qAbs(printed[i].box.left() - expected[i].box.left()) < 0.01 &&
               qAbs(printed[i].box.top() - expected[i].box.top()) < 0.01;
    QVERIFY2(same, qPrintable(QStringLiteral("\nexpected %1\nprinted  %2")
                                  .arg(describe(expected), describe(printed))));
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
