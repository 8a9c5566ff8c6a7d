// artnum-batch as a user runs it, its output read back from the PDF it
// wrote: in this process, through the run the program makes (runBatch), or
// as a separate process without a display where a test needs what only a
// process has (a signal, the locale, the font set-up, the console).

#include "artnum.h"
#include "batchrun.h"
#include "consolerun.h"
#include "eventwait.h"
#include "fontsetup.h"
#include "gridprofile.h"
#include "journal.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "printresolution.h"
#include "profileformat.h"
#include "profilejob.h"
#include "sheetcheck.h"
#include "workdir.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontComboBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <csignal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// QTest::addColumn and QFETCH keep a cell as a QVariant-style value, which needs the type known to
// Qt's meta-type system. runs_data() stores whole profiles in its "profile" column, so without
// this declaration that column would not compile. It stands outside the unnamed namespace because
// the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(ProfileSettings)

namespace {

// Joined from string literals at compile time, so the program started is the one in the build
// folder and not another found through PATH.
const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX);
// A relative name: it means a file in the current folder, which a child process inherits. That is
// how a profile written here is found by a batch run that is given no --profiles option.
const QString storeName = QStringLiteral("profiles.conf");

// What a test needs from a completed run. runBatch() fills it just when the process ended by
// itself; a crash or a failed start leaves the defaults below.
struct Finished
{
    // No test expects -1, so a run that crashed or never started cannot be taken for a success (0)
    // or a refusal (2).
    int exitCode = -1;
    QString errors; // stderr
};

// Started as from a console without a display: no X or Wayland display,
// no platform chosen, and an English locale, whose Qt messages the tests
// expect, unless `variables`, added to the environment, choose another.
// On Windows the run has a console of its own.
void startBatch(QProcess &process, const QStringList &arguments,
                const QProcessEnvironment &variables = QProcessEnvironment())
{
    // A copy of this process's environment, changed only for the child. The three display
    // variables are removed rather than emptied, so the child sees them as not set at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Set before the caller's variables go in, as a default they may replace.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Last, because a later insert wins over an earlier one: a caller passing LC_ALL=ru_RU.UTF-8
    // overrides the C.UTF-8 above. The default argument is an empty environment and changes
    // nothing.
    environment.insert(variables);
    process.setProcessEnvironment(environment);
    // Has to come before start(), since it prepares how the process is created.
    consolerun::ownConsole(process);
    process.start(batchProgram, arguments);
}

// Runs the batch printer in this process, as the program runs it, and
// catches its lines as it writes them.
Finished runInProcess(const QStringList &arguments,
                      const std::function<void()> &beforePrinting = {})
{
    Finished finished;
    BatchConsole console;
    console.out = [](const QString &) {};
    QString errors;
    console.err = [&errors](const QString &text) { errors += text; };
    finished.exitCode = runBatch(QStringList{batchProgram} + arguments, console, beforePrinting);
    // As the console shows it, where the tests compare what a user reads.
    finished.errors = consolerun::shown(errors);
    return finished;
}

// Runs the program itself: for what only a process has, its environment
// (the locale, the font set-up) and its console.
Finished runAsProcess(const QStringList &arguments, const QProcessEnvironment &variables)
{
    QProcess process;
    startBatch(process, arguments, variables);
    const bool finished = process.waitForFinished(-1);
    const QString errors = consolerun::text(process.readAllStandardError());
    if (!finished || process.exitStatus() != QProcess::NormalExit) {
        // Said, so that a failure shows whether the run crashed or could
        // not start.
        qWarning("artnum-batch %s: %s (exit code %#x); stderr: %s", qPrintable(arguments.join(' ')),
                 qPrintable(process.errorString()), unsigned(process.exitCode()),
                 qPrintable(errors));
        return {};
    }
    return {process.exitCode(), errors};
}

// Three objects of 4 × 2 cm across, two down, on two sheets; 40 units per
// centimetre, so an object is 160 × 80 units, and position 1 sits 0.5 cm in
// and 1.5 cm down.
ProfileSettings baseProfile()
{
    ProfileSettings s = gridProfile();
    s.fontIndex = int(proportionalFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
    s.positions[0] = {true, 0.5, 1.5, 0};
    return s;
}

// A font whose digits print as signs (fonts-urw-base35 brings two).
QString firstSymbolFont()
{
    // Takes the first match in list order. An empty string means that the machine has no such
    // font; badInput_data() turns that into a failure with a hint about the package, before a row
    // is built on it.
    for (const QString &family : proportionalFontFamilies())
        if (isSymbolFont(family))
            return family;
    return QString();
}

// Adds one profile to the store in the current folder, so several calls in a row build a file with
// several profiles. The QSettings object is local on purpose: its destructor writes the file, so
// the profile is on disk before a child process is started.
void writeProfile(const QString &name, const ProfileSettings &settings)
{
    QSettings store(storeName, QSettings::IniFormat);
    profileformat::write(store, name, settings);
}

// A missing or unreadable file gives the same empty array as an empty one. The tests compare the
// result with known, non-empty content, so either case fails the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The words of a page from the top row down, each row from the left.
QList<pdf::Word> inReadingOrder(QList<pdf::Word> words)
{
    // Rows are told apart by the bottom edge rounded to tens of points, then words go by their
    // left edge. In the base profile rows lie 80 units apart, which is 60 points, so they differ
    // by 6 steps. Rounding both sides to a whole step, rather than testing for "nearly equal",
    // keeps the order consistent, as std::sort requires.
    std::sort(words.begin(), words.end(), [](const pdf::Word &a, const pdf::Word &b) {
        const int rowA = qRound(a.box.bottom() / 10), rowB = qRound(b.box.bottom() / 10);
        return rowA != rowB ? rowA < rowB : a.box.left() < b.box.left();
    });
    return words;
}

// The dialog applies the profile and prints it to print.pdf, as a user does.
void printFromTheDialog(const QString &profile)
{
    // The answer is queued before the click further down: a modal question would hold mouseClick()
    // until somebody answers it.
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    ArtNum dialog;
    dialog.show();
    // A failed check in this helper returns from the helper alone, not from the test. Both callers
    // therefore look at QTest::currentTestFailed() straight after the call and stop there.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, eventWaitMs));
    // The slot is called by its name at run time. If it were renamed, this would still compile,
    // and invokeMethod would return false here.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SetProfile", Q_ARG(QString, profile)));
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnPrint"), Qt::LeftButton);
    // Exactly one question is expected on the way to the file. A second box, such as an error,
    // would fail the test here, before the PDF is compared.
    QCOMPARE(answerer.seen().size(), 1);
}

// Gives a page as one line, such as "1 3 5 2 4 6": the top row from the left, then the next row. A
// page without words gives an empty string, so a default page fetched from an unreadable PDF fails
// a comparison instead of crashing the test.
QString pageText(const pdf::Page &page)
{
    QStringList texts;
    for (const pdf::Word &word : inReadingOrder(page.words))
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

#ifndef Q_OS_WIN
// The fonts of a PDF as pdffonts lists them, without the subset prefix.
QStringList pdfFonts(const QString &path)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    // A failure is returned as a text in the list. It equals no font name, so the caller's
    // comparison fails and its output shows why.
    if (!pdffonts.waitForFinished(-1) || pdffonts.exitCode() != 0)
        return {QStringLiteral("pdffonts failed")};
    QStringList names;
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n');
    // The first two lines are the table's heading and the rule under it. In the others the name is
    // the first column; section() with -1 keeps what follows the last plus sign, so
    // "ABCDEF+LiberationSansNarrow-Bold" becomes "LiberationSansNarrow-Bold", and a name without a
    // plus sign stays whole.
    for (const QString &line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            names << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1);
    return names;
}
#endif

// Empty lines are dropped, the one after the final line break included, so the size of the list is
// the number of lines with text.
QStringList stderrLines(const QString &errors)
{
    return errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines before the one that tells how the run ended, which must be
// there and say it ended well.
QStringList linesBeforeDone(const QString &errors)
{
    // The last line is compared by its beginning alone, because what follows depends on the job.
    // If it is missing, a list with an explanatory line is returned: it matches no expected
    // progress, and last() on it remains valid.
    QStringList lines = stderrLines(errors);
    if (lines.isEmpty() || !lines.last().startsWith(consolerun::shown("artnum-batch: Готово: ")))
        return {QStringLiteral("(no line telling the end of the run)")};
    lines.removeLast();
    return lines;
}

// The folder's entries but the numbering journal, which records a job
// refused on the way as well.
QStringList entriesButJournal(const QString &folder)
{
    // Names come sorted, which is QDir's default, so two snapshots of an unchanged folder compare
    // equal. They hold names and not contents; a test that cares about contents reads the file as
    // well.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    entries.removeAll(QStringLiteral("journal.csv"));
    return entries;
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void orderOfTheProfile_data();
    void orderOfTheProfile();
    void raffleCutsIntoConsecutiveStacks();
    void samePagesAsTheDialog();
    void codeOfTheOptions();
    void cutMarksOutsideTheGrid_data();
    void cutMarksOutsideTheGrid();
    void badInput_data();
    void badInput();
    void stopSignal_data();
    void stopSignal();
    void profileFileStates_data();
    void profileFileStates();
    void checkedWhileAnotherPrinted_data();
    void checkedWhileAnotherPrinted();
    void sheetRange_data();
    void sheetRange();
    void outlineTestSheet();
    void continueFinishesAStoppedJob_data();
    void continueFinishesAStoppedJob();
    void descendingMirrorsTheAscendingJob_data();
    void descendingMirrorsTheAscendingJob();
#ifndef Q_OS_WIN // fontconfig set-ups (FONTCONFIG_FILE) are a Linux matter
    void fontKeptUnderOtherFontSetups();
#endif
    void qtMessagesInTheUsersLanguage();
#ifdef Q_OS_WIN // code pages are Windows'
    void consoleCodePage_data();
    void consoleCodePage();
#endif
};

void TestBatch::runs_data()
{
    QTest::addColumn<ProfileSettings>("profile");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("turnedQuarter");

    const ProfileSettings base = baseProfile();
    QTest::addRow("order left to right by default")
        << base << QStringList() << QStringList{"1 2 3 4 5 6", "7 8 9 10 11 12"} << false << false;
    QTest::addRow("order 1") << base << QStringList{"--order", "1"}
                             << QStringList{"1 3 5 2 4 6", "7 9 11 8 10 12"} << false << false;
    QTest::addRow("order 2") << base << QStringList{"--order", "2"}
                             << QStringList{"1 5 9 2 6 10", "3 7 11 4 8 12"} << false << false;
    QTest::addRow("start and sheets given")
        << base << QStringList{"--start", "41", "--sheets", "3"}
        << QStringList{"41 42 43 44 45 46", "47 48 49 50 51 52", "53 54 55 56 57 58"} << false
        << false;
    QTest::addRow("start of 99 zeros and 123, read whole")
        << base << QStringList{"--start", QString(99, QLatin1Char('0')) + "123", "--sheets", "1"}
        << QStringList{"123 124 125 126 127 128"} << false << false;
    QTest::addRow("start of 97 zeros and 123, read whole")
        << base << QStringList{"--start", QString(97, QLatin1Char('0')) + "123", "--sheets", "1"}
        << QStringList{"123 124 125 126 127 128"} << false << false;
    QTest::addRow("wrap at 2^64")
        << base << QStringList{"--start", "18446744073709551613", "--sheets", "1"}
        << QStringList{"18446744073709551613 18446744073709551614 18446744073709551615 0 1 2"}
        << false << false;

    ProfileSettings zeroFill = base;
    zeroFill.zeroFill = true;
    zeroFill.digits = 6;
    zeroFill.startNumber = QStringLiteral("99998");
    zeroFill.sheets = 1;
    QTest::addRow("zero fill") << zeroFill << QStringList()
                               << QStringList{"099998 099999 100000 100001 100002 100003"} << false
                               << false;

    ProfileSettings turned = base;
    turned.positions[0].rotation = 2; // 90 degrees
    turned.sheets = 1;
    QTest::addRow("rotation") << turned << QStringList{"--order", "1", "--start", "1000"}
                              << QStringList{"1000 1002 1004 1001 1003 1005"} << false << true;

    ProfileSettings landscape = base;
    landscape.orientation = profileformat::landscapeCaption();
    landscape.sheets = 1;
    QTest::addRow("landscape") << landscape << QStringList() << QStringList{"1 2 3 4 5 6"} << true
                               << false;

    // Cell k of sheet s carries 1 + k·2 + (s − 1): cut, each stack is a run.
    QTest::addRow("stack for cutting")
        << base << QStringList{"--order", "3"} << QStringList{"1 3 5 7 9 11", "2 4 6 8 10 12"}
        << false << false;
    ProfileSettings lifts = base;
    lifts.sheets = 3;
    QTest::addRow("stack for cutting, lifts of 2")
        << lifts << QStringList{"--order", "3", "--stack-sheets", "2"}
        << QStringList{"1 3 5 7 9 11", "2 4 6 8 10 12", "13 14 15 16 17 18"} << false << false;
    QTest::addRow("step 3, each sheet twice, the last sheet first")
        << base << QStringList{"--step", "3", "--sheet-copies", "2", "--last-sheet-first"}
        << QStringList{"19 22 25 28 31 34", "19 22 25 28 31 34", "1 4 7 10 13 16", "1 4 7 10 13 16"}
        << false << false;
    ProfileSettings labelled = base;
    labelled.sheets = 1;
    labelled.zeroFill = true;
    labelled.digits = 3;
    labelled.production.prefix = QStringLiteral("N-");
    QTest::addRow("prefix and suffix, zero fill on the digits")
        << labelled << QStringList{"--suffix", "/26"}
        << QStringList{"N-001/26 N-002/26 N-003/26 N-004/26 N-005/26 N-006/26"} << false << false;
    ProfileSettings checked = base;
    checked.sheets = 1;
    QTest::addRow("luhn check digit of the option")
        << checked << QStringList{"--check-digit", "luhn"} << QStringList{"18 26 34 42 59 67"}
        << false << false;
    checked.zeroFill = true;
    checked.digits = 3;
    checked.production.checkDigit = checkdigit::Method::Mod11;
    checked.production.suffix = QStringLiteral("/26");
    QTest::addRow("mod 11 of the profile, after the zero fill, before the suffix")
        << checked << QStringList()
        << QStringList{"0019/26 0027/26 0035/26 0043/26 0051/26 006X/26"} << false << false;
    QTest::addRow("none of the option over the profile's")
        << checked << QStringList{"--check-digit", "none"}
        << QStringList{"001/26 002/26 003/26 004/26 005/26 006/26"} << false << false;
}

void TestBatch::runs()
{
    QFETCH(ProfileSettings, profile);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, pages);
    QFETCH(bool, landscape);
    QFETCH(bool, turnedQuarter);
    WorkDir dir;
    writeProfile(QStringLiteral("Job"), profile);

    const Finished run =
        runInProcess(QStringList{"--profile", "Job", "--pdf", "out.pdf"} + arguments);
    QCOMPARE(run.exitCode, 0);
    // The progress counts sheets of the job, whatever the pages of a set.
    const int copies = arguments.contains("--sheet-copies")
                           ? arguments.at(arguments.indexOf("--sheet-copies") + 1).toInt()
                           : 1;
    const int sheets = int(pages.size()) / copies;
    QStringList progress;
    for (int sheet = 1; sheet <= sheets; ++sheet)
        progress << QStringLiteral("Лист %1 из %2").arg(sheet).arg(sheets);
    QCOMPARE(linesBeforeDone(run.errors), progress);

    const QList<pdf::Page> read = pdf::readPages(dir.file("out.pdf"));
    QCOMPARE(read.size(), pages.size());
    for (int i = 0; i < read.size(); ++i) {
        QCOMPARE(pageText(read[i]), pages[i]);
        QCOMPARE(read[i].size.width() > read[i].size.height(), landscape);
        for (const pdf::Word &word : read[i].words)
            if (word.text.size() >= 3) // a word of one or two digits may be taller than wide
                QCOMPARE(word.box.height() > word.box.width(), turnedQuarter);
    }
}

// The dialog applies the profile and prints to print.pdf; the batch printer
// prints the same profile: its order and every production setting.
void TestBatch::samePagesAsTheDialog()
{
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    profile.startNumber = QStringLiteral("18446744073709551610");
    profile.zeroFill = true;
    profile.digits = 3;
    profile.across = 4;
    profile.down = 5;
    profile.sizeX = 3.3;
    profile.sizeY = 2.6;
    profile.coefficientX = 37.8;
    profile.coefficientY = 38.5;
    profile.orientation = profileformat::landscapeCaption();
    profile.bold = true;
    profile.italic = true;
    profile.fontSize = 11;
    profile.color = QColor(0xc0, 0x10, 0x20);
    profile.positions[1] = {true, 2.1, 0.7, 3}; // 135 degrees
    profile.positions[2] = {true, 0.2, 2.4, 6}; // 270 degrees
    profile.sheets = 3;
    profile.order = 3;
    CodePositions codePositions;
    codePositions[1] = {codes::Symbology::Qr, 1.8, 2.4, 1.0, 90, QStringLiteral("{номер}")};
    profile.production.step = 7;
    profile.production.stackSheets = 2;
    profile.production.sheetCopies = 2;
    profile.production.reverseSheets = true;
    profile.production.prefix = QString::fromUtf8("№");
    profile.production.suffix = QStringLiteral("/26");
    profile.production.checkDigit = checkdigit::Method::Ean;
    profile.production.codes = codePositions;
    writeProfile(QString::fromUtf8("Билеты"), profile);

    printFromTheDialog(QString::fromUtf8("Билеты"));
    if (QTest::currentTestFailed())
        return;
    // The numbers the dialog printed, on purpose once more.
    const Finished run = runInProcess(
        {"--profile", QString::fromUtf8("Билеты"), "--pdf", "batch.pdf", "--allow-repeat"});
    QCOMPARE(run.exitCode, 0);

    const QList<pdf::Page> fromDialog = pdf::readPages(dir.file("print.pdf"));
    const QList<pdf::Page> fromBatch = pdf::readPages(dir.file("batch.pdf"));
    QCOMPARE(fromBatch.size(), 6); // three sheets, each twice
    QCOMPARE(fromDialog.size(), fromBatch.size());
    for (int i = 0; i < fromBatch.size(); ++i) {
        QCOMPARE(fromBatch[i].size, fromDialog[i].size);
        QVERIFY(fromBatch[i].words.size() >= 4 * 5 * 3); // turned copies may come in pieces
        QCOMPARE(fromBatch[i].words.size(), fromDialog[i].words.size());
        for (int w = 0; w < fromBatch[i].words.size(); ++w) {
            QCOMPARE(fromBatch[i].words[w].text, fromDialog[i].words[w].text);
            QCOMPARE(fromBatch[i].words[w].box, fromDialog[i].words[w].box);
        }
        QCOMPARE(pdf::renderPage(dir.file("batch.pdf"), i, 60),
                 pdf::renderPage(dir.file("print.pdf"), i, 60));
    }
}

// The code of the options in every object, read back by zbarimg: the
// number as printed beside it, check digit included.
void TestBatch::codeOfTheOptions()
{
#ifdef Q_OS_WIN
    QSKIP("zbarimg is a Linux program, which a test under Wine cannot start");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QFAIL("zbarimg (Debian zbar-tools) is not installed: the codes cannot be read back");
    WorkDir dir;
    writeProfile(QStringLiteral("Job"), baseProfile());
    const Finished run =
        runInProcess({"--profile", "Job", "--pdf", "out.pdf", "--code", "qr", "--code-at", "2,0.1",
                      "--code-size", "1,2", "--check-digit", "luhn"});
    QCOMPARE(run.exitCode, 0);
    const QList<pdf::Page> pages = pdf::readPages(dir.file("out.pdf"));
    QCOMPARE(pages.size(), 2);
    for (int page = 0; page < pages.size(); ++page) {
        QStringList printed;
        for (const pdf::Word &word : pages[page].words)
            printed << word.text;
        QCOMPARE(printed.size(), 6);
        QVERIFY(pdf::renderPage(dir.file("out.pdf"), page, 300).save(dir.file("page.png")));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {"--quiet", "--raw", dir.file("page.png")});
        QVERIFY(zbar.waitForFinished(60000));
        QStringList decoded =
            QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        printed.sort();
        QCOMPARE(decoded, printed);
    }
}

// Cut marks: 5 mm on the continuations of the grid's lines, 2 mm off the
// grid, where the paper leaves room: below and right of a grid that starts
// at the paper's corner. Read from the page rendered at one pixel a unit.
void TestBatch::cutMarksOutsideTheGrid_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addRow("asked") << true;
    QTest::addRow("off by default") << false;
}

void TestBatch::cutMarksOutsideTheGrid()
{
    QFETCH(bool, marks);
    WorkDir dir;
    writeProfile(QStringLiteral("Job"), baseProfile()); // 3 × 2 objects of 160 × 80 units
    QStringList arguments{"--profile", "Job", "--pdf", "out.pdf", "--sheets", "1"};
    if (marks)
        arguments << "--cut-marks";
    QCOMPARE(runInProcess(arguments).exitCode, 0);
    const QImage page = pdf::renderPage(dir.file("out.pdf"), 0, 96);
    const auto inkNear = [&page](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(page.pixel(x + dx, y + dy)) < 128)
                    return true;
        return false;
    };
    // Below the grid (its bottom at 160), on the lines between the columns
    // and at its right edge; right of the grid (its edge at 480), on the rows'.
    for (const int x : {160, 320, 480}) {
        QCOMPARE(inkNear(x, 178), marks);
        QVERIFY(!inkNear(x, 164)); // the gap
        QVERIFY(!inkNear(x, 194)); // beyond the mark's 5 mm
    }
    for (const int y : {80, 160}) {
        QCOMPARE(inkNear(498, y), marks);
        QVERIFY(!inkNear(484, y));
        QVERIFY(!inkNear(514, y));
    }
    QVERIFY(!inkNear(240, 178)); // not between the lines
}

void TestBatch::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList toFile{"--pdf", "out.pdf"};
    const auto commandLine = [](const QString &message) {
        return message + " Справка: artnum-batch --help.";
    };
    QTest::addRow("no profile") << toFile << commandLine("Не указан профиль: --profile ИМЯ.");
    QTest::addRow("unknown profile") << (QStringList{"--profile", "Nope"} + toFile)
                                     << "Профиля «Nope» нет в файле «profiles.conf».";
#ifndef Q_OS_WIN // the Windows store matches names without regard to case: "good" prints Good
    QTest::addRow("profile in other letter case") << (QStringList{"--profile", "good"} + toFile)
                                                  << "Профиля «good» нет в файле «profiles.conf».";
#endif
    QTest::addRow("no profile file")
        << (QStringList{"--profile", "Good", "--profiles", "none.conf"} + toFile)
        << "Файл профилей «none.conf» не найден или не читается.";
    QTest::addRow("profile file is a folder")
        << (QStringList{"--profile", "Good", "--profiles", "folder"} + toFile)
        << "Файл профилей «folder» не открыт: это папка, а не файл.";
#ifndef Q_OS_WIN // Windows has no FIFOs in its file system
    QTest::addRow("profile file is a FIFO")
        << (QStringList{"--profile", "Good", "--profiles", "fifo"} + toFile)
        << "Файл профилей «fifo» не открыт: это не обычный файл, а канал, сокет или устройство.";
#endif
    QTest::addRow("start with a letter")
        << (QStringList{"--profile", "Good", "--start", "12a"} + toFile)
        << "Начальный номер «12a» содержит недопустимые символы или больше 18446744073709551615.";
    QTest::addRow("start above 2^64-1")
        << (QStringList{"--profile", "Good", "--start", "18446744073709551616"} + toFile)
        << "Начальный номер «18446744073709551616» содержит недопустимые символы или больше "
           "18446744073709551615.";
    QTest::addRow("profile's own start")
        << (QStringList{"--profile", "BadStart"} + toFile)
        << "Начальный номер «7x» содержит недопустимые символы или больше 18446744073709551615.";
    QTest::addRow("order 4") << (QStringList{"--profile", "Good", "--order", "4"} + toFile)
                             << commandLine("Порядок должен быть одним из 0, 1, 2, 3, а не «4».");
    QTest::addRow("order -1") << (QStringList{"--profile", "Good", "--order", "-1"} + toFile)
                              << commandLine("Порядок должен быть одним из 0, 1, 2, 3, а не «-1».");
    QTest::addRow("step 0") << (QStringList{"--profile", "Good", "--step", "0"} + toFile)
                            << commandLine("Шаг должен быть от 1 до 1000000000, а не «0».");
    QTest::addRow("unknown code")
        << (QStringList{"--profile", "Good", "--code", "qr2"} + toFile)
        << commandLine("Вид кода должен быть одним из none, code128, qr, datamatrix, ean13, а не "
                       "«qr2».");
    QTest::addRow("code at one length")
        << (QStringList{"--profile", "Good", "--code-at", "3"} + toFile)
        << commandLine("Место кода должно быть вида X,Y в см от 0 до 99, а не «3».");
    QTest::addRow("code too fine for the printer")
        << (QStringList{"--profile", "Good", "--code", "qr", "--code-size", "0,3"} + toFile)
        << "Код 1 (QR): при размере 0,30 см штрих кода «1» тоньше 0,25 мм (0,143 мм), принтер "
           "его не пропечатает. Увеличьте размер кода. Ничего не напечатано.";
    QTest::addRow("code off its object")
        << (QStringList{"--profile", "Good", "--code", "qr", "--code-at", "3,0", "--code-size",
                        "1.5"} +
            toFile)
        << "Код 1 (QR) с полями тишины (2,07 × 2,07 см) на своём месте не помещается в объект "
           "4,00 × 2,00 см. Уменьшите код или сдвиньте его. Ничего не напечатано.";
    QTest::addRow("unknown check digit")
        << (QStringList{"--profile", "Good", "--check-digit", "lunh"} + toFile)
        << commandLine("Контрольная цифра должна быть одной из none, luhn, mod11, ean, mod97, а "
                       "не «lunh».");
    QTest::addRow("sets of 100")
        << (QStringList{"--profile", "Good", "--sheet-copies", "100"} + toFile)
        << commandLine("Число экземпляров листа должно быть от 1 до 99, а не «100».");
    QTest::addRow("sheets 0") << (QStringList{"--profile", "Good", "--sheets", "0"} + toFile)
                              << commandLine("Число листов должно быть от 1 до 9999, а не «0».");
    QTest::addRow("sheets 10000")
        << (QStringList{"--profile", "Good", "--sheets", "10000"} + toFile)
        << commandLine("Число листов должно быть от 1 до 9999, а не «10000».");
    QTest::addRow("offset outside the object") << (QStringList{"--profile", "BadOffset"} + toFile)
                                               << "Смещение в объекте больше самого объекта!";
    QTest::addRow("no output") << QStringList{"--profile", "Good"}
                               << commandLine(
                                      "Укажите одно из двух: --pdf ФАЙЛ или --printer ИМЯ.");
    QTest::addRow("two outputs") << (QStringList{"--profile", "Good", "--printer", "P"} + toFile)
                                 << commandLine(
                                        "Укажите одно из двух: --pdf ФАЙЛ или --printer ИМЯ.");
    QTest::addRow("unknown option") << (QStringList{"--profile", "Good", "--copies", "2"} + toFile)
                                    << commandLine("Неизвестный параметр «copies».");
    QTest::addRow("value missing") << QStringList{"--pdf", "out.pdf", "--profile"}
                                   << commandLine("Не указано значение после «--profile».");
    QTest::addRow("value to a switch")
        << QStringList{"--profile", "Good", "--version=2"}
        << commandLine("Параметр «--version» не принимает значения.");
    QTest::addRow("start of 100 digits")
        << (QStringList{"--profile", "Good", "--start", QString(100, QLatin1Char('1'))} + toFile)
        << "Начальный номер «" + QString(100, QLatin1Char('1')) +
               "» содержит недопустимые символы или больше 18446744073709551615.";
    for (const char *range : {"0-1", "3-2", "1-10000", "2", "1-2-3", "a-b"})
        QTest::addRow("sheet range %s", range)
            << (QStringList{"--profile", "Good", "--sheet-range", range} + toFile)
            << commandLine(QStringLiteral("Диапазон листов должен быть вида K-M, где 1 ≤ K ≤ M ≤ "
                                          "9999, а не «%1».")
                               .arg(range));
    QTest::addRow("sheet range beyond the job")
        << (QStringList{"--profile", "Good", "--sheet-range", "2-3"} + toFile)
        << "Листов 2-3 нет в задании: в нём листов всего 2.";
    QTest::addRow("sheet range beyond the sheets given")
        << (QStringList{"--profile", "Good", "--sheets", "4", "--sheet-range", "5-5"} + toFile)
        << "Листов 5-5 нет в задании: в нём листов всего 4.";
    QTest::addRow("output is a folder") << QStringList{"--profile", "Good", "--pdf", "folder"}
                                        << "Не удалось записать файл «folder»: это папка, а не "
                                           "файл. Ничего не напечатано.";
    QTest::addRow("output folder missing")
        << QStringList{"--profile", "Good", "--pdf", "missing/out.pdf"}
        << "Не удалось записать файл «" + QDir::toNativeSeparators("missing/out.pdf") +
               "»: папки «missing» нет. Ничего не напечатано.";
    const QString symbols = firstSymbolFont();
    QVERIFY2(!symbols.isEmpty(), "needs a symbol font (fonts-urw-base35)");
    QTest::addRow("symbol font")
        << (QStringList{"--profile", "Symbols"} + toFile)
        << QStringLiteral("Шрифт «%1» профиля «Symbols» — символьный: в нём вместо цифр значки. "
                          "Ничего не напечатано.")
               .arg(symbols);
    QTest::addRow("font not installed")
        << (QStringList{"--profile", "NoFont"} + toFile)
        << "Шрифт «No Such Family» профиля «NoFont» не установлен. Ничего не напечатано.";
    QTest::addRow("sheet too big for one page")
        << (QStringList{"--profile", "TooBig"} + toFile)
        << QStringLiteral("Копий номеров на одном листе: %1. Это больше, чем вмещает одна "
                          "страница. Ничего не напечатано.")
               .arg(QLocale(QLocale::Russian).toString(quint64(9000000)));
    QTest::addRow("no such printer")
        << QStringList{"--profile", "Good", "--printer", "No Such Printer"}
        << (QPrinterInfo::availablePrinterNames().isEmpty()
                ? QString::fromUtf8(
                      "В системе не установлен ни один принтер. Ничего не напечатано.")
                : QString::fromUtf8("Принтер «No Such Printer» не найден. Ничего не напечатано."));
}

// Refused before anything is opened: one line, exit code 2, the old file as
// it was and nothing new in the folder.
void TestBatch::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    WorkDir dir;
    writeProfile(QStringLiteral("Good"), baseProfile());
    ProfileSettings badOffset = baseProfile();
    badOffset.positions[0].offsetX = 4.1; // the object is 4 cm wide
    writeProfile(QStringLiteral("BadOffset"), badOffset);
    ProfileSettings badStart = baseProfile();
    badStart.startNumber = QStringLiteral("7x");
    writeProfile(QStringLiteral("BadStart"), badStart);
    ProfileSettings tooBig = baseProfile(); // 3000 × 3000 objects of size 0 on one spot
    tooBig.sizeX = 0;
    tooBig.sizeY = 0;
    tooBig.across = 3000;
    tooBig.down = 3000;
    tooBig.positions[0] = {true, 0.0, 0.0, 0};
    writeProfile(QStringLiteral("TooBig"), tooBig);
    ProfileSettings symbols = baseProfile();
    symbols.fontFamily = firstSymbolFont();
    writeProfile(QStringLiteral("Symbols"), symbols);
    ProfileSettings noFont = baseProfile();
    noFont.fontFamily = QStringLiteral("No Such Family");
    writeProfile(QStringLiteral("NoFont"), noFont);
    QFile old(dir.file("out.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous job");
    old.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));
#ifndef Q_OS_WIN
    QCOMPARE(::mkfifo(QFile::encodeName(dir.file("fifo")).constData(), 0600), 0);
#endif
    const QStringList before = entriesButJournal(dir.path());

    const Finished run = runInProcess(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errors, consolerun::shown("artnum-batch: " + message + "\n"));
    QCOMPARE(readFile(dir.file("out.pdf")), QByteArray("the previous job"));
    QCOMPARE(entriesButJournal(dir.path()), before);
    QVERIFY(QDir(dir.file("folder")).isEmpty());
}

void TestBatch::stopSignal_data()
{
    QTest::addColumn<int>("signal");
    // On Windows: Ctrl+C, which the program sees as SIGINT.
    QTest::addRow("SIGINT") << int(SIGINT);
#ifndef Q_OS_WIN // nothing sends SIGTERM to a program on Windows; Wine sends no Ctrl+Break
    QTest::addRow("SIGTERM") << int(SIGTERM);
#endif
}

// Stopped while it prints: the file holds every sheet reported done, each
// one whole, and the run says so.
void TestBatch::stopSignal()
{
    QFETCH(int, signal);
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    // 100 numbers on a sheet make the rest easy to count: sheet s carries (s − 1)·100 + 1 to
    // s·100. With 9999 sheets the job should be far from its end when the signal comes.
    profile.across = 10;
    profile.down = 10;
    profile.sizeX = 1.5;
    profile.sizeY = 2.5;
    profile.positions[0] = {true, 0.1, 1, 0};
    writeProfile(QStringLiteral("Long"), profile);

    QProcess process;
    startBatch(process, {"--profile", "Long", "--sheets", "9999", "--pdf", "out.pdf"});
    // waitForReadyRead() wakes for the channel that is selected, which is stdout by default. The
    // progress comes on stderr, so without this line the loop below would not notice it.
    process.setReadChannel(QProcess::StandardError);
    QByteArray errors;
    const QString third = QStringLiteral("Лист 3 из");
    // Ends on the third sheet's line or, if the program stops early, on its end; the check after
    // the loop tells the two apart. The bytes are gathered and decoded as a whole each time,
    // because one read may end in the middle of a letter.
    while (!consolerun::text(errors).contains(third) && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(-1);
        errors += process.readAllStandardError();
    }
    QVERIFY2(consolerun::text(errors).contains(third), qPrintable(consolerun::text(errors)));
    QVERIFY(consolerun::askToStop(process, signal));
    QVERIFY(process.waitForFinished(-1));
    // What was written after the last read, the closing lines among it, is fetched once the
    // process has ended.
    errors += process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The shell's convention for an end by signal: 130 for SIGINT, 143 for SIGTERM. The line
    // before shows that the program returned this code itself after handling the signal, instead
    // of being killed by it.
    QCOMPARE(process.exitCode(), 128 + signal);

    const QStringList lines = stderrLines(consolerun::text(errors));
    const int fill = numbering::fillWidth(profile.zeroFill, profile.digits);
    // stderr holds one line per finished sheet and then two closing lines. How many sheets that
    // makes depends on when the signal arrived, so the number is taken from the output and the
    // rest is measured against it.
    const int sheets = lines.size() - 2;
    // At least 3, since the third was seen before the signal, and fewer than 9999, or the run
    // would have ended without being stopped.
    QVERIFY(sheets >= 3 && sheets < 9999);
    // Sheet numbers start at 1 and the list at 0, so the last sheet's line is at sheets − 1 and
    // the first closing line at sheets.
    QCOMPARE(lines.at(sheets - 1), QStringLiteral("Лист %1 из 9999").arg(sheets));
    QCOMPARE(
        lines.at(sheets),
        consolerun::shown(QStringLiteral("artnum-batch: остановлено сигналом после листа %1 из "
                                         "9999; готовые листы отправлены в файл «out.pdf».")
                              .arg(sheets)));
    // Names the numbers that are on paper: after 5 sheets, 1 to 500. They are written with the
    // profile's own fill, as on the sheets.
    QCOMPARE(lines.last(),
             consolerun::shown(QStringLiteral("artnum-batch: Печать прервана после листа %1 из "
                                              "9999: номера %2–%3 напечатаны, остальные нет.")
                                   .arg(sheets)
                                   .arg(numbering::numberText(1, fill),
                                        numbering::numberText(quint64(sheets) * 100, fill))));

    const QList<pdf::Page> pages = pdf::readPages(dir.file("out.pdf"));
    // As many pages as sheets reported: none reported without being in the file, and none in the
    // file without a report.
    QCOMPARE(pages.size(), sheets);
    QStringList lastSheet;
    // The last page is the one a stop could have left incomplete. After 5 sheets it has to carry
    // all of 401 to 500.
    for (int n = 1; n <= 100; ++n)
        lastSheet << QString::number((sheets - 1) * 100 + n);
    QCOMPARE(pageText(pages.last()), lastSheet.join(QLatin1Char(' ')));
    // No temporary file stays behind. entryList() sorts by name, and the expected names stand in
    // that order.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"journal.csv", "out.pdf", "profiles.conf"}));
}

void TestBatch::profileFileStates_data()
{
    QTest::addColumn<QString>("damage");        // what is done to the file T and U are in
    QTest::addColumn<QStringList>("arguments"); // the profile file is profiles.conf
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("cause"); // stderr's last line

    const QStringList printT{"--profile", "T", "--pdf", "out.pdf"};
    const QString damaged = QStringLiteral(
        "Файл профилей «profiles.conf» повреждён и прочитан не полностью. Не прочитаны профили: "
        "%1. По повреждённому файлу ничего не печатается: исправьте его или откройте в программе "
        "«Листомер», которая сохранит его копию.");
    QTest::addRow("sound") << "" << printT << 0 << "Лист 2 из 2";
    QTest::addRow("UTF-8 byte-order mark") << "bom" << printT << 0 << "Лист 2 из 2";
    QTest::addRow("T's ZeroFill with a stray quote")
        << "T:ZeroFill=false>ZeroFill=\"false" << printT << 2 << damaged.arg("T, U");
    QTest::addRow("T's and U's FontColor with a stray quote")
        << "FontColor=#000000>FontColor=\"#000000" << printT << 2 << damaged.arg("T, U");
    QTest::addRow("a stray quote in the last profile, T printed")
        << "U:DispX1=0.5>DispX1=\"0.5" << printT << 2 << damaged.arg("U");
    const QString inList = QStringLiteral("В профиле «%1» ключ FontFamily прочитан как список "
                                          "значений: в значении запятая вне кавычек.");
    QTest::addRow("FontFamily with an unquoted comma")
        << "FontFamily=>FontFamily=Liberation Sans,DejaVu Sans" << printT << 2
        << QStringLiteral("Файл профилей «profiles.conf» повреждён и прочитан не полностью. Не "
                          "прочитаны профили: T, U. %1 %2 По повреждённому файлу ничего не "
                          "печатается: исправьте его или откройте в программе «Листомер», "
                          "которая сохранит его копию.")
               .arg(inList.arg("T"), inList.arg("U"));
    // Values edited by hand outside what the program writes would print
    // changed: clamped, cut, or taken for another.
    const QString outOfRange = QStringLiteral(
        "Файл профилей «profiles.conf» повреждён и прочитан не полностью. Не прочитаны профили: "
        "%1. В профиле «%1» значения %2 вне своих пределов: так их программа не записывает, и "
        "напечатаны они были бы не так, как записаны. По повреждённому файлу ничего не "
        "печатается: исправьте его или откройте в программе «Листомер», которая сохранит его "
        "копию.");
    QTest::addRow("U's Step out of range")
        << "U:Step=1>Step=99999999999" << printT << 2 << outOfRange.arg("U", "Step");
    QTest::addRow("U's ReverseSheets neither true nor false")
        << "U:ReverseSheets=false>ReverseSheets=perhaps" << printT << 2
        << outOfRange.arg("U", "ReverseSheets");
    QTest::addRow("U's prefix longer than the form takes")
        << "U:Prefix=>Prefix=" + QString(41, QLatin1Char('x')) << printT << 2
        << outOfRange.arg("U", "Prefix");
    QTest::addRow("U's sheet copies 100")
        << "U:SheetCopies=1>SheetCopies=100" << printT << 2 << outOfRange.arg("U", "SheetCopies");
    QTest::addRow("output is the profile file")
        << "" << QStringList{"--profile", "T", "--pdf", "profiles.conf"} << 2
        << "Не удалось записать файл «profiles.conf»: это файл профилей profiles.conf. Ничего не "
           "напечатано.";
    QTest::addRow("output a hard link to the profile file")
        << "" << QStringList{"--profile", "T", "--pdf", "hard.pdf"} << 2
        << "Не удалось записать файл «hard.pdf»: это файл профилей profiles.conf. Ничего не "
           "напечатано.";
#ifndef Q_OS_WIN // QFile::link makes shortcuts on Windows; symbolic links need an administrator
    QTest::addRow("output a symlink to the profile file")
        << "" << QStringList{"--profile", "T", "--pdf", "link.pdf"} << 2
        << "Не удалось записать файл «link.pdf»: это файл профилей profiles.conf. Ничего не "
           "напечатано.";
    QTest::addRow("profile file named through a symlink")
        << "" << QStringList{"--profiles", "conf-link", "--profile", "T", "--pdf", "profiles.conf"}
        << 2
        << "Не удалось записать файл «profiles.conf»: это файл профилей conf-link. Ничего не "
           "напечатано.";
#endif
#ifdef Q_OS_WIN
    // Names Windows opens as its devices, not as files, in any folder.
    const QStringList devices{"NUL",
                              "CON",
                              "con.pdf",
                              "PRN",
                              "AUX.pdf",
                              "COM1",
                              "LPT9.txt",
                              "nul .pdf",
                              "CON:",
                              "folder\\nul",
                              "C:\\jobs\\Com3.pdf",
                              "\\\\.\\NUL"};
    for (const QString &device : devices)
        QTest::addRow("output %s", qPrintable(device))
            << "" << QStringList{"--profile", "T", "--pdf", device} << 2
            << QStringLiteral("Не удалось записать файл «%1»: это имя устройства Windows, а не "
                              "файла. Ничего не напечатано.")
                   .arg(device);
    QTest::addRow("profile file NUL")
        << "" << QStringList{"--profiles", "NUL", "--profile", "T", "--pdf", "out.pdf"} << 2
        << "Файл профилей «NUL» не открыт: это имя устройства Windows, а не файла.";
#else // Windows has no /dev
    // stdout of the program is a pipe to this test.
    QTest::addRow("output /dev/stdout into a pipe")
        << "" << QStringList{"--profile", "T", "--pdf", "/dev/stdout"} << 2
        << "Не удалось записать файл «/dev/stdout»: это не обычный файл, а канал, сокет или "
           "устройство. Ничего не напечатано.";
#endif
}

// A damaged profile file is never printed from, and neither the profile
// file nor an earlier output is ever written by a refused run.
void TestBatch::profileFileStates()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, cause);
    WorkDir dir;
    ProfileSettings t = baseProfile();
    t.startNumber = QStringLiteral("100");
    ProfileSettings u = baseProfile();
    u.startNumber = QStringLiteral("500");
    writeProfile(QStringLiteral("T"), t);
    writeProfile(QStringLiteral("U"), u);
    QByteArray text = readFile(storeName);
    if (damage == "bom") {
        text.prepend("\xEF\xBB\xBF");
    } else if (!damage.isEmpty()) {
        // "[SECTION:]FROM>TO": FROM replaced by TO everywhere, or in that section alone
        const QString section = damage.contains(':') ? damage.section(':', 0, 0) : QString();
        const QStringList change = damage.section(':', -1).split('>');
        const int from = section.isEmpty() ? 0 : text.indexOf("[" + section.toUtf8() + "]");
        QVERIFY(from >= 0 && text.indexOf(change[0].toUtf8(), from) > 0);
        text = text.left(from) + text.mid(from).replace(change[0].toUtf8(), change[1].toUtf8());
    }
    QFile file(storeName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
#ifdef Q_OS_WIN
    QVERIFY(CreateHardLinkW(L"hard.pdf", L"profiles.conf", nullptr));
#else
    QVERIFY(QFile::link(storeName, QStringLiteral("link.pdf")));
    QVERIFY(QFile::link(storeName, QStringLiteral("conf-link")));
    QCOMPARE(::link("profiles.conf", "hard.pdf"), 0);
#endif
    QFile old(QStringLiteral("out.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous job");
    old.close();
    const QStringList before = entriesButJournal(QDir::currentPath());

    const Finished run = runInProcess(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(stderrLines(run.errors).value(exitCode == 0 ? 1 : 0),
             consolerun::shown(exitCode == 0 ? cause : "artnum-batch: " + cause));
    QCOMPARE(readFile(storeName), text);
    QCOMPARE(entriesButJournal(QDir::currentPath()), before);
    if (exitCode == 0)
        QCOMPARE(pageText(pdf::readPages(dir.file("out.pdf")).value(0)),
                 QStringLiteral("100 101 102 103 104 105"));
    else
        QCOMPARE(readFile(QStringLiteral("out.pdf")), QByteArray("the previous job"));
}

// The profile's order unless --order is given; a profile saved before the
// order was kept prints in the first, and says so once.
void TestBatch::orderOfTheProfile_data()
{
    // -1 stands for a profile in which no order was recorded.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<QString>("notice");
    const QString none;
    QTest::addRow("the profile's") << 1 << QStringList() << "1 3 5 2 4 6" << none;
    QTest::addRow("the option's") << 1 << QStringList{"--order", "0"} << "1 2 3 4 5 6" << none;
    QTest::addRow("none stored")
        << -1 << QStringList() << "1 2 3 4 5 6"
        << "artnum-batch: В профиле «Job» не записан порядок нумерации: печатается порядок 0 "
           "(слева направо, сверху вниз).";
    // With --order given the missing entry does not matter, and no notice is expected.
    QTest::addRow("none stored, the option's")
        << -1 << QStringList{"--order", "2"} << "1 5 9 2 6 10" << none;
}

void TestBatch::orderOfTheProfile()
{
    QFETCH(int, stored);
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstPage);
    QFETCH(QString, notice);
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    profile.order = stored;
    writeProfile(QStringLiteral("Job"), profile);

    const Finished run =
        runInProcess(QStringList{"--profile", "Job", "--pdf", "out.pdf"} + arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(pageText(pdf::readPages(dir.file("out.pdf")).value(0)), firstPage);
    const QStringList lines = stderrLines(run.errors);
    QCOMPARE(lines.count(consolerun::shown(notice)), notice.isEmpty() ? 0 : 1);
    QCOMPARE(lines.size(), 3 + (notice.isEmpty() ? 0 : 1)); // the sheets, then «Готово»
}

// The numbers of each cell of every page, cell k = row · across + column,
// read from the words' places: what a guillotine makes of the stack.
QVector<QVector<quint64>> cellsOfPages(const QList<pdf::Page> &pages, double cellWidth,
                                       double cellHeight, int across)
{
    QVector<QVector<quint64>> cells;
    for (const pdf::Page &page : pages) {
        // Room for two rows, so the caller's layout must have two. A cell in which no number is
        // found keeps 0, which the raffle never expects.
        QVector<quint64> numbers(across * 2, 0);
        for (const pdf::Word &word : page.words) {
            bool digits = false;
            const quint64 number = word.text.toULongLong(&digits);
            if (!digits)
                continue; // the prefix's sign
            // Dividing the place by the cell's size and dropping the fraction gives the cell's
            // index: with cells 315 points wide, a word starting at 325 lies in column 1. The
            // number has to start inside its own cell for this.
            const int column = int(word.box.left() / cellWidth);
            const int row = int(word.box.top() / cellHeight);
            numbers[row * across + column] = number;
        }
        cells << numbers;
    }
    return cells;
}

// A print shop's raffle: 5000 tickets 2 × 2 on A4, cut-and-stack order in
// lifts of 250 sheets, prefix "№ ". From the dialog and from the batch
// printer alike, the stacks a guillotine cuts each read one run, and each
// stack goes on where the one before it ended: lift by lift, cell by cell.
void TestBatch::raffleCutsIntoConsecutiveStacks()
{
    WorkDir dir;
    ProfileSettings raffle = baseProfile();
    raffle.across = 2;
    raffle.down = 2;
    raffle.sheets = 1250;
    raffle.sizeX = 10.5;
    raffle.sizeY = 14.8;
    raffle.zeroFill = true;
    raffle.digits = 5;
    raffle.order = 3;
    raffle.production.stackSheets = 250;
    raffle.production.prefix = QString::fromUtf8("№ ");
    writeProfile(QString::fromUtf8("Лотерея"), raffle);
    printFromTheDialog(QString::fromUtf8("Лотерея"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(runInProcess({"--profile", QString::fromUtf8("Лотерея"), "--pdf", "batch.pdf",
                           "--allow-repeat"})
                 .exitCode,
             0);

    // 40 units per centimetre at 96 units per inch: a cell is 420 × 592
    // units, 315 × 444 points.
    for (const QString &file : {QStringLiteral("print.pdf"), QStringLiteral("batch.pdf")}) {
        const QVector<QVector<quint64>> pages =
            cellsOfPages(pdf::readPages(dir.file(file)), 315, 444, 2);
        QCOMPARE(pages.size(), 1250);
        quint64 expected = 1;
        for (int lift = 0; lift < 5; ++lift)
            for (int cell = 0; cell < 4; ++cell)
                for (int sheet = lift * 250; sheet < (lift + 1) * 250; ++sheet, ++expected)
                    if (pages[sheet][cell] != expected)
                        QFAIL(qPrintable(QStringLiteral("%1, sheet %2, cell %3: %4, not %5")
                                             .arg(file)
                                             .arg(sheet + 1)
                                             .arg(cell)
                                             .arg(pages[sheet][cell])
                                             .arg(expected)));
        QCOMPARE(expected, quint64(5001));
    }
    QCOMPARE(pdf::readPages(dir.file("print.pdf")).first().words.first().text,
             QString::fromUtf8("№"));
}

void TestBatch::sheetRange_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("production");
    // The rows come from the program's own table of orders, so an order added there is tested here
    // without a change.
    for (const numbering::OrderDefinition &order : numbering::orders())
        QTest::addRow("order %d", int(order.order)) << int(order.order) << QStringList();
    // With 4 sheets in lifts of 3 the last lift is a single sheet, so the ranges below include a
    // sheet from an incomplete lift.
    QTest::addRow("stack for cutting, lifts of 3, step 7")
        << 3 << QStringList{"--stack-sheets", "3", "--step", "7"};
    QTest::addRow("sets of two, the last sheet first")
        << 3 << QStringList{"--sheet-copies", "2", "--last-sheet-first"};
}

// Every sheet printed alone, and a run of two, equals that page of the full
// job: the same numbers at the same places. In the order through the stack
// a sheet's numbers depend on the whole stack.
void TestBatch::checkedWhileAnotherPrinted_data()
{
    QTest::addColumn<QStringList>("job");
    QTest::addColumn<bool>("continued");
    QTest::addRow("the same start") << QStringList{"--profile", "Job"} << false;
    QTest::addRow("--continue each") << QStringList{"--profile", "Job", "--continue"} << true;
}

// A run whose journal check passed while another run of the same numbers
// printed all of them before its first sheet: checked again there, under
// the journal's lock, it prints nothing.
void TestBatch::checkedWhileAnotherPrinted()
{
    QFETCH(QStringList, job);
    QFETCH(bool, continued);
    WorkDir dir;
    writeProfile(QStringLiteral("Job"), baseProfile());
    if (continued)
        QCOMPARE(runInProcess({"--profile", "Job", "--pdf", "first.pdf"}).exitCode, 0);
    Finished other;
    const Finished late = runInProcess(job + QStringList{"--pdf", "late.pdf"}, [&] {
        other = runInProcess(job + QStringList{"--pdf", "other.pdf"});
    });
    QVERIFY2(other.exitCode == 0, qPrintable(other.errors));
    QCOMPARE(late.exitCode, 2);
    QVERIFY2(late.errors.contains(QStringLiteral("уже печатались")), qPrintable(late.errors));
    QVERIFY2(late.errors.contains(QStringLiteral("--allow-repeat")), qPrintable(late.errors));
    QVERIFY(!QFile::exists(dir.file("late.pdf")));
    const journal::Contents contents = journal::readFile(dir.file("journal.csv"));
    QCOMPARE(contents.entries.size(), continued ? 2 : 1);
    QCOMPARE(contents.entries.last().destination, QDir::toNativeSeparators(dir.file("other.pdf")));
    QCOMPARE(contents.entries.last().outcome, QStringLiteral("готово"));
}

void TestBatch::sheetRange()
{
    QFETCH(int, order);
    QFETCH(QStringList, production);
    const int copies = production.contains("--sheet-copies") ? 2 : 1;
    const bool reverse = production.contains("--last-sheet-first");
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    profile.startNumber = QStringLiteral("18446744073709551600"); // wraps on sheet 3
    profile.sheets = 4;
    profile.positions[1] = {true, 2.5, 0.8, 2}; // 90 degrees
    writeProfile(QStringLiteral("Job"), profile);
    const QStringList job =
        QStringList{"--profile", "Job", "--order", QString::number(order)} + production;
    QCOMPARE(runInProcess(job + QStringList{"--pdf", "full.pdf"}).exitCode, 0);
    const QList<pdf::Page> full = pdf::readPages(dir.file("full.pdf"));
    QCOMPARE(full.size(), 4 * copies);
    // The first page of sheet `sheet` among the pages of sheets first to last.
    const auto pageOf = [&](int sheet, int first, int last) {
        return (reverse ? last - sheet : sheet - first) * copies;
    };

    const auto samePage = [](const pdf::Page &part, const pdf::Page &whole) {
        QCOMPARE(part.size, whole.size);
        QCOMPARE(part.words.size(), whole.words.size());
        for (int w = 0; w < part.words.size(); ++w) {
            QCOMPARE(part.words[w].text, whole.words[w].text);
            QCOMPARE(part.words[w].box, whole.words[w].box);
        }
    };
    for (const auto &[first, last] :
         {std::pair(1, 1), std::pair(2, 2), std::pair(3, 3), std::pair(4, 4), std::pair(2, 3)}) {
        const QString range = QStringLiteral("%1-%2").arg(first).arg(last);
        const Finished run = runInProcess(
            job + QStringList{"--sheet-range", range, "--pdf", "part.pdf", "--allow-repeat"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(linesBeforeDone(run.errors).last(),
                 QStringLiteral("Лист %1 из %1").arg(last - first + 1));
        const QList<pdf::Page> part = pdf::readPages(dir.file("part.pdf"));
        QCOMPARE(part.size(), (last - first + 1) * copies);
        for (int sheet = first; sheet <= last; ++sheet)
            for (int copy = 0; copy < copies; ++copy) {
                samePage(part[pageOf(sheet, first, last) + copy], full[pageOf(sheet, 1, 4) + copy]);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable("sheet " + QString::number(sheet) + " of range " + range));
            }
    }
}

// The numbers of every page of a PDF, in reading order.
QVector<QVector<quint64>> pageNumbers(const QString &file)
{
    QVector<QVector<quint64>> pages;
    for (const pdf::Page &page : pdf::readPages(file)) {
        QVector<quint64> numbers;
        for (const pdf::Word &word : inReadingOrder(page.words))
            numbers << word.text.toULongLong();
        pages << numbers;
    }
    return pages;
}

void TestBatch::continueFinishesAStoppedJob_data()
{
    QTest::addColumn<QStringList>("production");
    QTest::addColumn<int>("stoppedAfter"); // sheets of 5
    for (const numbering::OrderDefinition &order : numbering::orders())
        QTest::addRow("order %d", int(order.order))
            << QStringList{"--order", QString::number(int(order.order))} << 2;
    QTest::addRow("stack for cutting, lifts of 2, stopped inside a lift")
        << QStringList{"--order", "3", "--stack-sheets", "2"} << 3;
    QTest::addRow("lifts of 2, step 3, sets of two, the last sheet first")
        << QStringList{"--order",        "3", "--stack-sheets",    "2", "--step", "3",
                       "--sheet-copies", "2", "--last-sheet-first"}
        << 1;
    QTest::addRow("through the stack, descending")
        << QStringList{"--order", "2", "--descending"} << 4;
}

// A job stopped after some sheets (its line as such a run leaves it: the
// sheets done from the end it printed from) is finished by --continue: the
// remaining pages are those of the whole job, so that the two runs hold
// every number of the job once. Then the job is whole, and --continue goes
// on after its highest number.
void TestBatch::continueFinishesAStoppedJob()
{
    QFETCH(QStringList, production);
    QFETCH(int, stoppedAfter);
    const int copies = production.contains("--sheet-copies") ? 2 : 1;
    const bool reverse = production.contains("--last-sheet-first");
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    profile.sheets = 5;
    writeProfile(QStringLiteral("Job"), profile);
    const QStringList job{"--profile", "Job"};
    QCOMPARE(runInProcess(job + production + QStringList{"--pdf", "whole.pdf"}).exitCode, 0);
    const QString journalFile = dir.file("journal.csv");
    journal::Entry stopped = journal::readFile(journalFile).entries.value(0);
    stopped.firstDone = reverse ? 5 - stoppedAfter + 1 : 1;
    stopped.lastDone = stopped.firstDone + stoppedAfter - 1;
    stopped.outcome = journal::outcome::stopped();
    QFile file(journalFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(journal::headerLine() + '\n' + journal::entryLine(stopped) + '\n');
    file.close();

    const Finished otherNumbering =
        runInProcess(job + QStringList{"--continue", "--step", "5", "--pdf", "rest.pdf"});
    QCOMPARE(otherNumbering.exitCode, 2);
    QVERIFY2(otherNumbering.errors.contains(consolerun::shown("--step задаёт другое")),
             qPrintable(otherNumbering.errors));
    const Finished rest = runInProcess(job + QStringList{"--continue", "--pdf", "rest.pdf"});
    QCOMPARE(rest.exitCode, 0);
    const int firstLeft = reverse ? 1 : stoppedAfter + 1;
    const int lastLeft = reverse ? 5 - stoppedAfter : 5;
    QVERIFY2(
        rest.errors.contains(consolerun::shown(
            QStringLiteral("допечатываются его листы %1–%2 из 5").arg(firstLeft).arg(lastLeft))),
        qPrintable(rest.errors));

    const QVector<QVector<quint64>> whole = pageNumbers(dir.file("whole.pdf"));
    const QVector<QVector<quint64>> left = pageNumbers(dir.file("rest.pdf"));
    QCOMPARE(left, whole.mid(stoppedAfter * copies));
    QVector<quint64> printed, wanted;
    for (const QVector<quint64> &page : whole.mid(0, stoppedAfter * copies) + left)
        printed << page;
    for (const QVector<quint64> &page : whole)
        wanted << page;
    std::sort(printed.begin(), printed.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(printed, wanted);
    const QVector<journal::Entry> lines = journal::readFile(journalFile).entries;
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].continuation && !lines[1].reprint);

    const Finished next = runInProcess(job + QStringList{"--continue", "--pdf", "next.pdf"});
    QCOMPARE(next.exitCode, 0);
    QVERIFY2(next.errors.contains(consolerun::shown("напечатано целиком")),
             qPrintable(next.errors));
    const quint64 step = production.contains("--step") ? 3 : 1;
    QCOMPARE(journal::readFile(journalFile).entries.last().run.start, wanted.last() + step);
}

void TestBatch::descendingMirrorsTheAscendingJob_data()
{
    QTest::addColumn<QStringList>("production");
    for (const numbering::OrderDefinition &order : numbering::orders())
        QTest::addRow("order %d", int(order.order))
            << QStringList{"--order", QString::number(int(order.order))};
    QTest::addRow("stack for cutting, lifts of 2, step 3, sets of two, the last sheet first")
        << QStringList{"--order",        "3", "--stack-sheets",    "2", "--step", "3",
                       "--sheet-copies", "2", "--last-sheet-first"};
    QTest::addRow("down through the stack, step 2") << QStringList{"--order", "2", "--step", "2"};
}

// Page by page and place by place, a descending job prints low + high − n
// where the ascending one prints n: its numbers run from the job's last
// down to its first, and sheet 1 carries the highest.
void TestBatch::descendingMirrorsTheAscendingJob()
{
    QFETCH(QStringList, production);
    WorkDir dir;
    ProfileSettings profile = baseProfile();
    profile.startNumber = QStringLiteral("1000");
    profile.sheets = 3; // lifts of 2 leave a short last lift
    writeProfile(QStringLiteral("Job"), profile);
    const QStringList job = QStringList{"--profile", "Job", "--allow-repeat"} + production;
    QCOMPARE(runInProcess(job + QStringList{"--pdf", "up.pdf"}).exitCode, 0);
    const Finished down = runInProcess(job + QStringList{"--descending", "--pdf", "down.pdf"});
    QCOMPARE(down.exitCode, 0);

    const QVector<QVector<quint64>> up = pageNumbers(dir.file("up.pdf"));
    const QVector<QVector<quint64>> descending = pageNumbers(dir.file("down.pdf"));
    QVERIFY(!up.isEmpty());
    quint64 low = up[0][0], high = up[0][0];
    for (const QVector<quint64> &page : up)
        for (quint64 number : page) {
            low = std::min(low, number);
            high = std::max(high, number);
        }
    QCOMPARE(descending.size(), up.size());
    for (int p = 0; p < up.size(); ++p) {
        QVector<quint64> mirrored;
        for (quint64 number : up[p])
            mirrored << low + high - number;
        QCOMPARE(descending[p], mirrored);
    }
    const bool lastSheetFirst = production.contains("--last-sheet-first");
    const QVector<quint64> &sheetOne = lastSheetFirst ? descending.last() : descending.first();
    QVERIFY(std::find(sheetOne.begin(), sheetOne.end(), high) != sheetOne.end());
}

// --outline draws the grid of the objects on every sheet, beside the numbers:
// 3 × 2 objects of 160 × 80 units, at 96 units per inch one pixel each.
void TestBatch::outlineTestSheet()
{
    WorkDir dir;
    writeProfile(QStringLiteral("Job"), baseProfile());
    QCOMPARE(runInProcess({"--profile", "Job", "--outline", "--pdf", "lines.pdf"}).exitCode, 0);
    QCOMPARE(runInProcess({"--profile", "Job", "--pdf", "plain.pdf"}).exitCode, 0);

    const auto lineAt = [](const QImage &page, const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (page.pixelColor(x, y) == outlineColor)
                    return true;
        return false;
    };
    QCOMPARE(pdf::pageCount(dir.file("lines.pdf")), 2);
    for (int sheet = 0; sheet < 2; ++sheet) {
        const QImage lines = pdf::renderPage(dir.file("lines.pdf"), sheet, printUnitsPerInch);
        const QImage plain = pdf::renderPage(dir.file("plain.pdf"), sheet, printUnitsPerInch);
        for (int x : {160, 320, 480})
            QVERIFY2(lineAt(lines, QRect(x - 1, 100, 3, 20)), qPrintable(QString::number(x)));
        for (int y : {80, 160})
            QVERIFY2(lineAt(lines, QRect(100, y - 1, 20, 3)), qPrintable(QString::number(y)));
        QVERIFY2(!lineAt(lines, QRect(482, 0, 300, 400)), "a line beyond the grid");
        QVERIFY2(!lineAt(lines, QRect(0, 162, 480, 300)), "a line beyond the grid");
        QVERIFY(!lineAt(plain, plain.rect()));
        QCOMPARE(pageText(pdf::readPages(dir.file("lines.pdf"))[sheet]),
                 pageText(pdf::readPages(dir.file("plain.pdf"))[sheet]));
    }
}

#ifndef Q_OS_WIN
// A profile saved by the dialog with this machine's fonts, printed where
// the font list differs: with the family's own folder only, and with an
// extra folder whose families come first in the list. The stored place in
// the list points elsewhere in both; the family keeps the font. Where the
// family is not installed at all, nothing is printed.
void TestBatch::fontKeptUnderOtherFontSetups()
{
    WorkDir dir;
    const QString narrow = QStringLiteral("Liberation Sans Narrow");
    QString narrowFolder;
    QDir(".").mkdir("extra-fonts");
    for (QDirIterator it("/usr/share/fonts", QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.fileName() == "LiberationSansNarrow-Regular.ttf")
            narrowFolder = file.path();
        if (file.fileName() == "DejaVuSans.ttf" || file.fileName() == "DejaVuSerif.ttf")
            QVERIFY(QFile::copy(file.filePath(), "extra-fonts/" + file.fileName()));
    }
    QVERIFY2(!narrowFolder.isEmpty(), "needs fonts-liberation");
    QCOMPARE(QDir("extra-fonts").count(), 4u);

    {
        ModalAnswerer answerer;
        ArtNum dialog;
        auto *fonts = dialog.findChild<QFontComboBox *>("cmbFont");
        fonts->setCurrentIndex(fonts->findText(narrow));
        QVERIFY2(fonts->currentIndex() > 4, "the stored place must lie outside both set-ups");
        dialog.findChild<QComboBox *>("cmbProfile")->setEditText("Narrow");
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnSaveProfile"), Qt::LeftButton);
        QVERIFY(answerer.seen().isEmpty());
    }

    // The same numbers each time, under each set-up.
    const QStringList args = {"--profile", "Narrow", "--pdf", "out.pdf", "--allow-repeat"};
    const QStringList expected = {QStringLiteral("LiberationSansNarrow-Bold")};
    const Finished own = runAsProcess(args, fontSetup("own.conf", {narrowFolder}));
    QCOMPARE(own.exitCode, 0);
    QCOMPARE(pdfFonts("out.pdf"), expected);
    QVERIFY(QFile::remove("out.pdf"));

    const Finished extra =
        runAsProcess(args, fontSetup("extra.conf", {"extra-fonts", narrowFolder}));
    QCOMPARE(extra.exitCode, 0);
    QCOMPARE(pdfFonts("out.pdf"), expected);
    QVERIFY(QFile::remove("out.pdf"));

    const Finished missing = runAsProcess(args, fontSetup("missing.conf", {"extra-fonts"}));
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(stderrLines(missing.errors),
             QStringList{"artnum-batch: Шрифт «Liberation Sans Narrow» профиля «Narrow» не "
                         "установлен. Ничего не напечатано."});
    QVERIFY(!QFile::exists("out.pdf"));
}
#endif

// The batch printer's lines, its command-line errors included, are its own
// Russian ones under any locale: Qt's English parser messages never show.
// Linux runs it under a Russian and an English locale (LC_ALL); Windows takes
// the locale from its own settings, Russian in the Windows suite, whose
// interface language Wine reports as English.
void TestBatch::qtMessagesInTheUsersLanguage()
{
    WorkDir dir;
    writeProfile(QStringLiteral("Good"), baseProfile());
#ifdef Q_OS_WIN
    const QList<const char *> locales = {nullptr};
#else
    const QList<const char *> locales = {"ru_RU.UTF-8", "C.UTF-8"};
#endif
    for (const char *locale : locales) {
        QProcessEnvironment variables;
        if (locale)
            variables.insert("LC_ALL", locale);
        const Finished unknown = runAsProcess({"--profile", "Good", "--copies", "2"}, variables);
        QCOMPARE(unknown.exitCode, 2);
        QCOMPARE(stderrLines(unknown.errors),
                 QStringList{consolerun::shown("artnum-batch: Неизвестный параметр «copies». "
                                               "Справка: artnum-batch --help.")});
        const Finished noOutput = runAsProcess({"--profile", "Good"}, variables);
        QCOMPARE(stderrLines(noOutput.errors),
                 QStringList{"artnum-batch: Укажите одно из двух: --pdf ФАЙЛ или --printer ИМЯ. "
                             "Справка: artnum-batch --help."});
    }
}

#ifdef Q_OS_WIN
void TestBatch::consoleCodePage_data()
{
    QTest::addColumn<QString>("console"); // the code page chcp sets first; empty: none
    QTest::addColumn<bool>("detached");   // started without any console
    QTest::addColumn<QByteArray>("encoding");

    // The suite's Russian Windows: OEM code page 866, ANSI code page 1251.
    QTest::addRow("a console of its own") << QString() << false << QByteArray("IBM 866");
    QTest::addRow("no console") << QString() << true << QByteArray("IBM 866");
    QTest::addRow("console switched to 1251") << "1251" << false << QByteArray("windows-1251");
    QTest::addRow("console switched to UTF-8") << "65001" << false << QByteArray("UTF-8");
}

// A Russian line in a Windows console reads right only in the console's
// code page, which is the OEM one unless the user switched it with chcp;
// the ANSI code page of the locale shows other letters there. A program
// without a console writes what a console would show.
void TestBatch::consoleCodePage()
{
    QFETCH(QString, console);
    QFETCH(bool, detached);
    QFETCH(QByteArray, encoding);
    WorkDir dir;
    QProcess process;
    if (console.isEmpty()) {
        process.setProgram(batchProgram);
    } else {
        // cmd strips the outer quotes of its command.
        process.setProgram(QStringLiteral("cmd.exe"));
        // Native arguments reach cmd as written, without QProcess adding quotes of its own. The
        // inner quotes keep a program path with spaces in one piece, and ">nul" hides what chcp
        // prints. The program then runs in the same console, where the new code page applies.
        process.setNativeArguments(QStringLiteral("/c \"chcp %1 >nul & \"%2\"\"")
                                       .arg(console, QDir::toNativeSeparators(batchProgram)));
    }
    process.setCreateProcessArgumentsModifier(
        [detached](QProcess::CreateProcessArguments *arguments) {
            // The two flags exclude each other, so the one that may be set already is cleared
            // first. CREATE_NO_WINDOW gives a console that is not shown, DETACHED_PROCESS gives
            // none.
            arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
            arguments->flags |= detached ? DETACHED_PROCESS : CREATE_NO_WINDOW;
        });
    process.start();
    QVERIFY(process.waitForFinished(-1));
    // Started without arguments, the program refuses for want of a profile, which is a convenient
    // way to get a Russian line. Through cmd the code is still the program's, as its command ran
    // last.
    QCOMPARE(process.exitCode(), 2);
    // Kept as raw bytes, since their encoding is what is being tested; decoding them on the way
    // would hide it. For the same reason the expected line ends with the carriage return Windows
    // writes.
    const QByteArray bytes = process.readAllStandardError();

    // Letters that all these code pages have, unlike « and ».
    const QString expected = QStringLiteral(
        "artnum-batch: Не указан профиль: --profile ИМЯ. Справка: artnum-batch --help.\r\n");
    QTextCodec *const codec = QTextCodec::codecForName(encoding);
    QTextCodec *const ansi = QTextCodec::codecForName("windows-1251");
    // codecForName() returns null for a code page Qt does not know, and both pointers are used
    // below.
    QVERIFY(codec && ansi);
    QCOMPARE(codec->toUnicode(bytes), expected);
    // Compared in the other direction too, so that the bytes are exactly those of this code page
    // and not merely something that decodes to the same text.
    QCOMPARE(bytes, codec->fromUnicode(expected));
    // Shows that the test can tell the encodings apart. In the row with the console at 1251 the
    // two are the same, so there is nothing to tell.
    if (encoding != "windows-1251")
        QVERIFY2(ansi->toUnicode(bytes) != expected, "written in the ANSI code page");
}
#endif

// This process needs a full application object although the program under test is a separate one:
// some tests open the dialog here, and the profiles look up fonts. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
