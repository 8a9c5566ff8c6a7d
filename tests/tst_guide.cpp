// The operator's guide as the build renders it (guide/ in the build folder):
// its HTML and PDF hold every section and show their pictures; F1 in the
// main window and «Справка» in «Тираж…» ask the desktop to open it. Every
// command line of artnum-batch in the guide and the README runs, in a shop's
// working folder, and does what its text says.

#include "artnum.h"
#include "batchrun.h"
#include "consolerun.h"
#include "eventwait.h"
#include "formdriver.h"
#include "journal.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "profileformat.h"
#include "profilejob.h"
#include "userguide.h"
#include "workdir.h"

#ifndef Q_OS_WIN
#include "privatecups.h"
#endif

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// A command line of artnum-batch as the text shows it, with the comment
// lines above it in its code block (what the text says it does).
struct Example
{
    int line = 0;
    QString command;
    QString said;
};

// Whether a command line is one job rather than a synopsis (with «[…]», «|»,
// «…» or placeholders in capitals), which names options, not a job.
bool isJob(const QString &command)
{
    static const QRegularExpression placeholder(QStringLiteral("\\b(ИМЯ|ФАЙЛ|NAME|FILE)\\b"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    return !command.contains(QLatin1Char('[')) && !command.contains(QLatin1Char('|')) &&
           !command.contains(QChar(0x2026)) && !command.contains(placeholder);
}

// The command lines of artnum-batch in a Markdown file: the lines of its
// code blocks, a line continued with «\» joined to the next, and the code
// spans of its text that are a whole command line; by line number.
QList<Example> batchCommandLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression span(QStringLiteral("`(artnum-batch[^`]*)`"));
    QList<Example> examples;
    bool inCode = false;
    QStringList comments;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("```"))) {
            inCode = !inCode;
            comments.clear();
            continue;
        }
        if (!inCode) {
            for (auto match = span.globalMatch(lines[i]); match.hasNext();) {
                const QString command = match.next().captured(1);
                if (isJob(command) && (command.contains(QLatin1String("--pdf ")) ||
                                       command.contains(QLatin1String("--printer "))))
                    examples.append({i + 1, command, lines.value(i - 1)});
            }
            continue;
        }
        if (lines[i].startsWith(QLatin1Char('#'))) {
            comments << lines[i].mid(1).trimmed();
            continue;
        }
        if (!lines[i].startsWith(QLatin1String("artnum-batch"))) {
            comments.clear();
            continue;
        }
        const int first = i;
        QString command = lines[i];
        while (command.endsWith(QLatin1Char('\\')) && i + 1 < lines.size())
            command = command.chopped(1) + QLatin1Char(' ') + lines[++i].trimmed();
        if (isJob(command))
            examples.append({first + 1, command, comments.join(QLatin1Char(' '))});
        comments.clear();
    }
    return examples;
}

const QString guideFolder = QStringLiteral(ARTNUM_BINARY_DIR "/guide");

QList<QUrl> builtGuide()
{
    return {QUrl::fromLocalFile(guideFolder + QStringLiteral("/guide.html"))};
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF's text as a reader sees it, the words of every page in a row.
QString pdfText(const QString &path)
{
    QStringList words;
    for (const pdf::Page &page : pdf::readPages(path))
        for (const pdf::Word &word : page.words)
            words << word.text;
    return words.join(QLatin1Char(' '));
}

// The lines of text of a PDF: its words, by page, with their baselines
// within a point of each other, left to right.
QStringList pdfLines(const QString &path)
{
    QStringList lines;
    for (const pdf::Page &page : pdf::readPages(path)) {
        QList<pdf::Word> words = page.words;
        std::sort(words.begin(), words.end(), [](const pdf::Word &a, const pdf::Word &b) {
            return qRound(a.box.bottom()) != qRound(b.box.bottom())
                       ? a.box.bottom() < b.box.bottom()
                       : a.box.left() < b.box.left();
        });
        QStringList line;
        double baseline = -100;
        for (const pdf::Word &word : words) {
            if (qAbs(word.box.bottom() - baseline) > 1 && !line.isEmpty()) {
                lines << line.join(QLatin1Char(' '));
                line.clear();
            }
            baseline = word.box.bottom();
            line << word.text;
        }
        if (!line.isEmpty())
            lines << line.join(QLatin1Char(' '));
    }
    return lines;
}

QStringList headings(const QString &html)
{
    static const QRegularExpression heading(QStringLiteral("<h[1-3][^>]*>(.*?)</h[1-3]>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList found;
    for (auto match = heading.globalMatch(html); match.hasNext();)
        found << match.next().captured(1).remove(tag).trimmed();
    return found;
}

QStringList pictureNames(const QString &html)
{
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList found;
    for (auto match = image.globalMatch(html); match.hasNext();)
        found << match.next().captured(1);
    return found;
}

// Sees the URL the program hands to the desktop, for the length of a test.
class SeenUrls
{
public:
    SeenUrls()
        : replaced(userguide::setUrlOpener([this](const QUrl &url) {
              urls << url;
              return true;
          }))
    {
    }
    ~SeenUrls() { userguide::setUrlOpener(replaced); }

    QList<QUrl> urls;

private:
    userguide::UrlOpener replaced;
};

// The profiles of the shop the examples print from, as the guide sets them
// up: «Билеты», its 5000 raffle tickets of 7 × 5 cm, 2 × 2 on a sheet, cut
// in stacks of lifts of 250 sheets, «№ » before the number; «Talons», 3 × 7
// coupons; «Night», the nightly batch. Another name: no sheets.
ProfileSettings shopProfile(const QString &name)
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.coefficientX = s.coefficientY = 37.8;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontFamily = QStringLiteral("DejaVu Sans");
    s.fontIndex = int(proportionalFontFamilies().indexOf(s.fontFamily));
    s.fontSize = 12;
    s.color = Qt::black;
    s.order = 0;
    s.positions[0] = {true, 0.5, 1.5, 0};
    if (name == QStringLiteral("Билеты")) {
        s.zeroFill = true;
        s.digits = 5;
        s.sheets = 1250;
        s.sizeX = 7;
        s.sizeY = 5;
        s.across = s.down = 2;
        s.order = 3;
        s.production.stackSheets = 250;
        s.production.prefix = QStringLiteral("№ ");
        s.positions[0] = {true, 0.5, 3.5, 0};
    } else if (name == QLatin1String("Talons")) {
        s.zeroFill = true;
        s.digits = 4;
        s.sheets = 50;
        s.sizeX = 6.5;
        s.sizeY = 4;
        s.across = 3;
        s.down = 7;
    } else if (name == QLatin1String("Night")) {
        s.sheets = 40;
        s.sizeX = 9;
        s.sizeY = 5;
        s.across = 2;
        s.down = 5;
    }
    return s;
}

void writeProfile(const QString &file, const QString &name, const ProfileSettings &settings)
{
    QSettings store(file, QSettings::IniFormat);
    profileformat::write(store, name, settings);
}

struct Finished
{
    int exitCode = -1;
    QString out;
    QString errors;
};

Finished runInProcess(const QStringList &arguments)
{
    Finished finished;
    BatchConsole console;
    console.out = [&finished](const QString &text) { finished.out += text; };
    console.err = [&finished](const QString &text) { finished.errors += text; };
    finished.exitCode = runBatch(QStringList{QStringLiteral("artnum-batch")} + arguments, console);
    finished.out = consolerun::shown(finished.out);
    finished.errors = consolerun::shown(finished.errors);
    return finished;
}

// The words of a command line as the shell of the text gives them to the
// program, without the program's name.
QStringList shellWords(const QString &command)
{
#ifdef Q_OS_WIN
    return command.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
#else
    QProcess shell;
    shell.start(QStringLiteral("sh"), {"-c", QStringLiteral("printf '%s\\n' ") + command});
    shell.waitForFinished(-1);
    return QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(1);
#endif
}

QString optionValue(const QStringList &arguments, const char *option)
{
    const int at = arguments.indexOf(QLatin1String(option));
    return at >= 0 ? arguments.value(at + 1) : QString();
}

// The arguments with an option and its value taken out.
QStringList without(QStringList arguments, const char *option)
{
    const int at = arguments.indexOf(QLatin1String(option));
    if (at >= 0)
        arguments.erase(arguments.begin() + at,
                        arguments.begin() + std::min(at + 2, int(arguments.size())));
    return arguments;
}

QString journalField(const journal::Entry &entry, const char *title)
{
    return journal::entryFields(entry).value(
        int(journal::columnTitles().indexOf(QString::fromUtf8(title))));
}

#ifndef Q_OS_WIN
// The rows of a workbook as LibreOffice reads it, converted to CSV (`;`
// between fields, `"` around text, UTF-8).
QStringList workbookRows(const QString &xlsx, const QString &folder)
{
    QProcess convert;
    convert.start(
        QStandardPaths::findExecutable(QStringLiteral("soffice")),
        {QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/office"),
         "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir",
         folder + QStringLiteral("/back"), xlsx});
    convert.waitForFinished(-1);
    return readText(folder + QStringLiteral("/back/") + QFileInfo(xlsx).completeBaseName() +
                    QStringLiteral(".csv"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What the codes on the first page of a PDF hold, read by zbarimg.
QStringList codesOnFirstPage(const QString &pdf, const QString &folder)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {"-r", "150", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                  folder + QStringLiteral("/page")});
    render.waitForFinished(-1);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {"--quiet", "--raw", folder + QStringLiteral("/page.png")});
    zbar.waitForFinished(-1);
    return QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
#endif

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLinesDoWhatTheirTextSays_data();
    void commandLinesDoWhatTheirTextSays();
    void limitsAreTheProgramsOwn_data();
    void limitsAreTheProgramsOwn();
    void largestStartNumberIsTheProgramsOwn();

    void holdsEverySection_data();
    void holdsEverySection();
    void showsItsPictures();
    void pdfCarriesThePictures();
    void pdfKeepsCodeLinesWhole();
    void pdfFirstPageIsFull();

    void keyF1OpensTheGuide();
    void runSettingsHelpOpensTheGuide();

private:
    // The printer an example names, a queue of the test's own print service.
    QString queue(const QString &printer);

    QString html;
    QString pdfWords;
#ifndef Q_OS_WIN
    std::unique_ptr<PrivateCups> cups;
    QSet<QString> queues;
#endif
};

void TestGuide::initTestCase()
{
    html = readText(guideFolder + QStringLiteral("/guide.html"));
    QVERIFY2(!html.isEmpty(), qPrintable(guideFolder));
    pdfWords = pdfText(guideFolder + QStringLiteral("/guide.pdf"));
    QVERIFY(!pdfWords.isEmpty());
#ifndef Q_OS_WIN
    cups = std::make_unique<PrivateCups>();
    QVERIFY2(cups->start(), qPrintable(cups->whyNot()));
#endif
}

QString TestGuide::queue(const QString &printer)
{
#ifdef Q_OS_WIN
    return printer;
#else
    if (!queues.contains(printer) && !cups->addQueue(printer))
        return cups->whyNot();
    queues << printer;
    return printer;
#endif
}

// The steps an operator looks up, each a section of its own.
void TestGuide::holdsEverySection_data()
{
    QTest::addColumn<QString>("title");
    for (const char *title :
         {"Первое задание", "Резка стопками и «Тираж…»",
          "Билет целиком: макет, штрихкод, контрольная цифра", "Просмотр перед печатью",
          "Пробный лист и калибровка", "Перепечатка после замятия", "Профили", "Журнал нумерации",
          "Пакетная печать для системы заказов", "Windows"})
        QTest::addRow("%s", title) << QString::fromUtf8(title);
}

void TestGuide::holdsEverySection()
{
    QFETCH(QString, title);
    QVERIFY2(headings(html).contains(title), qPrintable(headings(html).join('\n')));
    QVERIFY2(pdfWords.contains(title), qPrintable(title));
}

// Every picture the page shows lies beside it; the orders and the real
// windows are among them.
void TestGuide::showsItsPictures()
{
    const QStringList pictures = pictureNames(html);
    for (const QString &picture : pictures)
        QVERIFY2(!QImage(guideFolder + QLatin1Char('/') + picture).isNull(), qPrintable(picture));
    for (const char *expected :
         {"order-3.png", "main-dialog.png", "confirm.png", "run-settings.png", "preview.png",
          "calibration.png", "ticket.png"})
        QVERIFY2(pictures.contains(QLatin1String(expected)), qPrintable(pictures.join(' ')));
}

// Qt's PDF writer keeps each distinct picture as one image object.
void TestGuide::pdfCarriesThePictures()
{
    const QByteArray pdf = readBytes(guideFolder + QStringLiteral("/guide.pdf"));
    const QStringList pictures = pictureNames(html);
    const int distinct = QSet<QString>(pictures.begin(), pictures.end()).size();
    QVERIFY(distinct > 0);
    QVERIFY2(pdf.count("/Subtype /Image") >= distinct,
             qPrintable(QString::number(pdf.count("/Subtype /Image"))));
}

void TestGuide::keyF1OpensTheGuide()
{
    WorkDir dir;
    SeenUrls seen;
    ArtNum dialog;
    dialog.show();
    // A key reaches a window's shortcuts only while the window is active.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(seen.urls, builtGuide());
}

void TestGuide::runSettingsHelpOpensTheGuide()
{
    WorkDir dir;
    SeenUrls seen;
    ArtNum dialog;
    ModalAnswerer answerer;
    answerer.then([](QWidget *run) {
        QTest::mouseClick(control<QPushButton>(run, QStringLiteral("btnGuide")), Qt::LeftButton);
        qobject_cast<QDialog *>(run)->reject();
    });
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnRunSettings")),
                      Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(seen.urls, builtGuide());
}

void TestGuide::commandLinesDoWhatTheirTextSays_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("said");
    // --continue: the profile's last job was stopped after this sheet; 0: it ended whole.
    QTest::addColumn<int>("stoppedAfter");
    int found = 0;
    for (const char *file : {"docs/guide/guide.md", "README.md"}) {
        const QString path = QStringLiteral(ARTNUM_SOURCE_DIR "/") + QLatin1String(file);
        for (const Example &example : batchCommandLines(path)) {
            ++found;
            if (!example.command.contains(QLatin1String("--continue"))) {
                QTest::addRow("%s:%d", file, example.line) << example.command << example.said << 0;
                continue;
            }
            QTest::addRow("%s:%d after a whole job", file, example.line)
                << example.command << example.said << 0;
            QTest::addRow("%s:%d after a stopped job", file, example.line)
                << example.command << example.said << 300;
        }
    }
    QVERIFY2(found > 0, "no command line found");
}

// Every example of artnum-batch in the guide and the README runs in the
// working folder its text presupposes (the shop's profiles; the job printed
// before a reprint, a listing or --continue; another customer's job with the
// same numbers before a new job, which never stands in its way) and does
// what its text says: the sheets, numbers and files it names, its line in
// the journal, the listing of its profile's jobs, the workbook. A folder of
// the server (/srv/jobs) is a folder of the test's working folder, a printer
// a queue of the test's own print service.
void TestGuide::commandLinesDoWhatTheirTextSays()
{
    QFETCH(QString, command);
    QFETCH(QString, said);
    QFETCH(int, stoppedAfter);
#ifdef Q_OS_WIN
    if (command.contains(QLatin1Char('$')))
        QSKIP("a command line for a Unix shell");
#endif
    WorkDir dir;
    QStringList arguments = shellWords(command);
    QVERIFY(!arguments.isEmpty());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^/srv/jobs")),
                               dir.file(QStringLiteral("srv/jobs")));
    const QString context = command + QStringLiteral(" («") + said + QStringLiteral("»): ");
    const QString profile = optionValue(arguments, "--profile");
    const QString printer = optionValue(arguments, "--printer");
    const QString pdf = optionValue(arguments, "--pdf");
    const QString profiles = optionValue(arguments, "--profiles").isEmpty()
                                 ? QStringLiteral("profiles.conf")
                                 : optionValue(arguments, "--profiles");
#ifdef Q_OS_WIN
    if (!printer.isEmpty())
        QSKIP("the examples' printer is a queue of a print service of the test's own (CUPS)");
#endif
    const ProfileSettings settings = shopProfile(profile);
    QVERIFY2(settings.sheets > 0, qPrintable(context + "a profile the shop does not have"));
    const QString otherCustomer = profile + QStringLiteral(" (другой заказчик)");
    QVERIFY(QDir().mkpath(QFileInfo(profiles).absolutePath()));
    writeProfile(profiles, profile, settings);
    writeProfile(profiles, otherCustomer, settings);
    if (!pdf.isEmpty())
        QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));
    if (!printer.isEmpty())
        QCOMPARE(queue(printer), printer);

    const bool listing = arguments.contains(QStringLiteral("--journal"));
    const bool reprint = !optionValue(arguments, "--sheet-range").isEmpty();
    const bool continuing = arguments.contains(QStringLiteral("--continue"));
    const QStringList fromTheFile{"--profiles", profiles};
    const QString earlierPdf = dir.file(QStringLiteral("earlier.pdf"));
    if (listing || reprint || continuing)
        QCOMPARE(runInProcess(fromTheFile + QStringList{"--profile", profile, "--pdf", earlierPdf})
                     .exitCode,
                 0);
    const QString otherPdf = dir.file(QStringLiteral("other-customer.pdf"));
    if (listing)
        QCOMPARE(
            runInProcess(fromTheFile + QStringList{"--profile", otherCustomer, "--pdf", otherPdf})
                .exitCode,
            0);
    else if (!reprint && !continuing) {
        QStringList sameNumbers = without(without(arguments, "--printer"), "--pdf");
        sameNumbers[sameNumbers.indexOf(QStringLiteral("--profile")) + 1] = otherCustomer;
        QCOMPARE(runInProcess(sameNumbers + QStringList{"--pdf", otherPdf}).exitCode, 0);
    }
    const QString journalFile = journal::fileBeside(profiles);
    if (stoppedAfter > 0) {
        journal::Entry stopped = journal::readFile(journalFile).entries.value(0);
        stopped.lastDone = stoppedAfter;
        stopped.outcome = journal::outcome::stopped();
        QFile file(journalFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(journal::headerLine() + '\n' + journal::entryLine(stopped) + '\n');
    }
    const QVector<journal::Entry> before = journal::readFile(journalFile).entries;
#ifndef Q_OS_WIN
    const int queued = printer.isEmpty() ? 0 : cups->jobCount(printer);
#endif

    const Finished run = runInProcess(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(context + run.errors));

    const QVector<journal::Entry> after = journal::readFile(journalFile).entries;
    if (listing) {
        QCOMPARE(after.size(), before.size());
        const QString xlsx = optionValue(arguments, "--xlsx");
        if (xlsx.isEmpty()) {
            // The profile's job, and not the other customer's.
            QVERIFY2(run.out.contains(QDir::toNativeSeparators(earlierPdf)),
                     qPrintable(context + run.out));
            QVERIFY2(!run.out.contains(QDir::toNativeSeparators(otherPdf)),
                     qPrintable(context + run.out));
            return;
        }
        // The folder's files are named where the workbook is not there.
        QVERIFY2(readBytes(xlsx).startsWith("PK\x03\x04"),
                 qPrintable(context + run.errors + QDir().entryList(QDir::Files).join(' ')));
#ifndef Q_OS_WIN
        // Read back by a spreadsheet: the profile's job, one row, its numbers
        // with their zeros.
        const QStringList rows = workbookRows(xlsx, dir.path());
        QCOMPARE(rows.size(), 2);
        const journal::Entry &job =
            before.first().profile == profile ? before.first() : before.last();
        QVERIFY2(rows[1].contains(QLatin1Char('"') + journalField(job, "Первый номер") +
                                  QLatin1Char('"')) &&
                     rows[1].contains(QLatin1Char('"') + profile + QLatin1Char('"')),
                 qPrintable(rows.join('\n')));
#endif
        return;
    }

    const QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() &&
                 lines.last().startsWith(consolerun::shown("artnum-batch: Готово: ")),
             qPrintable(context + run.errors));
#ifndef Q_OS_WIN
    if (!printer.isEmpty())
        QCOMPARE(cups->jobCount(printer), queued + 1);
#endif
    if (arguments.contains(QStringLiteral("--outline"))) {
        // A test sheet is not a job of the journal.
        QCOMPARE(after.size(), before.size());
        return;
    }
    QCOMPARE(after.size(), before.size() + 1);
    const journal::Entry &job = after.last();
    QCOMPARE(job.profile, profile);
    QCOMPARE(job.outcome, journal::outcome::done());
    QCOMPARE(job.destination, printer.isEmpty()
                                  ? QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath())
                                  : printer);
    QCOMPARE(job.reprint, reprint);
    QCOMPARE(job.continuation, stoppedAfter > 0);
    const QString order = optionValue(arguments, "--order");
    QCOMPARE(int(job.run.order), order.isEmpty() ? settings.order : order.toInt());
    checkdigit::Method checkDigit = settings.production.checkDigit;
    if (!optionValue(arguments, "--check-digit").isEmpty())
        QVERIFY(checkdigit::fromName(optionValue(arguments, "--check-digit"), checkDigit));
    QCOMPARE(job.checkDigit, checkDigit);
    int firstSheet = 1;
    int lastSheet = optionValue(arguments, "--sheets").isEmpty()
                        ? settings.sheets
                        : optionValue(arguments, "--sheets").toInt();
    if (reprint) {
        firstSheet = optionValue(arguments, "--sheet-range").section('-', 0, 0).toInt();
        lastSheet = optionValue(arguments, "--sheet-range").section('-', 1, 1).toInt();
        QVERIFY(numbering::sameNumbering(job.run, before.last().run));
    }
    if (continuing) {
        const journal::Entry &earlier = before.last();
        const QString which = stoppedAfter > 0
                                  ? QStringLiteral("прервано; допечатываются его листы %1–%2")
                                        .arg(stoppedAfter + 1)
                                        .arg(settings.sheets)
                                  : QStringLiteral("напечатано целиком; следующее начинается");
        QVERIFY2(run.errors.contains(consolerun::shown(which)), qPrintable(run.errors));
        if (stoppedAfter > 0) {
            firstSheet = stoppedAfter + 1;
            QVERIFY(numbering::sameNumbering(job.run, earlier.run));
        } else {
            QCOMPARE(job.run.start, journal::lastInJobOrder(earlier.printed(), earlier.run.start) +
                                        earlier.run.step);
        }
    }
    if (!optionValue(arguments, "--start").isEmpty())
        QCOMPARE(QString::number(job.run.start), optionValue(arguments, "--start"));
    QCOMPARE(job.firstDone, firstSheet);
    QCOMPARE(job.lastDone, lastSheet);
    if (pdf.isEmpty())
        return;
    const QList<pdf::Page> pages = pdf::readPages(pdf);
    QCOMPARE(pages.size(), (lastSheet - firstSheet + 1) * job.sheetCopies);
    const QString printed = pdfText(pdf);
    for (const char *number : {"Первый номер", "Последний номер"})
        QVERIFY2(printed.contains(job.prefix + journalField(job, number)),
                 qPrintable(context + journalField(job, number)));
#ifndef Q_OS_WIN
    if (!optionValue(arguments, "--code").isEmpty()) {
        // The code holds the number as printed, its text and check digit too.
        const QString first = journalField(job, "Первый номер");
        const QString asPrinted = job.prefix + first + checkdigit::of(job.checkDigit, first);
        QVERIFY2(printed.contains(asPrinted), qPrintable(asPrinted));
        QVERIFY2(codesOnFirstPage(pdf, dir.path()).contains(asPrinted),
                 qPrintable(codesOnFirstPage(pdf, dir.path()).join(' ')));
    }
#endif
}

// The limits the guide gives are the program's.
void TestGuide::limitsAreTheProgramsOwn_data()
{
    QTest::addColumn<QString>("phrase"); // in the guide, with the limits for %1 and %2
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    using namespace profileformat;
    QTest::addRow("sheets") << "«Кол-во листов» — сколько листов в задании (от %1 до %2)"
                            << range::sheets.minimum << range::sheets.maximum;
    QTest::addRow("--sheets") << "число листов вместо числа профиля, от %1 до %2"
                              << range::sheets.minimum << range::sheets.maximum;
    QTest::addRow("backdrop") << "«Видимость подложки» — от %1 до %2 %"
                              << range::backdropOpacity.minimum << range::backdropOpacity.maximum;
    QTest::addRow("prefix and suffix")
        << "(до %2 знаков каждый)" << 0.0 << double(range::labelTextLength);
}

void TestGuide::limitsAreTheProgramsOwn()
{
    QFETCH(QString, phrase);
    QFETCH(double, low);
    QFETCH(double, high);
    const QString guide =
        readText(QStringLiteral(ARTNUM_SOURCE_DIR "/docs/guide/guide.md")).simplified();
    const QString expected = phrase.replace(QLatin1String("%1"), QString::number(low))
                                 .replace(QLatin1String("%2"), QString::number(high));
    QVERIFY2(guide.contains(expected), qPrintable(expected));
}

// The largest start number the guide names is the largest the program
// prints, and one more is refused.
void TestGuide::largestStartNumberIsTheProgramsOwn()
{
    const QString largest = QString::number(std::numeric_limits<quint64>::max());
    QVERIFY(readText(QStringLiteral(ARTNUM_SOURCE_DIR "/docs/guide/guide.md"))
                .simplified()
                .contains(QStringLiteral("не больше %1 (20 цифр)").arg(largest)));
    WorkDir dir;
    ProfileSettings settings = shopProfile(QStringLiteral("Talons"));
    writeProfile(QStringLiteral("profiles.conf"), QStringLiteral("Talons"), settings);
    const QStringList job{"--profile", "Talons", "--sheets", "1", "--pdf", "out.pdf", "--start"};
    const Finished taken = runInProcess(job + QStringList{largest});
    QVERIFY2(taken.exitCode == 0, qPrintable(taken.errors));
    QVERIFY(pdfText(QStringLiteral("out.pdf")).contains(largest));
    const Finished refused = runInProcess(job + QStringList{"18446744073709551616"});
    QCOMPARE(refused.exitCode, 2);
}

// Every line of the guide's code blocks is one line of its PDF too, as it
// is copied from there.
void TestGuide::pdfKeepsCodeLinesWhole()
{
    const QStringList lines = pdfLines(guideFolder + QStringLiteral("/guide.pdf"));
    QFile markdown(QStringLiteral(ARTNUM_SOURCE_DIR "/docs/guide/guide.md"));
    QVERIFY(markdown.open(QIODevice::ReadOnly));
    QStringList broken;
    bool inCode = false;
    int checked = 0;
    for (const QString &line : QString::fromUtf8(markdown.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inCode = !inCode;
            continue;
        }
        QString code = line.simplified();
        if (code.endsWith(QLatin1String(" \\")))
            code.chop(2);
        if (!inCode || code.isEmpty())
            continue;
        ++checked;
        if (!std::any_of(lines.begin(), lines.end(),
                         [&code](const QString &shown) { return shown.contains(code); }))
            broken << code;
    }
    QVERIFY(checked > 0);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

// The first page is printed down to its foot (its number aside): the first picture does not
// push the text after it to the next page and leave the page half blank.
void TestGuide::pdfFirstPageIsFull()
{
    const QList<pdf::Page> pages = pdf::readPages(guideFolder + QStringLiteral("/guide.pdf"));
    QVERIFY(pages.size() > 1 && !pages[0].words.isEmpty());
    double lowest = 0;
    static const QRegularExpression pageNumber(QStringLiteral("^\\d+$"));
    for (const pdf::Word &word : pages[0].words)
        if (!pageNumber.match(word.text).hasMatch())
            lowest = std::max(lowest, word.box.bottom());
    QVERIFY2(lowest > pages[0].size.height() * 0.75,
             qPrintable(QStringLiteral("the last text of page 1 ends at %1 of %2 pt")
                            .arg(lowest)
                            .arg(pages[0].size.height())));
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
