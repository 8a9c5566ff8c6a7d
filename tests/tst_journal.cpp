// The numbering journal: the numbers it says a job printed, the repeats it
// warns of in the dialog and refuses in the batch printer, and the file
// under what happens to files (damage, no room, no right to write, two
// programs at once, a run stopped by a signal).

#include "artnum.h"
#include "consolerun.h"
#include "dialogfixture.h"
#include "formdriver.h"
#include "journal.h"
#include "journalwindow.h"
#include "output.h"
#include "pdfreader.h"
#include "profileformat.h"
#include "profilejob.h"
#include "progresswatch.h"
#include "repeats.h"
#include "runend.h"
#include "stopsignal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTextCodec>
#include <QUrl>

#include <csignal>
#include <limits>
#include <map>
#include <set>

#ifdef Q_OS_WIN
#include "openelsewhere.h"
#else
#include "readonlyfolder.h"
#include "smalldisk.h"
#endif

namespace {

const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX);

using Numbers = std::set<quint64>;

// Every number on sheets first to last, visited one by one.
Numbers walkedNumbers(const numbering::Run &run, int first, int last)
{
    Numbers numbers;
    for (int sheet = first; sheet <= last; ++sheet)
        numbering::walkSheet(run, sheet, [&](int, int, quint64 number) { numbers.insert(number); });
    return numbers;
}

// The numbers' ranges counted one by one, merged where they run on `step` apart.
QVector<numbering::NumberRange> countedRanges(const Numbers &numbers, quint64 step)
{
    QVector<numbering::NumberRange> ranges;
    for (const quint64 number : numbers) {
        if (!ranges.isEmpty() && number - ranges.last().last == step) {
            ranges.last().last = number;
            ++ranges.last().count;
        } else {
            ranges.append({number, number, 1});
        }
    }
    return ranges;
}

Numbers combNumbers(const QVector<journal::Comb> &combs, quint64 *total = nullptr)
{
    Numbers numbers;
    quint64 count = 0;
    for (const journal::Comb &comb : combs) {
        for (quint64 i = 0; i < comb.count; ++i)
            numbers.insert(comb.first + comb.stride * i);
        count += comb.count;
    }
    if (total)
        *total = count;
    return numbers;
}

// One object of 2.5 × 3.0 cm, one copy, as the dialog's tests print it.
PrintJob smallJob(numbering::Grid grid)
{
    PrintJob job;
    job.start = 1;
    job.grid = grid;
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 12, false, false, false);
    return job;
}

// The numbers printed in a PDF, the prefix and suffix taken off.
Numbers pdfNumbers(const QString &path, const PrintJob &job, int *words = nullptr)
{
    Numbers numbers;
    int count = 0;
    for (const pdf::Page &page : pdf::readPages(path)) {
        for (const pdf::Word &word : page.words) {
            QString text = word.text;
            if (text.startsWith(job.production.prefix) && text.endsWith(job.production.suffix))
                text = text.mid(job.production.prefix.size(), text.size() -
                                                                  job.production.prefix.size() -
                                                                  job.production.suffix.size());
            // The check characters, which the journal leaves out, must be right.
            const int checkLength = checkdigit::length(job.production.checkDigit);
            const QString check = text.right(checkLength);
            text.chop(checkLength);
            if (checkdigit::of(job.production.checkDigit, text) != check)
                text.clear();
            bool converted = false;
            const quint64 number = text.toULongLong(&converted);
            if (converted)
                numbers.insert(number);
            ++count;
        }
    }
    if (words)
        *words = count;
    return numbers;
}

// A profile of 3 × 3 objects of 3 cm, order 0, for the batch printer.
ProfileSettings batchProfile()
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.digits = 5;
    s.zeroFill = true;
    s.sheets = 10;
    s.sizeX = 3;
    s.sizeY = 3;
    s.coefficientX = 40;
    s.coefficientY = 40;
    s.across = 3;
    s.down = 3;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontIndex = int(proportionalFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
    s.fontSize = 12;
    s.color = Qt::black;
    s.positions[0] = {true, 0.0, 1.0, 0};
    s.order = 0;
    return s;
}

void writeBatchProfile(const QString &folder = QStringLiteral("."))
{
    QSettings store(QDir(folder).filePath(QStringLiteral("profiles.conf")), QSettings::IniFormat);
    profileformat::write(store, QStringLiteral("Билеты"), batchProfile());
}

QProcessEnvironment batchEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

struct BatchRun
{
    int exitCode = -1;
    QString errors;
    QString output;
};

BatchRun runBatch(const QStringList &arguments)
{
    QProcess batch;
    batch.setProcessEnvironment(batchEnvironment());
    batch.start(batchProgram, arguments);
    BatchRun run;
    if (!batch.waitForFinished(-1))
        return run;
    run.exitCode = batch.exitCode();
    run.errors = consolerun::text(batch.readAllStandardError());
    run.output = consolerun::text(batch.readAllStandardOutput());
    return run;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

journal::Contents journalHere()
{
    return journal::readFile(QStringLiteral("journal.csv"));
}

// Appends `count` lines naming `marker` in their profile field: the child
// process of the concurrent-append test.
int appendLines(const QString &path, const QString &marker, int count)
{
    PrintJob job = smallJob({1, 1, 1});
    for (int i = 0; i < count; ++i) {
        job.profileName = marker + QString::number(i);
        job.start = quint64(i);
        const QString failure =
            journal::append(path, journal::entryFor(job, PrintOutput::Pdf, QStringLiteral("x.pdf"),
                                                    1, journal::outcome::done()));
        if (!failure.isEmpty())
            return 1;
    }
    return 0;
}

// A CSV file as LibreOffice writes it: `,` between fields, `"` around those
// that need it.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            rows << (row << field);
            row.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(PrintJob)
Q_DECLARE_METATYPE(numbering::Run)
Q_DECLARE_METATYPE(journal::Entry)

class TestJournal : public QObject, private DialogFixture
{
    Q_OBJECT

private slots:
    void cleanup() { closeDialog(); }
    void printedNumbersAreTheSheetsNumbers_data();
    void printedNumbersAreTheSheetsNumbers();
    void commonNumbersAreTheSharedOnes();
    void absurdFieldsStayBounded_data();
    void absurdFieldsStayBounded();

    void journalNumbersAreThePdfNumbers_data();
    void journalNumbersAreThePdfNumbers();
    void dialogWarnsOfRepeats_data();
    void dialogWarnsOfRepeats();
    void batchRefusesRepeats_data();
    void batchRefusesRepeats();
    void repeatGuardKnowsTheSeries_data();
    void repeatGuardKnowsTheSeries();
    void customersStartingAtOneAreNotWarned();

    void damagedJournalIsReadAndKept();
    void nulByteSpoilsOnlyItsLine();
    void damagedJournalRefusesTheJob_data();
    void damagedJournalRefusesTheJob();
    void dialogAsksAboutADamagedJournal();
    void formulaNamesRoundTrip_data();
    void formulaNamesRoundTrip();
    void formulaNamesStayTextInASpreadsheet();
    void wrappingJobGoesOnAfterItsLast();
    void profileNameMatchesAsTheStoreFolds();
    void journalThatIsAProgramFileIsRefused();
    void unwritableJournalPrintsNothing_data();
    void unwritableJournalPrintsNothing();
    void dialogRefusesWithoutAJournal_data();
    void dialogRefusesWithoutAJournal();
    void concurrentAppendsLoseNothing();
    void dialogAndBatchAtOnce();
    void sameJobAtOnce_data();
    void sameJobAtOnce();
    void questionAnsweredAfterAnotherRun();
    void unrecordedJobIsNotPublished();
    void killedRunLeavesItsReservation();
#ifndef Q_OS_WIN // nothing sends SIGTERM to a program on Windows
    void signalMidRunIsRecorded();
#endif
    void nextNumberOffered();
    void dialogFinishesAStoppedJob();
    void everyOutputKindReadsBack();
    void linesAtTheLimitsReadBack_data();
    void linesAtTheLimitsReadBack();
    void nextNumberCountsTheJobsOwnReprints_data();
    void nextNumberCountsTheJobsOwnReprints();
#ifndef Q_OS_WIN // the killed run of the second week is stopped by SIGTERM
    void twoWeeksOfAShop();
    void workbookOpensWholeInASpreadsheet();
    void journalWindowFindsAndSaves();
#endif
    // Last: the stop a signal asks for stays asked in this process.
    void signalStopsTheDialogsRun();

private:
    bool printInDialog(const PrintJob &job, int cancelAtSheet = 0);
    // The box beside the form that tells how the last run ended.
    QMessageBox *shownRunEnd() const
    {
        for (QMessageBox *box : dialog->findChildren<QMessageBox *>(QStringLiteral("runEndBox")))
            if (box->isVisible())
                return box;
        return nullptr;
    }
    void clickPrint()
    {
        QTest::mouseClick(::control<QPushButton>(dialog.get(), QStringLiteral("btnPrint")),
                          Qt::LeftButton);
    }
};

void TestJournal::printedNumbersAreTheSheetsNumbers_data()
{
    QTest::addColumn<numbering::Run>("run");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    for (const numbering::OrderDefinition &order : numbering::orders()) {
        numbering::Run run;
        run.start = 7;
        run.step = 3;
        run.grid = {4, 3, 9};
        run.order = order.order;
        const int index = int(order.order);
        QTest::addRow("order %d, the whole stack", index) << run << 1 << 9;
        QTest::addRow("order %d, sheets 3-5", index) << run << 3 << 5;
        QTest::addRow("order %d, sheet 9", index) << run << 9 << 9;
        run.liftSheets = 4;
        QTest::addRow("order %d, lifts of 4, sheets 2-7", index) << run << 2 << 7;
    }
    numbering::Run one;
    one.grid = {1, 1, 5};
    QTest::addRow("one object a sheet") << one << 1 << 5;
    numbering::Run wrapping;
    wrapping.start = std::numeric_limits<quint64>::max() - 10;
    wrapping.step = 2;
    wrapping.grid = {2, 2, 4};
    wrapping.order = numbering::Order::StackForCutting;
    QTest::addRow("past the largest number") << wrapping << 1 << 4;
}

// The combs hold exactly the numbers on the sheets, none of them twice, and
// their lowest ranges are those of the numbers counted one by one.
void TestJournal::printedNumbersAreTheSheetsNumbers()
{
    QFETCH(numbering::Run, run);
    QFETCH(int, first);
    QFETCH(int, last);
    quint64 total = 0;
    const QVector<journal::Comb> printed = journal::printedNumbers(run, first, last);
    const Numbers combs = combNumbers(printed, &total);
    const Numbers walked = walkedNumbers(run, first, last);
    QCOMPARE(combs, walked);
    QCOMPARE(total, quint64(walked.size()));
    const QVector<numbering::NumberRange> counted = countedRanges(walked, run.step);
    for (const int shown : {1, 4, 1000})
        QCOMPARE(numbering::lowestRanges(printed, run.step, shown), counted.mid(0, shown));
}

// Against counting: random pairs of short combs, every stride to 12.
void TestJournal::commonNumbersAreTheSharedOnes()
{
    QRandomGenerator random(25);
    for (int pair = 0; pair < 5000; ++pair) {
        const journal::Comb a{random.bounded(200u), 1 + random.bounded(12u),
                              1 + random.bounded(30u)};
        const journal::Comb b{random.bounded(200u), 1 + random.bounded(12u),
                              1 + random.bounded(30u)};
        const Numbers inA = combNumbers({a});
        Numbers shared;
        for (const quint64 number : combNumbers({b}))
            if (inA.count(number))
                shared.insert(number);
        const journal::Comb common = journal::commonNumbers(a, b);
        QVERIFY2(combNumbers({common}) == shared, qPrintable(QStringLiteral("%1+%2·%3 and %4+%5·%6")
                                                                 .arg(a.first)
                                                                 .arg(a.stride)
                                                                 .arg(a.count)
                                                                 .arg(b.first)
                                                                 .arg(b.stride)
                                                                 .arg(b.count)));
    }
}

void TestJournal::absurdFieldsStayBounded_data()
{
    QTest::addColumn<journal::Entry>("entry");
    journal::Entry entry;
    entry.when = QStringLiteral("2026-12-14T10:32:05+03:00");
    entry.outcome = journal::outcome::done();
    entry.run.grid = {2147483647, 10, 1000};
    entry.run.step = 9223372036854775809ULL;
    entry.firstDone = 1;
    entry.lastDone = 1000;
    QTest::addRow("a step past half the numbers, 2147483647 across") << entry;
    entry.run.step = 1;
    entry.run.start = 1ULL << 40;
    entry.run.order = numbering::Order::StackForCutting;
    entry.run.grid = {2147483647, 2147483647, 2147483647};
    entry.lastDone = 2;
    QTest::addRow("2147483647 each way, through the stack") << entry;
    entry.run.liftSheets = 1;
    QTest::addRow("lifts of one sheet among 2147483647") << entry;
    entry.run = numbering::Run();
    entry.run.start = 1000;
    entry.run.grid = {1, 1, 1};
    entry.lastDone = 1;
    entry.fillWidth = 2000000000;
    QTest::addRow("2000000000 digits with zeros") << entry;
}

// A line edited by hand with fields far past what the program writes is
// written and read in bounded time and memory, and read as damage: never a
// job whose numbers the program would have to hold.
void TestJournal::absurdFieldsStayBounded()
{
    QFETCH(journal::Entry, entry);
    const QByteArray line = journal::entryLine(entry);
    QVERIFY(line.size() < 4096);
    const journal::Contents contents =
        journal::readBytes(journal::headerLine() + "\r\n" + line + "\r\n");
    QCOMPARE(contents.entries.size(), 0);
    QCOMPARE(contents.badLines, QList<int>{2});
}

// Fills the form, prints with Yes, and with `cancelAtSheet` cancels the
// progress when it reaches that sheet or a later one. False when the run did
// not end, or ended before the cancel.
bool TestJournal::printInDialog(const PrintJob &job, int cancelAtSheet)
{
    if (!fillForm(*dialog, job))
        return false;
    answerer->thenPress(QMessageBox::Yes);
    const ProgressWatch watch(dialog.get(),
                              cancelAtSheet > 0 ? cancelAtSheet : std::numeric_limits<int>::max(),
                              cancelRun());
    clickPrint();
    return answerer->pendingCount() == 0 && (cancelAtSheet == 0 || watch.shown() > 0);
}

void TestJournal::journalNumbersAreThePdfNumbers_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<int>("cancelAtSheet"); // 0: the run ends
    QTest::addColumn<bool>("reprint");      // sheets 2-4 through the print dialog
    PrintJob job = smallJob({3, 2, 6});
    job.production.prefix = QStringLiteral("A-");
    job.production.suffix = QStringLiteral("/26");
    job.fillWidth = 4;
    // A cancelled run is long enough that its events are let through more
    // than once; its objects are wide enough for numbers of five digits.
    const auto long_ = [](PrintJob longer) {
        longer.grid.sheets = 9999;
        longer.stepX = 200;
        return longer;
    };
    for (const numbering::OrderDefinition &order : numbering::orders()) {
        job.order = order.order;
        QTest::addRow("order %d", int(order.order)) << job << 0 << false;
        QTest::addRow("order %d, cancelled from sheet 4", int(order.order))
            << long_(job) << 4 << false;
    }
    job.production.stackSheets = 4;
    job.production.step = 5;
    QTest::addRow("order 3, lifts of 4, step 5") << job << 0 << false;
    QTest::addRow("order 3, lifts of 4, cancelled from sheet 6") << long_(job) << 6 << false;
    PrintJob checked = job;
    checked.production.checkDigit = checkdigit::Method::Luhn;
    QTest::addRow("order 3, lifts of 4, luhn") << checked << 0 << false;
    checked.production.checkDigit = checkdigit::Method::Mod97;
    QTest::addRow("order 3, lifts of 4, mod 97-10, cancelled from sheet 6")
        << long_(checked) << 6 << false;
    job.production.sheetCopies = 2;
    job.production.reverseSheets = true;
    QTest::addRow("sets of 2, the last sheet first") << job << 0 << false;
    QTest::addRow("sets of 2, the last sheet first, cancelled from sheet 3")
        << long_(job) << 3 << false;
#ifndef Q_OS_WIN // the print dialog is the system's own on Windows
    QTest::addRow("a reprint of sheets 2-4, sets, last first") << job << 0 << true;
    job.production.sheetCopies = 1;
    job.production.reverseSheets = false;
    job.order = numbering::Order::DownThroughStack;
    QTest::addRow("a reprint of sheets 2-4, order 2") << job << 0 << true;
#endif
}

// What the journal says a job printed is what its PDF holds, number for
// number, for whole runs, cancelled ones and reprints.
void TestJournal::journalNumbersAreThePdfNumbers()
{
    QFETCH(PrintJob, job);
    QFETCH(int, cancelAtSheet);
    QFETCH(bool, reprint);
    QVERIFY(openDialog());
    QString pdfFile = workDir->file(QStringLiteral("print.pdf"));
    if (!reprint) {
        QVERIFY(printInDialog(job, cancelAtSheet));
    } else {
        QVERIFY(fillForm(*dialog, job));
        ::control<QCheckBox>(dialog.get(), QStringLiteral("chkPrintDialog"))->setChecked(true);
        pdfFile = workDir->file(QStringLiteral("reprint.pdf"));
        answerer->thenPress(QMessageBox::Yes);
        answerer->then([pdfFile](QWidget *modal) {
            auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            modal->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(pdfFile);
            modal->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            modal->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
            modal->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(4);
            qobject_cast<QDialog *>(modal)->accept();
        });
        clickPrint();
        QCOMPARE(answerer->pendingCount(), 0);
    }

    const journal::Contents contents = journalHere();
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), 1);
    const journal::Entry &entry = contents.entries.first();
    int words = 0;
    const Numbers printed = pdfNumbers(pdfFile, job, &words);
    QVERIFY(!printed.empty());
    QCOMPARE(combNumbers(entry.printed()), printed);
    const int pages = pdf::pageCount(pdfFile);
    QCOMPARE(words, pages * job.grid.across * job.grid.down);
    // A sheet of a set is on paper once a page of it is: a cancel may come
    // between the pages of a set.
    const int sheets = entry.lastDone - entry.firstDone + 1;
    QCOMPARE((pages + job.production.sheetCopies - 1) / job.production.sheetCopies, sheets);
    if (cancelAtSheet == 0)
        QCOMPARE(pages, sheets * job.production.sheetCopies);
    QCOMPARE(entry.reprint, reprint);
    QCOMPARE(entry.checkDigit, job.production.checkDigit);
    QCOMPARE(entry.outcome,
             cancelAtSheet > 0 ? QStringLiteral("прервано") : QStringLiteral("готово"));
    QCOMPARE(entry.destination, QDir::toNativeSeparators(QFileInfo(pdfFile).absoluteFilePath()));

    // The end of the run is told beside the form.
    auto *end = shownRunEnd();
    QVERIFY(end);
    QVERIFY2(end->text().startsWith(cancelAtSheet > 0 ? "Печать прервана после листа" : "Готово: "),
             qPrintable(end->text()));
}

void TestJournal::dialogWarnsOfRepeats_data()
{
    QTest::addColumn<PrintJob>("earlier");
    QTest::addColumn<PrintJob>("later");
    QTest::addColumn<QString>("warning");   // empty: none
    PrintJob earlier = smallJob({2, 2, 5}); // 1–20
    earlier.fillWidth = 6;
    PrintJob later = earlier;
    later.start = 21;
    QTest::addRow("the next numbers") << earlier << later << QString();
    later.start = 20;
    QTest::addRow("one number again")
        << earlier << later << QStringLiteral("Номер 000020 уже печатался");
    // Stacks for cutting, 4 cells of 5 sheets: the cells' runs 1–5, 6–10, …
    earlier.order = numbering::Order::StackForCutting;
    later = earlier;
    later.start = 16;
    QTest::addRow("a whole stack again")
        << earlier << later << QStringLiteral("Номера 000016–000020 (5 номеров) уже печатались");
    // Odd numbers, then even ones: the ranges cross, no number is shared.
    PrintJob odd = smallJob({2, 2, 5});
    odd.production.step = 2;
    PrintJob even = odd;
    even.start = 2;
    QTest::addRow("interleaved, nothing shared") << odd << even << QString();
}

// Before «Начать печать?»: a warning with No as its default, and No prints
// nothing and records nothing.
void TestJournal::dialogWarnsOfRepeats()
{
    QFETCH(PrintJob, earlier);
    QFETCH(PrintJob, later);
    QFETCH(QString, warning);
    QVERIFY(openDialog());
    QVERIFY(printInDialog(earlier));
    const QByteArray firstPdf = fileBytes(QStringLiteral("print.pdf"));

    QVERIFY(fillForm(*dialog, later));
    answerer->thenPress(QMessageBox::No);
    clickPrint();
    QCOMPARE(answerer->seen().size(), 2);
    const SeenModal &box = answerer->seen().last();
    if (warning.isEmpty()) {
        QCOMPARE(box.text, QStringLiteral("Начать печать?"));
        return;
    }
    QVERIFY2(box.text.startsWith(warning), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral("Печатать их ещё раз?")), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.defaultStandardButton, QMessageBox::No);
    QCOMPARE(journalHere().entries.size(), 1);
    QCOMPARE(fileBytes(QStringLiteral("print.pdf")), firstPdf);
}

void TestJournal::batchRefusesRepeats_data()
{
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<QString>("refusal"); // empty: printed
    // 9 numbers a sheet, 10 sheets: 1–90.
    QTest::addRow("the next numbers") << QStringList() << QStringList{"--start", "91"} << QString();
    QTest::addRow("a whole sheet again")
        << QStringList() << QStringList{"--start", "82"}
        << QStringLiteral("Номера 00082–00090 (9 номеров) уже печатались");
    // Stacks for cutting: cell k holds 10k+1 to 10k+10; a second job of 10
    // sheets at 101 shares nothing, one at 96 shares 96–100 of cell 9.
    QTest::addRow("stacks, next") << QStringList{"--order", "3"}
                                  << QStringList{"--order", "3", "--start", "91"} << QString();
    QTest::addRow("stacks, half a stack")
        << QStringList{"--order", "3"} << QStringList{"--order", "3", "--start", "86"}
        << QStringLiteral("Номера 00086–00090 (5 номеров) уже печатались");
    QTest::addRow("a reprint of one sheet")
        << QStringList() << QStringList{"--sheet-range", "3-3"} << QString();
    // More than a tenth of the job's ten sheets.
    QTest::addRow("a reprint of two sheets")
        << QStringList() << QStringList{"--sheet-range", "3-4"}
        << QStringLiteral("Листы 3–4 задания (2 листа из 10) уже печатались");
    QTest::addRow("a whole job again")
        << QStringList() << QStringList{"--sheet-range", "1-10"}
        << QStringLiteral("Листы 1–10 задания (10 листов из 10) уже печатались");
    // Only sheet 1 was printed: sheets 2–10 are new numbers.
    QTest::addRow("sheets never printed")
        << QStringList{"--sheet-range", "1-1"} << QStringList{"--sheet-range", "1-10"} << QString();
    QTest::addRow("a reprint of other numbers")
        << QStringList() << QStringList{"--start", "10", "--sheet-range", "1-1"}
        << QStringLiteral("Номера 00010–00018 (9 номеров) уже печатались");
}

// The same check in the batch printer: exit 2 and the warning's text, or
// with --allow-repeat printed and recorded.
void TestJournal::batchRefusesRepeats()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, later);
    QFETCH(QString, refusal);
    WorkDir dir;
    writeBatchProfile();
    const QStringList job = {"--profile", "Билеты", "--pdf", "out.pdf"};
    const BatchRun first = runBatch(job + earlier);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    const QByteArray firstPdf = fileBytes(QStringLiteral("out.pdf"));
    const BatchRun second = runBatch(job + later);
    if (refusal.isEmpty()) {
        QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
        QCOMPARE(journalHere().entries.size(), 2);
        return;
    }
    QCOMPARE(second.exitCode, 2);
    QVERIFY2(second.errors.contains(consolerun::shown("artnum-batch: " + refusal)),
             qPrintable(second.errors));
    QVERIFY2(second.errors.contains("--allow-repeat"), qPrintable(second.errors));
    QCOMPARE(fileBytes(QStringLiteral("out.pdf")), firstPdf);
    QCOMPARE(journalHere().entries.size(), 1);

    const BatchRun allowed = runBatch(job + later + QStringList{"--allow-repeat"});
    QVERIFY2(allowed.exitCode == 0, qPrintable(allowed.errors));
    QCOMPARE(journalHere().entries.size(), 2);
}

void TestJournal::repeatGuardKnowsTheSeries_data()
{
    QTest::addColumn<QByteArray>("earlierLine");
    QTest::addColumn<PrintJob>("later");
    QTest::addColumn<bool>("repeats");
    PrintJob tickets = smallJob({2, 2, 5}); // 1–20
    tickets.profileName = QStringLiteral("Билеты");
    const auto lineOf = [](const PrintJob &job) {
        return journal::entryLine(journal::entryFor(job, PrintOutput::Pdf, QStringLiteral("x.pdf"),
                                                    job.grid.sheets, journal::outcome::done()));
    };
    const auto changed = [&tickets](auto change) {
        PrintJob job = tickets;
        change(job);
        return job;
    };
    const PrintJob coupons = changed([](PrintJob &job) {
        job.profileName = QStringLiteral("Талоны");
        job.production.prefix = QStringLiteral("Т-");
    });
    QTest::addRow("same profile") << lineOf(tickets) << tickets << true;
    QTest::addRow("another profile") << lineOf(tickets) << coupons << false;
    QTest::addRow("another prefix")
        << lineOf(tickets) << changed([](PrintJob &job) { job.production.prefix = "Б-"; }) << false;
    QTest::addRow("another suffix")
        << lineOf(tickets) << changed([](PrintJob &job) { job.production.suffix = "/27"; })
        << false;
    const auto shared = [](PrintJob job) {
        job.production.series = QStringLiteral("Касса");
        return job;
    };
    QTest::addRow("a series two profiles share")
        << lineOf(shared(tickets)) << shared(coupons) << true;
    QTest::addRow("the profile's own series and a named one")
        << lineOf(tickets) << shared(tickets) << false;
    const auto part = [](PrintJob job, int number) {
        job.production.setPart = number;
        job.production.setParts = 2;
        return job;
    };
    QTest::addRow("part 2 after part 1") << lineOf(part(tickets, 1)) << part(tickets, 2) << false;
    QTest::addRow("part 2 twice") << lineOf(part(tickets, 2)) << part(tickets, 2) << true;
    QTest::addRow("the whole set after part 1") << lineOf(part(tickets, 1)) << tickets << true;
    QTest::addRow("part 1 after the whole set") << lineOf(tickets) << part(tickets, 1) << true;
    // A line written before the series: the profile's own, the whole set.
    const QByteArray olderLine = QStringLiteral("2026-12-14T10:00:00+03:00;Билеты;файл;/x.pdf;1;1;"
                                                "0;;;2;2;5;0;0;1;нет;нет;1–5;1;20;готово")
                                     .toUtf8();
    QTest::addRow("an older line, same profile") << olderLine << tickets << true;
    QTest::addRow("an older line, part 2") << olderLine << part(tickets, 2) << true;
    QTest::addRow("an older line, another profile") << olderLine << coupons << false;
}

// A number's identity is its series and its value: the profile with the
// text around the number unless a series is named; a part of a set printed
// on its own repeats only the same part, or the whole set.
void TestJournal::repeatGuardKnowsTheSeries()
{
    QFETCH(QByteArray, earlierLine);
    QFETCH(PrintJob, later);
    QFETCH(bool, repeats);
    const journal::Contents contents =
        journal::readBytes(journal::headerLine() + "\n" + earlierLine + "\n");
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), 1);
    const QVector<journal::Repeat> found = journal::findRepeats(contents.entries, later);
    QCOMPARE(!found.isEmpty(), repeats);
    if (repeats)
        QCOMPARE(found.first().count, quint64(20));
}

// Ten customers' jobs, each from number 1 in a profile of its own, print
// without a word; a real repeat in one of them is still refused.
void TestJournal::customersStartingAtOneAreNotWarned()
{
    WorkDir dir;
    {
        QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
        for (int customer = 1; customer <= 10; ++customer)
            profileformat::write(store, QStringLiteral("Заказчик %1").arg(customer),
                                 batchProfile());
    }
    for (int customer = 1; customer <= 10; ++customer) {
        const BatchRun run = runBatch({"--profile", QStringLiteral("Заказчик %1").arg(customer),
                                       "--pdf", QStringLiteral("%1.pdf").arg(customer)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(!run.errors.contains(QStringLiteral("уже печатались")), qPrintable(run.errors));
    }
    const BatchRun again = runBatch({"--profile", "Заказчик 3", "--pdf", "again.pdf"});
    QCOMPARE(again.exitCode, 2);
    QVERIFY2(again.errors.contains(consolerun::shown(
                 QStringLiteral("Номера 00001–00090 (90 номеров) уже печатались"))),
             qPrintable(again.errors));
}

// A BOM, CR LF, a hand-edited line and a last line cut by a power loss: the
// good lines are read, the bad ones named, the bytes kept, and the next line
// starts on a line of its own.
void TestJournal::damagedJournalIsReadAndKept()
{
    WorkDir dir;
    writeBatchProfile();
    QVERIFY(runBatch({"--profile", "Билеты", "--pdf", "a.pdf", "--sheets", "2"}).exitCode == 0);
    QByteArray damaged = fileBytes(QStringLiteral("journal.csv"));
    QVERIFY(damaged.startsWith("\xEF\xBB\xBF"));
    QVERIFY(damaged.endsWith("\r\n"));
    // The job's last line, the one that completes its reservation.
    const QByteArray goodLine = damaged.mid(damaged.lastIndexOf("\r\n", damaged.size() - 3) + 2);
    damaged += "written by hand;;;\r\n";
    damaged += goodLine.left(goodLine.size() / 2); // cut short
    {
        QFile file(QStringLiteral("journal.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.badLines, (QList<int>{4, 5}));

    // The journal may hide numbers printed: nothing prints until the
    // damage is allowed for, then the bad lines are named and kept.
    const QStringList next = {"--profile", "Билеты", "--pdf",    "b.pdf",
                              "--start",   "19",     "--sheets", "2"};
    const BatchRun refused = runBatch(next);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.errors.contains(QStringLiteral("строки 4, 5 не прочитаны")),
             qPrintable(refused.errors));
    QVERIFY(!QFile::exists(QStringLiteral("b.pdf")));
    const BatchRun run = runBatch(next + QStringList{"--allow-damaged-journal"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("строки 4, 5 не прочитаны")),
             qPrintable(run.errors));
    const QByteArray after = fileBytes(QStringLiteral("journal.csv"));
    QVERIFY(after.startsWith(damaged));
    contents = journalHere();
    QCOMPARE(contents.entries.size(), 2);
    QCOMPARE(contents.entries.last().run.start, quint64(19));
    QCOMPARE(contents.badLines, (QList<int>{4, 5}));
}

// A NUL byte, as a power loss can leave in a file, spoils its own line and
// no other: the jobs after it are read, and their numbers stay guarded.
void TestJournal::nulByteSpoilsOnlyItsLine()
{
    WorkDir dir;
    writeBatchProfile();
    const QStringList job = {"--profile", "Билеты", "--sheets", "2", "--pdf"};
    QVERIFY(runBatch(job + QStringList{"a.pdf"}).exitCode == 0);
    QVERIFY(runBatch(job + QStringList{"b.pdf", "--start", "19"}).exitCode == 0);
    QByteArray bytes = fileBytes(QStringLiteral("journal.csv"));
    // In the line of the first job's end: its reservation, line 2, stays
    // open, its process gone, and guards its numbers.
    const int firstEnd = bytes.indexOf("\r\n", bytes.indexOf("\r\n") + 2) + 2;
    bytes.insert(firstEnd + 5, '\0');
    {
        QFile file(QStringLiteral("journal.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.badLines, (QList<int>{3}));
    QCOMPARE(contents.entries.size(), 2);
    QVERIFY2(contents.entries.first().outcome.startsWith(
                 QStringLiteral("прервано: процесс завершился, какие листы напечатаны")),
             qPrintable(contents.entries.first().outcome));
    QCOMPARE(contents.entries.first().lastDone, 2);
    QCOMPARE(contents.entries.last().run.start, quint64(19));

    const BatchRun again =
        runBatch(job + QStringList{"c.pdf", "--start", "19", "--allow-damaged-journal"});
    QCOMPARE(again.exitCode, 2);
    QVERIFY2(again.errors.contains("--allow-repeat"), qPrintable(again.errors));
}

namespace {

// Line `line` (from 1) of the journal's bytes with field `column` (from 0)
// set to `value`.
QByteArray withField(const QByteArray &bytes, int line, int column, const QByteArray &value)
{
    QList<QByteArray> lines = bytes.split('\n');
    QList<QByteArray> fields = lines[line - 1].split(';');
    fields[column] = value;
    lines[line - 1] = fields.join(';');
    return lines.join('\n');
}

// The journal's bytes as a re-save or a hand, a spreadsheet or a power loss
// leaves them.
QByteArray damaged(const QByteArray &bytes, const QString &how)
{
    const int secondLine = bytes.indexOf("\r\n") + 2;
    if (how == "NUL")
        return QByteArray(bytes).insert(secondLine + 5, '\0');
    if (how == "NUL run")
        return QByteArray(bytes).insert(secondLine, QByteArray(64, '\0'));
    if (how == "CR only")
        return QByteArray(bytes).replace("\r\n", "\r");
    if (how == "UTF-16") {
        const QString text = QString::fromUtf8(bytes);
        return QTextCodec::codecForName("UTF-16LE")->fromUnicode(text).prepend("\xFF\xFE");
    }
    if (how == "cp1251")
        return QTextCodec::codecForName("windows-1251")
            ->fromUnicode(QString::fromUtf8(bytes.mid(3)));
    if (how == "cut line") {
        const int end = bytes.indexOf("\r\n", secondLine);
        return bytes.left(secondLine + (end - secondLine) / 2) + bytes.mid(end);
    }
    if (how == "cut header")
        return bytes.left(secondLine - 2) + bytes.mid(secondLine);
    if (how == "a stray byte")
        return QByteArray(bytes).insert(secondLine + 30, '\xFF');
    if (how == "blank sheets")
        return withField(bytes, 2, 17, "");
    if (how == "start 1E+00")
        return withField(bytes, 2, 4, "1E+00");
    if (how == "absurd step")
        return withField(bytes, 2, 5, "9223372036854775809");
    if (how == "absurd objects")
        return withField(bytes, 2, 9, "2147483647");
    if (how == "absurd zero fill")
        return withField(bytes, 2, 6, "2000000000");
    if (how == "maybe")
        return withField(bytes, 2, 15, "maybe");
    if (how == "reformatted date")
        return withField(bytes, 2, 0, "14.12.2026 10:32");
    if (how == "other first number")
        return withField(bytes, 2, 18, "00002");
    if (how == "a field too many")
        return withField(bytes, 2, 20, "готово;");
    return bytes;
}

} // namespace

void TestJournal::damagedJournalRefusesTheJob_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("badLine"); // 0: read whole
    for (const char *how : {"CR only", "UTF-16", "cp1251"})
        QTest::addRow("%s, read", how) << QString::fromLatin1(how) << 0;
    QTest::addRow("cut header") << QStringLiteral("cut header") << 1;
    for (const char *how : {"NUL", "NUL run", "cut line", "a stray byte", "blank sheets",
                            "start 1E+00", "absurd step", "absurd objects", "absurd zero fill",
                            "maybe", "reformatted date", "other first number", "a field too many"})
        QTest::addRow("%s", how) << QString::fromUtf8(how) << 2;
}

// Two jobs, 00001–00018 and 00019–00036, then the journal damaged; the
// first job again. A journal read whole refuses it as a repeat; a damaged
// one refuses it naming the line, and with --allow-damaged-journal goes on.
void TestJournal::damagedJournalRefusesTheJob()
{
    QFETCH(QString, how);
    QFETCH(int, badLine);
    WorkDir dir;
    writeBatchProfile();
    const QStringList job = {"--profile", "Билеты", "--sheets", "2", "--pdf"};
    QVERIFY(runBatch(job + QStringList{"a.pdf"}).exitCode == 0);
    QVERIFY(runBatch(job + QStringList{"b.pdf", "--start", "19"}).exitCode == 0);
    const QByteArray bytes = damaged(fileBytes(QStringLiteral("journal.csv")), how);
    {
        QFile file(QStringLiteral("journal.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const journal::Contents contents = journalHere();
    const BatchRun again = runBatch(job + QStringList{"c.pdf"});
    QCOMPARE(again.exitCode, 2);
    QVERIFY(!QFile::exists(QStringLiteral("c.pdf")));
    if (badLine == 0) {
        QCOMPARE(contents.badLines, QList<int>());
        QCOMPARE(contents.entries.size(), 2);
        QVERIFY2(again.errors.contains(consolerun::shown(
                     QStringLiteral("Номера 00001–00018 (18 номеров) уже печатались"))),
                 qPrintable(again.errors));
        return;
    }
    QCOMPARE(contents.badLines, QList<int>{badLine});
    QVERIFY2(again.errors.contains(QStringLiteral("строка %1 не прочитана").arg(badLine)),
             qPrintable(again.errors));
    QVERIFY2(again.errors.contains("--allow-damaged-journal"), qPrintable(again.errors));
    // Past the damage, the job is checked against the lines that read: the
    // first job's other line (its reservation or its end) still holds its
    // numbers.
    const BatchRun allowed = runBatch(job + QStringList{"c.pdf", "--allow-damaged-journal"});
    QCOMPARE(allowed.exitCode, 2);
    QVERIFY2(allowed.errors.contains(consolerun::shown(
                 QStringLiteral("Номера 00001–00018 (18 номеров) уже печатались"))),
             qPrintable(allowed.errors));
    const BatchRun repeated =
        runBatch(job + QStringList{"c.pdf", "--allow-damaged-journal", "--allow-repeat"});
    QVERIFY2(repeated.exitCode == 0, qPrintable(repeated.errors));
    QVERIFY(QFile::exists(QStringLiteral("c.pdf")));
    // --continue cannot go on from a journal that hides jobs either.
    const BatchRun next = runBatch({"--profile", "Билеты", "--continue", "--pdf", "d.pdf"});
    QCOMPARE(next.exitCode, 2);
    QVERIFY2(next.errors.contains("--allow-damaged-journal"), qPrintable(next.errors));
}

// The window names the damaged line and asks, No by default: No prints
// nothing; Yes goes on to «Начать печать?» and prints.
void TestJournal::dialogAsksAboutADamagedJournal()
{
    QVERIFY(openDialog());
    const PrintJob job = smallJob({2, 2, 5});
    QVERIFY(printInDialog(job));
    QVERIFY(QFile::remove(QStringLiteral("print.pdf")));
    QByteArray bytes = fileBytes(QStringLiteral("journal.csv"));
    bytes.insert(bytes.indexOf("\r\n") + 7, '\0');
    {
        QFile file(QStringLiteral("journal.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QVERIFY(fillForm(*dialog, job));
    answerer->thenPress(QMessageBox::No);
    clickPrint();
    QCOMPARE(answerer->seen().size(), 2);
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.defaultStandardButton, QMessageBox::No);
    QVERIFY2(box.text.contains(QStringLiteral("повреждён: строка 2 не прочитана")),
             qPrintable(box.text));
    QVERIFY(!QFile::exists(QStringLiteral("print.pdf")));
    QCOMPARE(fileBytes(QStringLiteral("journal.csv")), bytes);

    answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    QCOMPARE(answerer->seen().size(), 4);
    QCOMPARE(answerer->seen()[3].text, QStringLiteral("Начать печать?"));
    QVERIFY(shownRunEnd());
    QVERIFY(QFile::exists(QStringLiteral("print.pdf")));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.badLines, QList<int>{2});
    // The first job's end (its reservation was spoilt) and the second job.
    QCOMPARE(contents.entries.size(), 2);
}

void TestJournal::formulaNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"=1+1", "=SUM(1;2)", "=HYPERLINK(\"http://x\";\"x\")", "+7", "-1",
                             "@x", "\tname", "'=1", "''=1", "'plain", "a\tb"})
        QTest::addRow("%s", name) << QString::fromUtf8(name);
}

// A name a spreadsheet would take for a formula is written with an
// apostrophe before it, reads back as it was, and --journal keeps its
// columns whatever the name holds.
void TestJournal::formulaNamesRoundTrip()
{
    QFETCH(QString, name);
    PrintJob job = smallJob({1, 1, 1});
    job.profileName = name;
    job.production.prefix = name;
    const journal::Entry entry = journal::entryFor(job, PrintOutput::Pdf, QStringLiteral("x.pdf"),
                                                   1, journal::outcome::done());
    const QByteArray line = journal::entryLine(entry);
    const QChar first = name.at(0);
    if (QStringLiteral("=+-@\t").contains(first) || name.startsWith(QLatin1String("'=")) ||
        name.startsWith(QLatin1String("''")))
        QVERIFY2(line.contains(";'" + name.left(1).toUtf8()) ||
                     line.contains(";\"'" + name.left(1).toUtf8()),
                 line.constData());
    const journal::Contents contents =
        journal::readBytes(journal::headerLine() + "\r\n" + line + "\r\n");
    QCOMPARE(contents.badLines, QList<int>());
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries[0].profile, name);
    QCOMPARE(contents.entries[0].prefix, name);

    WorkDir dir;
    QFile file(QStringLiteral("journal.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(journal::headerLine() + "\r\n" + line + "\r\n");
    file.close();
    writeBatchProfile();
    const BatchRun listed = runBatch({"--journal"});
    QCOMPARE(listed.exitCode, 0);
    const QStringList lines = listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].split(QLatin1Char('\t')).size(), lines[0].split(QLatin1Char('\t')).size());
}

// The journal opened in LibreOffice with formulas evaluated, saved again as
// CSV: every name is still text, not a value or a link, and the re-saved
// file reads back with the names as they were.
void TestJournal::formulaNamesStayTextInASpreadsheet()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed here");
    const QStringList names = {"=1+1", "=SUM(1;2)", "=HYPERLINK(\"http://x\";\"x\")", "+7", "-1",
                               "@x",   "'=1"};
    WorkDir dir;
    QByteArray bytes = "\xEF\xBB\xBF" + journal::headerLine() + "\r\n";
    PrintJob job = smallJob({1, 1, 1});
    for (const QString &name : names) {
        job.profileName = name;
        job.production.prefix = name;
        ++job.start;
        bytes += journal::entryLine(journal::entryFor(job, PrintOutput::Pdf, dir.file("x.pdf"), 1,
                                                      journal::outcome::done())) +
                 "\r\n";
    }
    QFile file(dir.file(QStringLiteral("journal.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Its own user profile, so that it neither meets another LibreOffice
    // running nor asks anything.
    QProcess office;
    office.setWorkingDirectory(dir.path());
    office.start(soffice,
                 {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.file("office")).toString(),
                  "--headless",
                  // ';', '"', UTF-8, from line 1, formulas evaluated
                  "--infilter=CSV:59,34,76,1,,0,false,false,false,false,false,-1,true",
                  "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false",
                  "--outdir", "out", "journal.csv"});
    QVERIFY(office.waitForFinished(-1));
    QCOMPARE(office.exitCode(), 0);
    const QByteArray saved = fileBytes(dir.file(QStringLiteral("out/journal.csv")));
    QVERIFY2(!saved.isEmpty(), office.readAllStandardError().constData());
    // A formula evaluated would have left its value: 2, 3, 7.
    const journal::Contents contents = journal::readBytes(saved);
    QCOMPARE(contents.badLines, QList<int>());
    QCOMPARE(contents.entries.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(contents.entries[i].profile, names[i]);
        QCOMPARE(contents.entries[i].prefix, names[i]);
    }
}

// From 18446744073709551610 on two sheets of 3 × 3: 18446744073709551610 …
// 18446744073709551615, then 0 … 11. The line names them in that order, and
// --continue goes on at 12, not at the largest number's next, 0.
void TestJournal::wrappingJobGoesOnAfterItsLast()
{
    WorkDir dir;
    writeBatchProfile();
    const BatchRun wrapping = runBatch({"--profile", "Билеты", "--sheets", "2", "--start",
                                        "18446744073709551610", "--pdf", "a.pdf"});
    QVERIFY2(wrapping.exitCode == 0, qPrintable(wrapping.errors));
    const QList<QByteArray> lines = fileBytes(QStringLiteral("journal.csv")).split('\n');
    const QList<QByteArray> fields = lines[1].trimmed().split(';');
    QCOMPARE(fields[18], QByteArray("18446744073709551610"));
    QCOMPARE(fields[19], QByteArray("00011"));
    const BatchRun next =
        runBatch({"--profile", "Билеты", "--sheets", "1", "--continue", "--pdf", "b.pdf"});
    QVERIFY2(next.exitCode == 0, qPrintable(next.errors));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.badLines, QList<int>());
    QCOMPARE(contents.entries.size(), 2);
    QCOMPARE(contents.entries[1].run.start, quint64(12));
}

// A job of "General", then --profile general --continue: the profile file
// files both names under one section, and so does the journal's check.
void TestJournal::profileNameMatchesAsTheStoreFolds()
{
    WorkDir dir;
    {
        QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
        profileformat::write(store, QStringLiteral("General"), batchProfile());
    }
    QVERIFY(runBatch({"--profile", "General", "--pdf", "a.pdf"}).exitCode == 0);
    const BatchRun next = runBatch({"--profile", "general", "--continue", "--pdf", "b.pdf"});
    QVERIFY2(next.exitCode == 0, qPrintable(next.errors));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 2);
    QCOMPARE(contents.entries[1].run.start, quint64(91));
    QCOMPARE(contents.entries[1].profile, QStringLiteral("General"));
}

// A journal that is the profile file (through a link) or the job's own PDF
// is refused before anything is written to either.
void TestJournal::journalThatIsAProgramFileIsRefused()
{
    WorkDir dir;
    writeBatchProfile();
    QVERIFY(runBatch({"--profile", "Билеты", "--pdf", "a.pdf"}).exitCode == 0);
    const BatchRun intoJournal =
        runBatch({"--profile", "Билеты", "--start", "91", "--pdf", "journal.csv"});
    QCOMPARE(intoJournal.exitCode, 2);
    QCOMPARE(journalHere().entries.size(), 1);
#ifndef Q_OS_WIN
    QVERIFY(QFile::remove(QStringLiteral("journal.csv")));
    QVERIFY(QFile::link(QStringLiteral("profiles.conf"), QStringLiteral("journal.csv")));
    const QByteArray profiles = fileBytes(QStringLiteral("profiles.conf"));
    const BatchRun linked = runBatch({"--profile", "Билеты", "--start", "91", "--pdf", "b.pdf"});
    QCOMPARE(linked.exitCode, 2);
    QVERIFY2(linked.errors.contains(QStringLiteral("который программа пишет сама")),
             qPrintable(linked.errors));
    QCOMPARE(fileBytes(QStringLiteral("profiles.conf")), profiles);
    QVERIFY(!QFile::exists(QStringLiteral("b.pdf")));
#endif
}

void TestJournal::unwritableJournalPrintsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::addRow("a folder") << "folder" << QString();
#ifdef Q_OS_WIN
    // A spreadsheet holds the file open: others may read it, not write it.
    QTest::addRow("open in a spreadsheet")
        << "held" << QStringLiteral("файл открыт в другой программе");
    QTest::addRow("the read-only attribute")
        << "read-only" << QStringLiteral("файл или папка защищены от записи");
#else // a read-only mount and a tmpfs are Linux's
    QTest::addRow("a read-only folder")
        << "read-only" << QStringLiteral("файл или папка защищены от записи");
    QTest::addRow("a full disk") << "full" << QStringLiteral("на диске не хватило места");
    QTest::addRow("a full disk, the journal there")
        << "full, journal there" << QStringLiteral("на диске не хватило места");
#endif
}

// Refused before the first sheet, in the batch printer with exit 2 and in
// the dialog with an error box: a job never goes unrecorded.
void TestJournal::unwritableJournalPrintsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir dir;
    const QString output = dir.file(QStringLiteral("out.pdf"));
    QString folder = dir.path();
#ifndef Q_OS_WIN
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<SmallDisk> disk;
    if (kind == "read-only") {
        readOnly = std::make_unique<ReadOnlyFolder>();
        writeBatchProfile(readOnly->writablePath());
        if (!readOnly->isReadOnly())
            QSKIP(qPrintable("no read-only folder here: " + readOnly->whyNot()));
        folder = readOnly->path();
    } else if (kind.startsWith("full")) {
        disk = std::make_unique<SmallDisk>(dir.file(QStringLiteral("disk")), QStringLiteral("64k"));
        if (!disk->isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here (" + disk->whyNot() + ")"));
        folder = QDir::currentPath();
        writeBatchProfile(folder);
        if (kind == "full, journal there") {
            QFile journal(QDir(folder).filePath(QStringLiteral("journal.csv")));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(journal::headerLine() + "\r\n");
        }
        QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush())
            ;
    }
#endif
    if (kind == "folder") {
        writeBatchProfile(folder);
        QVERIFY(QDir(folder).mkdir(QStringLiteral("journal.csv")));
    }
    const QString journalFile = QDir(folder).filePath(QStringLiteral("journal.csv"));
#ifdef Q_OS_WIN
    std::unique_ptr<OpenElsewhere> spreadsheet;
    if (kind == "held" || kind == "read-only") {
        writeBatchProfile(folder);
        QFile journal(journalFile);
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(journal::headerLine() + "\r\n");
        journal.close();
        if (kind == "held")
            spreadsheet = std::make_unique<OpenElsewhere>(journalFile);
        QVERIFY(kind == "held" ? spreadsheet->isOpen() : setReadOnly(journalFile, true));
    }
    const auto writable = qScopeGuard([&] {
        if (kind == "read-only")
            setReadOnly(journalFile, false);
    });
#endif
    const BatchRun run =
        runBatch({"--profile", "Билеты", "--profiles",
                  QDir(folder).filePath(QStringLiteral("profiles.conf")), "--pdf", output});
    QCOMPARE(run.exitCode, 2);
    // A folder cannot even be read: no repeat could be found.
    const QString refusal = kind == "folder"
                                ? QStringLiteral("Журнал нумерации «%1» не прочитан: ")
                                : QStringLiteral("Журнал нумерации «%1» не записывается: ");
    QVERIFY2(
        run.errors.contains(consolerun::shown(refusal.arg(QDir::toNativeSeparators(journalFile)))),
        qPrintable(run.errors));
    if (!cause.isEmpty())
        QVERIFY2(run.errors.contains(consolerun::shown(cause)), qPrintable(run.errors));
    QVERIFY(!QFile::exists(output));
}

void TestJournal::dialogRefusesWithoutAJournal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("confirmed"); // refused only after «Начать печать?»
    // Cannot even be read: no repeat could be found.
    QTest::addRow("a folder") << "folder"
                              << "не прочитан: " << false;
#ifndef Q_OS_WIN
    // Reads as an empty journal, but no line can be written.
    QTest::addRow("a link into a missing folder") << "link"
                                                  << "не записывается: " << true;
#endif
}

// The dialog says so and prints nothing.
void TestJournal::dialogRefusesWithoutAJournal()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(bool, confirmed);
    QVERIFY(openDialog());
    const QString journalFile = workDir->file(QStringLiteral("journal.csv"));
    if (kind == "folder")
        QVERIFY(QDir(workDir->path()).mkdir(QStringLiteral("journal.csv")));
    else
        QVERIFY(QFile::link(workDir->file(QStringLiteral("missing/journal.csv")), journalFile));
    QVERIFY(fillForm(*dialog, smallJob({1, 1, 2})));
    if (confirmed)
        answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();
    QVERIFY2(answerer->seen().size() == (confirmed ? 2 : 1),
             qPrintable(answerer->seen().first().text));
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(
        box.text.startsWith(
            QStringLiteral("Журнал нумерации «%1» ").arg(QDir::toNativeSeparators(journalFile)) +
            refusal),
        qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("ничего не напечатано.")));
    QVERIFY(!QFile::exists(workDir->file(QStringLiteral("print.pdf"))));
    QVERIFY(!shownRunEnd());
}

// Two programs appending at once, many times: every line whole, none lost.
void TestJournal::concurrentAppendsLoseNothing()
{
    WorkDir dir;
    const QString path = dir.file(QStringLiteral("journal.csv"));
    constexpr int linesEach = 300;
    QList<QProcess *> writers;
    for (const QString &marker : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        auto *writer = new QProcess(this);
        writer->start(QCoreApplication::applicationFilePath(),
                      {"--append-lines", path, marker, QString::number(linesEach)});
        writers << writer;
    }
    for (QProcess *writer : writers) {
        QVERIFY(writer->waitForFinished(-1));
        QCOMPARE(writer->exitCode(), 0);
        delete writer;
    }
    const journal::Contents contents = journal::readFile(path);
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), 3 * linesEach);
    QSet<QString> profiles;
    for (const journal::Entry &entry : contents.entries)
        profiles.insert(entry.profile);
    QCOMPARE(profiles.size(), 3 * linesEach);
    // One header, at the start.
    QCOMPARE(fileBytes(path).count(journal::headerLine()), 1);
}

// The dialog prints job after job while batch runs print beside it: a line
// for every job, each whole.
void TestJournal::dialogAndBatchAtOnce()
{
    QVERIFY(openDialog());
    writeBatchProfile();
    constexpr int batchRuns = 8;
    constexpr int dialogRuns = 4;
    QList<QProcess *> runs;
    for (int i = 0; i < batchRuns; ++i) {
        auto *run = new QProcess(this);
        run->setProcessEnvironment(batchEnvironment());
        run->start(batchProgram, {"--profile", "Билеты", "--start", QString::number(1000 * (i + 1)),
                                  "--pdf", QStringLiteral("batch%1.pdf").arg(i)});
        runs << run;
    }
    for (int i = 0; i < dialogRuns; ++i) {
        PrintJob job = smallJob({1, 1, 3});
        job.start = quint64(100000 + 1000 * i);
        QVERIFY(printInDialog(job));
    }
    for (QProcess *run : runs) {
        // Some ended while the dialog printed.
        QVERIFY(run->state() == QProcess::NotRunning || run->waitForFinished(-1));
        QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
        delete run;
    }
    const journal::Contents contents = journalHere();
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), batchRuns + dialogRuns);
    QSet<quint64> starts;
    for (const journal::Entry &entry : contents.entries) {
        QCOMPARE(entry.outcome, QStringLiteral("готово"));
        starts.insert(entry.run.start);
    }
    QCOMPARE(starts.size(), batchRuns + dialogRuns);
}

void TestJournal::sameJobAtOnce_data()
{
    QTest::addColumn<QStringList>("starts");
    QTest::addRow("the same job") << QStringList{"1", "1", "1", "1"};
    // 27 numbers each: every two share some.
    QTest::addRow("overlapping numbers") << QStringList{"1", "5", "10", "14"};
    // Runs of --continue started together find the same next number only
    // while none has reserved its numbers yet, which processes do not
    // promise: tst_batch runs that case with one run inside the other.
}

// Runs of the same numbers started together, each of which may find the
// journal without the others: the first to reserve the numbers prints,
// every other is refused, before or right before its first sheet.
void TestJournal::sameJobAtOnce()
{
    QFETCH(QStringList, starts);
    WorkDir dir;
    writeBatchProfile();
    const int runsAtOnce = starts.size();
    QList<QProcess *> runs;
    for (int i = 0; i < runsAtOnce; ++i) {
        auto *run = new QProcess(this);
        run->setProcessEnvironment(batchEnvironment());
        run->start(batchProgram, {"--profile", "Билеты", "--sheets", "3", "--start", starts[i],
                                  "--pdf", QStringLiteral("out%1.pdf").arg(i)});
        runs << run;
    }
    int printed = 0;
    for (int i = 0; i < runsAtOnce; ++i) {
        QVERIFY(runs[i]->waitForFinished(-1));
        const QString errors = consolerun::text(runs[i]->readAllStandardError());
        if (runs[i]->exitCode() == 0) {
            ++printed;
            QVERIFY(QFile::exists(QStringLiteral("out%1.pdf").arg(i)));
        } else {
            QCOMPARE(runs[i]->exitCode(), 2);
            QVERIFY2(errors.contains("--allow-repeat"), qPrintable(errors));
            QVERIFY(!QFile::exists(QStringLiteral("out%1.pdf").arg(i)));
        }
        delete runs[i];
    }
    QCOMPARE(printed, 1);
    const journal::Contents contents = journalHere();
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries.last().outcome, QStringLiteral("готово"));
}

// The window's question waits while a batch run prints the same numbers:
// Yes then prints nothing and says why, instead of the answer given to the
// journal as it was.
void TestJournal::questionAnsweredAfterAnotherRun()
{
    QVERIFY(openDialog());
    QVERIFY(fillForm(*dialog, smallJob({3, 3, 2})));
    // The form saved as the profile the batch run prints from: one series,
    // so that the other run's numbers are repeats.
    auto *profile = ::control<QComboBox>(dialog.get(), QStringLiteral("cmbProfile"));
    profile->setEditText(QStringLiteral("Билеты"));
    QTest::mouseClick(::control<QPushButton>(dialog.get(), QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
    QCOMPARE(profile->currentIndex(), 0);
    BatchRun batch;
    answerer->then([&](QWidget *question) {
        batch = runBatch({"--profile", "Билеты", "--sheets", "2", "--pdf", "batch.pdf"});
        qobject_cast<QMessageBox *>(question)->button(QMessageBox::Yes)->click();
    });
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();
    QCOMPARE(answerer->pendingCount(), 0);
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.errors));
    QCOMPARE(answerer->seen().first().text, QStringLiteral("Начать печать?"));
    const QString said = answerer->seen().last().text;
    QVERIFY2(said.startsWith(QStringLiteral(
                 "Пока задание готовилось к печати, другое задание напечатало его номера:\n"
                 "Номера 1–18 (18 номеров) уже печатались")),
             qPrintable(said));
    QVERIFY(!QFile::exists(QStringLiteral("print.pdf")));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries.first().destination,
             QDir::toNativeSeparators(QFileInfo(QStringLiteral("batch.pdf")).absoluteFilePath()));
}

// The journal's file grows to a limit of the process (RLIMIT_FSIZE, set by
// the shell's ulimit: the disk refuses a write past it as a full one does)
// that lets the reservation in and not the line of the job's end: the PDF
// is not replaced, the run fails with exit 1, the journal holds no half line,
// and the reservation left open guards the numbers.
void TestJournal::unrecordedJobIsNotPublished()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no limit of a process's file size to fill a disk with");
#else
    WorkDir dir;
    writeBatchProfile();
    const QStringList job = {"--profile", "Билеты", "--sheets", "1", "--pdf"};
    QVERIFY(runBatch(job + QStringList{"a.pdf", "--start", "50001"}).exitCode == 0);
    const QByteArray firstJob = fileBytes(QStringLiteral("journal.csv"));
    const QList<QByteArray> lines = firstJob.split('\n');
    const int reservationSize = lines[1].size() + 1;
    const int endSize = lines[2].size() + 1;
    // Filler jobs far from the numbers, so that the journal outgrows the PDF,
    // and one whose profile's name brings the journal to where a limit in
    // blocks of 512 bytes falls inside the next job's line of its end.
    QByteArray journalBytes = firstJob;
    PrintJob filler = smallJob({3, 3, 1});
    filler.start = 1000000000;
    const auto fillerLine = [&](const QString &profile) {
        filler.profileName = profile;
        return journal::entryLine(journal::entryFor(filler, PrintOutput::Pdf, "x.pdf", 1,
                                                    journal::outcome::done())) +
               "\r\n";
    };
    while (journalBytes.size() < 200000)
        journalBytes += fillerLine(QStringLiteral("Наполнитель"));
    const int lastFiller = fillerLine(QString()).size();
    const qint64 blocks =
        (journalBytes.size() + lastFiller + reservationSize + endSize / 2 + 511) / 512;
    const qint64 limit = blocks * 512;
    journalBytes += fillerLine(
        QString(int(limit - reservationSize - endSize / 2 - journalBytes.size() - lastFiller),
                QLatin1Char('x')));
    QVERIFY(limit - journalBytes.size() > reservationSize + 16);
    QVERIFY(limit - journalBytes.size() < reservationSize + endSize - 16);
    {
        QFile file(QStringLiteral("journal.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(journalBytes);
        QFile old(QStringLiteral("b.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier file");
    }
    QProcess batch;
    batch.setProcessEnvironment(batchEnvironment());
    QStringList arguments = job + QStringList{"b.pdf", "--start", "60001"};
    for (QString &argument : arguments)
        argument = QLatin1Char('\'') + argument + QLatin1Char('\'');
    batch.start(QStringLiteral("/bin/sh"),
                {"-c", QStringLiteral("trap '' XFSZ; ulimit -f %1 && exec '%2' %3")
                           .arg(blocks)
                           .arg(batchProgram, arguments.join(QLatin1Char(' ')))});
    QVERIFY(batch.waitForFinished(-1));
    const QString errors = consolerun::text(batch.readAllStandardError());
    QCOMPARE(batch.exitCode(), 1);
    QVERIFY2(errors.contains(consolerun::shown(QStringLiteral("Строка задания не записана"))),
             qPrintable(errors));
    QVERIFY2(errors.contains(consolerun::shown(QStringLiteral("Прежний файл"))),
             qPrintable(errors));
    QVERIFY2(!errors.contains(consolerun::shown(QStringLiteral("Готово"))), qPrintable(errors));
    QCOMPARE(fileBytes(QStringLiteral("b.pdf")), QByteArray("the earlier file"));
    const QByteArray after = fileBytes(QStringLiteral("journal.csv"));
    QVERIFY(after.startsWith(journalBytes));
    QVERIFY(after.endsWith("\r\n"));
    QCOMPARE(after.count('\n'), journalBytes.count('\n') + 1); // the reservation alone
    const journal::Contents contents = journalHere();
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.last().run.start, quint64(60001));
    QVERIFY2(contents.entries.last().outcome.startsWith(QStringLiteral("прервано")),
             qPrintable(contents.entries.last().outcome));

    // A retry is warned, as the numbers may be on paper.
    const BatchRun retry = runBatch(job + QStringList{"b.pdf", "--start", "60001"});
    QCOMPARE(retry.exitCode, 2);
    QVERIFY2(retry.errors.contains("--allow-repeat"), qPrintable(retry.errors));
#endif
}

// A run killed while it prints (as a power loss ends it) has reserved its
// numbers before its first sheet: its PDF does not replace the earlier file,
// the reservation reads as stopped with the sheets unknown, and a run of the
// same numbers is warned.
void TestJournal::killedRunLeavesItsReservation()
{
    WorkDir dir;
    writeBatchProfile();
    {
        QFile old(QStringLiteral("out.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier file");
    }
    const QStringList job = {"--profile", "Билеты", "--sheets", "9999", "--pdf", "out.pdf"};
    QProcess batch;
    batch.setProcessEnvironment(batchEnvironment());
    batch.start(batchProgram, job);
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(QStringLiteral("journal.csv")).contains("печатается"),
                             60000);
    batch.kill();
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileBytes(QStringLiteral("out.pdf")), QByteArray("the earlier file"));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    const journal::Entry &reserved = contents.entries.first();
    QVERIFY2(reserved.outcome.startsWith(QStringLiteral("прервано: процесс завершился")),
             qPrintable(reserved.outcome));
    QCOMPARE(reserved.firstDone, 1);
    QCOMPARE(reserved.lastDone, 9999);
    const BatchRun again = runBatch({"--profile", "Билеты", "--sheets", "2", "--pdf", "b.pdf"});
    QCOMPARE(again.exitCode, 2);
    QVERIFY2(again.errors.contains("--allow-repeat"), qPrintable(again.errors));
}

#ifndef Q_OS_WIN
// SIGTERM while the batch printer runs: the line says «прервано» with the
// sheets the PDF holds.
void TestJournal::signalMidRunIsRecorded()
{
    WorkDir dir;
    writeBatchProfile();
    QProcess batch;
    batch.setProcessEnvironment(batchEnvironment());
    batch.start(batchProgram, {"--profile", "Билеты", "--sheets", "9999", "--pdf", "out.pdf"});
    batch.setReadChannel(QProcess::StandardError);
    const QByteArray third = QString::fromUtf8("Лист 3 из").toUtf8();
    QByteArray seen;
    while (!seen.contains(third) && batch.state() != QProcess::NotRunning) {
        batch.waitForReadyRead(-1);
        seen += batch.readAllStandardError();
    }
    QVERIFY2(seen.contains(third), seen.constData());
    QCOMPARE(::kill(pid_t(batch.processId()), SIGTERM), 0);
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitCode(), 128 + SIGTERM);
    const int pages = pdf::pageCount(dir.file("out.pdf"));
    QVERIFY(pages >= 3 && pages < 9999);
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    const journal::Entry &entry = contents.entries.first();
    QCOMPARE(entry.outcome, QStringLiteral("прервано"));
    QCOMPARE(entry.firstDone, 1);
    QCOMPARE(entry.lastDone, pages);
    QCOMPARE(journal::highestNumber(entry.printed()), quint64(pages) * 9);
    QVERIFY(fileBytes(QStringLiteral("journal.csv"))
                .contains(QStringLiteral(";1–%1;00001;%2;")
                              .arg(pages)
                              .arg(pages * 9, 5, 10, QLatin1Char('0'))
                              .toUtf8()));
}
#endif

// After a finished job of a profile, the end box offers the next number;
// Yes writes it into the profile and the field.
void TestJournal::nextNumberOffered()
{
    QVERIFY(openDialog());
    PrintJob job = smallJob({2, 2, 3});
    job.fillWidth = 6;
    QVERIFY(fillForm(*dialog, job));
    auto *profile = ::control<QComboBox>(dialog.get(), QStringLiteral("cmbProfile"));
    profile->setEditText(QStringLiteral("Билеты"));
    QTest::mouseClick(::control<QPushButton>(dialog.get(), QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
    QCOMPARE(profile->currentIndex(), 0);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    auto *end = shownRunEnd();
    QVERIFY(end);
    QVERIFY2(end->text().endsWith(
                 QStringLiteral("Следующий номер — 000013. Записать его в профиль «Билеты»?")),
             qPrintable(end->text()));
    end->button(QMessageBox::Yes)->click();
    QCOMPARE(::control<QLineEdit>(dialog.get(), QStringLiteral("txtStartNum"))->text(),
             QStringLiteral("13"));
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Билеты/StartNumber")).toString(), QStringLiteral("13"));
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries.first().profile, QStringLiteral("Билеты"));
}

// A cancelled job of a profile: the end box offers its remaining sheets,
// with No as the default; Yes prints them as the job's continuation, so that
// the two files hold every number of the job once, and then offers the
// number after the whole job.
void TestJournal::dialogFinishesAStoppedJob()
{
    QVERIFY(openDialog());
    PrintJob job = smallJob({2, 2, 40});
    job.order = numbering::Order::StackForCutting;
    job.production.stackSheets = 15;
    job.fillWidth = 5;
    QVERIFY(fillForm(*dialog, job));
    auto *profile = ::control<QComboBox>(dialog.get(), QStringLiteral("cmbProfile"));
    profile->setEditText(QStringLiteral("Лотерея"));
    QTest::mouseClick(::control<QPushButton>(dialog.get(), QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
    QCOMPARE(profile->currentIndex(), 0);
    ArtNum::setEventInterval(0);
    const auto pacedAgain =
        qScopeGuard([] { ArtNum::setEventInterval(ArtNum::defaultEventInterval); });
    QVERIFY(printInDialog(job, 7));
    QVERIFY(QFile::copy(QStringLiteral("print.pdf"), QStringLiteral("stopped.pdf")));
    const journal::Entry stopped = journalHere().entries.value(0);
    QVERIFY(stopped.lastDone > 0 && stopped.lastDone < 40);

    QMessageBox *end = shownRunEnd();
    QVERIFY(end);
    QVERIFY2(end->text().contains(
                 QStringLiteral("Допечатать задание: листы %1–40 из 40").arg(stopped.lastDone + 1)),
             qPrintable(end->text()));
    QCOMPARE(end->defaultButton(), end->button(QMessageBox::No));
    end->button(QMessageBox::Yes)->click();
    QTRY_COMPARE(journalHere().entries.size(), 2);
    const journal::Entry rest = journalHere().entries.at(1);
    QVERIFY(rest.continuation);
    QCOMPARE(rest.firstDone, stopped.lastDone + 1);
    QCOMPARE(rest.lastDone, 40);

    int wordsStopped = 0, wordsRest = 0;
    Numbers printed = pdfNumbers(QStringLiteral("stopped.pdf"), job, &wordsStopped);
    printed.merge(pdfNumbers(QStringLiteral("print.pdf"), job, &wordsRest));
    QCOMPARE(wordsStopped + wordsRest, 160);
    QCOMPARE(printed, walkedNumbers(numberRun(job), 1, 40));
    end = shownRunEnd();
    QVERIFY(end);
    QVERIFY2(end->text().endsWith(
                 QStringLiteral("Следующий номер — 00161. Записать его в профиль «Лотерея»?")),
             qPrintable(end->text()));
}

// The journal names every kind of output by its own word, and reads it back.
void TestJournal::everyOutputKindReadsBack()
{
    WorkDir dir;
    const PrintJob job = smallJob({2, 2, 3});
    for (const OutputKind &kind : outputKinds())
        QCOMPARE(journal::append(QStringLiteral("journal.csv"),
                                 journal::entryFor(job, kind.kind, QStringLiteral("dest"), 3,
                                                   journal::outcome::done())),
                 QString());
    const journal::Contents contents = journal::readFile(QStringLiteral("journal.csv"));
    QCOMPARE(contents.entries.size(), int(outputKinds().size()));
    for (int i = 0; i < contents.entries.size(); ++i) {
        const OutputKind &kind = outputKinds().at(size_t(i));
        QCOMPARE(contents.entries[i].output, kind.kind);
        QCOMPARE(contents.entries[i].destination,
                 kind.isFile ? QDir::toNativeSeparators(dir.file(QStringLiteral("dest")))
                             : QStringLiteral("dest"));
    }
}

void TestJournal::linesAtTheLimitsReadBack_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<int>("sheetsDone");
    PrintJob job = smallJob({9999, 9999, 9999});
    job.fillWidth = 99;
    job.start = std::numeric_limits<quint64>::max() - 5;
    job.production.step = 1000000000;
    job.production.sheetCopies = 99;
    job.production.prefix = QString(40, QLatin1Char('x'));
    job.production.suffix = QString(40, QChar(0x2116));
    for (const numbering::OrderDefinition &order : numbering::orders()) {
        job.order = order.order;
        job.production.stackSheets = order.takesLifts ? 9999 : 0;
        // The numbers of a sheet of the order for cutting are counted one
        // run per object, too many for 9999 × 9999 objects in a test.
        job.grid.across = job.grid.down = order.takesLifts ? 30 : 9999;
        QTest::addRow("order %d, every limit", int(order.order)) << job << 3;
    }
    job.production.reverseSheets = true;
    job.firstSheet = 9990;
    job.lastSheet = 9999;
    QTest::addRow("the last sheets first, a reprint") << job << 4;
    QTest::addRow("nothing printed") << job << 0;
}

// A line of the largest job the program can print, with every field at its
// limit, reads back whole as the same job.
void TestJournal::linesAtTheLimitsReadBack()
{
    QFETCH(PrintJob, job);
    QFETCH(int, sheetsDone);
    const journal::Entry written = journal::entryFor(
        job, PrintOutput::Pdf, QStringLiteral("x.pdf"), sheetsDone,
        sheetsDone > 0 ? journal::outcome::done() : journal::outcome::failed(QStringLiteral("x")));
    const journal::Contents contents =
        journal::readBytes(journal::headerLine() + "\r\n" + journal::entryLine(written) + "\r\n");
    QCOMPARE(contents.badLines, QList<int>());
    QCOMPARE(contents.entries.size(), 1);
    const journal::Entry &read = contents.entries[0];
    QVERIFY(numbering::sameNumbering(read.run, written.run));
    QCOMPARE(read.fillWidth, written.fillWidth);
    QCOMPARE(read.prefix, written.prefix);
    QCOMPARE(read.suffix, written.suffix);
    QCOMPARE(read.sheetCopies, written.sheetCopies);
    QCOMPARE(read.reverseSheets, written.reverseSheets);
    QCOMPARE(read.firstDone, written.firstDone);
    QCOMPARE(read.lastDone, written.lastDone);
}

void TestJournal::nextNumberCountsTheJobsOwnReprints_data()
{
    QTest::addColumn<QString>("reprint"); // lifts … first and last number of the reprint's line
    QTest::addColumn<quint64>("next");
    QTest::addColumn<int>("finishFrom"); // 0: the job is done
    // Sheets 3–4 in the job's lifts: numbers 13–24, which the job left.
    QTest::addRow("the job's own lifts")
        << QStringLiteral("2;1;нет;да;3–4;13;24") << quint64(25) << 0;
    // Sheet 2 as one lift of all four sheets: 2, 6, …, 22, another numbering;
    // sheets 3–4 of the job are still to print.
    QTest::addRow("other lifts") << QStringLiteral("0;1;нет;да;2–2;2;22") << quint64(0) << 3;
}

// The next number follows the profile's last job and the reprints of its
// sheets; a reprint is one only when it numbers the sheets as the job did,
// and the sheets it printed are done.
void TestJournal::nextNumberCountsTheJobsOwnReprints()
{
    QFETCH(QString, reprint);
    QFETCH(quint64, next);
    QFETCH(int, finishFrom);
    WorkDir dir;
    QFile file(QStringLiteral("journal.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(journal::headerLine() + "\r\n");
    // Three by two objects on four sheets, cut in lifts of two sheets, stopped
    // after sheet 2: numbers 1–12.
    const QString job = QStringLiteral("P;файл;/x.pdf;1;1;;;;3;2;4;3;");
    file.write((QStringLiteral("2026-12-14T10:00:00+03:00;") + job +
                QStringLiteral("2;1;нет;нет;1–2;1;12;прервано\r\n"))
                   .toUtf8());
    file.write((QStringLiteral("2026-12-14T11:00:00+03:00;") + job + reprint +
                QStringLiteral(";готово\r\n"))
                   .toUtf8());
    file.close();
    const journal::Contents contents = journal::readFile(QStringLiteral("journal.csv"));
    QCOMPARE(contents.entries.size(), 2);
    const std::optional<journal::NextStep> offered = journal::nextStep(contents.entries, "P");
    QVERIFY(offered);
    QCOMPARE(offered->finish, finishFrom > 0);
    QCOMPARE(offered->next, next);
    QCOMPARE(offered->firstSheet, finishFrom);
    QCOMPARE(offered->lastSheet, finishFrom > 0 ? 4 : 0);
}

#ifndef Q_OS_WIN
namespace {

using NumberCounts = std::map<quint64, int>;

void countPdf(NumberCounts &counts, const QString &path, const PrintJob &job)
{
    for (const pdf::Page &page : pdf::readPages(path))
        for (const pdf::Word &word : page.words)
            ++counts[word.text.mid(job.production.prefix.size()).toULongLong()];
}

} // namespace

// Two weeks of a print shop, replayed: a raffle of 2 × 2 tickets on 25
// sheets a job, cut into stacks, numbers 00001 onwards.
// `--journal --xlsx` hands the journal to a spreadsheet whole: LibreOffice
// reads the workbook back with the zeros of the numbers, the 20 digits of
// the largest ones, the Cyrillic, and the time as a date, one row per job
// of the profile asked.
void TestJournal::workbookOpensWholeInASpreadsheet()
{
#ifdef Q_OS_WIN
    QSKIP("LibreOffice reads the workbook back on Linux");
#else
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY2(!office.isEmpty(), "soffice (libreoffice-calc-nogui) is not installed");
    WorkDir dir;
    PrintJob zeros = smallJob({2, 1, 3});
    zeros.profileName = QStringLiteral("Билеты");
    zeros.fillWidth = 6;
    zeros.production.prefix = QStringLiteral("Серия АБ №");
    PrintJob largest = smallJob({1, 1, 5});
    largest.profileName = QStringLiteral("Билеты");
    largest.start = std::numeric_limits<quint64>::max() - 4;
    largest.production.suffix = QStringLiteral(" руб.");
    PrintJob other = smallJob({1, 1, 1});
    other.profileName = QStringLiteral("Талоны");
    const QDateTime when(QDate(2027, 1, 4), QTime(9, 5, 7), Qt::OffsetFromUTC, 3 * 3600);
    QVector<journal::Entry> expected;
    for (const PrintJob &job : {zeros, other, largest}) {
        const journal::Entry entry =
            journal::entryFor(job, PrintOutput::Pdf, dir.file(QStringLiteral("Заказ.pdf")),
                              job.grid.sheets, journal::outcome::done(), when);
        QCOMPARE(journal::append(QStringLiteral("journal.csv"), entry), QString());
        if (job.profileName == zeros.profileName)
            expected << entry;
    }
    writeBatchProfile();

    const BatchRun written =
        runBatch({"--journal", "--profile", "Билеты", "--xlsx", QStringLiteral("журнал.xlsx")});
    QVERIFY2(written.exitCode == 0, qPrintable(written.errors));
    QProcess convert;
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") +
                               dir.file(QStringLiteral("office")),
                           "--headless", "--convert-to",
                           // `,` and `"` around text, UTF-8, from the first row
                           "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                           dir.file(QStringLiteral("back")), QStringLiteral("журнал.xlsx")});
    QVERIFY(convert.waitForFinished(-1));
    QFile back(dir.file(QStringLiteral("back/журнал.csv")));
    QVERIFY2(back.open(QIODevice::ReadOnly), qPrintable(convert.readAllStandardError()));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(back.readAll()));

    QCOMPARE(rows.size(), 1 + expected.size());
    QCOMPARE(rows[0], journal::columnTitles());
    for (int i = 0; i < expected.size(); ++i) {
        QStringList fields = journal::entryFields(expected[i]);
        fields[0] = when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(rows[i + 1], fields);
    }
    // What the fields above hold, spelt out.
    QVERIFY(rows[1].contains(QStringLiteral("000001")));
    QVERIFY(rows[1].contains(QStringLiteral("Серия АБ №")));
    QVERIFY(rows[2].contains(QStringLiteral("18446744073709551615")));
#endif
}

// «Журнал…»: the jobs as a table, of one profile when chosen; «Найти номер…»
// names the jobs and the sheet that printed a number, typed with its zeros,
// and says so when none did; «Сохранить как таблицу…» writes the jobs shown.
void TestJournal::journalWindowFindsAndSaves()
{
    WorkDir dir;
    PrintJob tickets = smallJob({2, 1, 3}); // 000001–000006, 5 on sheet 3
    tickets.profileName = QStringLiteral("Билеты");
    tickets.fillWidth = 6;
    PrintJob coupons = smallJob({1, 1, 2}); // 1–2
    coupons.profileName = QStringLiteral("Талоны");
    PrintJob reprint = tickets; // sheet 3 again: 5 and 6
    reprint.firstSheet = reprint.lastSheet = 3;
    PrintJob shared = smallJob({1, 1, 1}); // 100, in a series two profiles share
    shared.start = 100;
    shared.profileName = QStringLiteral("Талоны");
    shared.production.series = QStringLiteral("Касса");
    for (const PrintJob &job : {tickets, coupons, reprint, shared})
        QCOMPARE(
            journal::append(QStringLiteral("journal.csv"),
                            journal::entryFor(job, PrintOutput::Pdf, dir.file("a.pdf"),
                                              printedSheetCount(job), journal::outcome::done())),
            QString());

    ModalAnswerer answers;
    JournalWindow window(dir.file(QStringLiteral("journal.csv")));
    window.show();
    auto *table = control<QTableWidget>(window, QStringLiteral("tblJournal"));
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("000001–000006"));
    auto *series = control<QComboBox>(window, QStringLiteral("cmbJournalSeries"));
    series->setCurrentIndex(series->findText(QStringLiteral("Касса")));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("100"));
    series->setCurrentIndex(0);
    QCOMPARE(table->rowCount(), 4);
    auto *profiles = control<QComboBox>(window, QStringLiteral("cmbJournalProfile"));
    profiles->setCurrentIndex(profiles->findText(QStringLiteral("Билеты")));
    QCOMPARE(table->rowCount(), 2);

    const auto find = [&](const QString &typed) {
        answers.then([typed](QWidget *question) {
            QTest::keyClicks(question->findChild<QLineEdit *>(), typed);
            qobject_cast<QDialog *>(question)->accept();
        });
        answers.thenPress(QMessageBox::Ok);
        QTest::mouseClick(control<QPushButton>(window, QStringLiteral("btnFindNumber")),
                          Qt::LeftButton);
        return answers.seen().last().text;
    };
    const QString five = find(QStringLiteral("000005"));
    QCOMPARE(five.count(QStringLiteral("Билеты, лист 3")), 2);
    QCOMPARE(find(QStringLiteral("2")).count(QStringLiteral("лист 1")), 1);
    QCOMPARE(find(QStringLiteral("7")), QStringLiteral("Номер 7 не печатался."));
    profiles->setCurrentIndex(0);
    QVERIFY(find(QStringLiteral("2")).contains(QStringLiteral("Талоны, лист 2")));

    profiles->setCurrentIndex(profiles->findText(QStringLiteral("Талоны")));
    const QString saved = dir.file(QStringLiteral("талоны.xlsx"));
    answers.then([&](QWidget *chooser) {
        control<QLineEdit>(chooser, QStringLiteral("fileNameEdit"))->setText(saved);
        static_cast<QDialog *>(chooser)->accept();
    });
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("btnSaveWorkbook")),
                      Qt::LeftButton);
    QCOMPARE(answers.pendingCount(), 0);
    QVERIFY(QFile::exists(saved));
    QVERIFY(fileBytes(saved).startsWith("PK")); // a workbook is a zip file
}

void TestJournal::twoWeeksOfAShop()
{
    QVERIFY(openDialog());
    PrintJob raffle = smallJob({2, 2, 25});
    raffle.order = numbering::Order::StackForCutting;
    raffle.fillWidth = 5;
    QVERIFY(fillForm(*dialog, raffle));
    auto *profile = ::control<QComboBox>(dialog.get(), QStringLiteral("cmbProfile"));
    profile->setEditText(QStringLiteral("Лотерея"));
    QTest::mouseClick(::control<QPushButton>(dialog.get(), QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
    QCOMPARE(profile->currentIndex(), 0);
    auto *startField = ::control<QLineEdit>(dialog.get(), QStringLiteral("txtStartNum"));
    const QStringList lottery = {"--profile", "Лотерея"};
    QStringList pdfs;
    const auto keepPrintPdf = [&](const QString &name) {
        QVERIFY(QFile::copy(QStringLiteral("print.pdf"), name));
        pdfs << name;
    };
    const auto batch = [&](const QString &name, const QStringList &arguments) {
        const BatchRun run = runBatch(lottery + arguments + QStringList{"--pdf", name});
        if (run.exitCode == 0)
            pdfs << name;
        return run;
    };

    // Nothing to go on from yet.
    const BatchRun tooEarly = batch("early.pdf", {"--continue"});
    QCOMPARE(tooEarly.exitCode, 2);
    QVERIFY2(tooEarly.errors.contains(QStringLiteral("продолжать не с чего")),
             qPrintable(tooEarly.errors));

    // Week 1, Monday: the paper jams at sheet 10 of the dialog's run (a
    // run this short would otherwise end before its events are let through).
    {
        ArtNum::setEventInterval(0);
        const auto pacedAgain =
            qScopeGuard([] { ArtNum::setEventInterval(ArtNum::defaultEventInterval); });
        QVERIFY(printInDialog(raffle, 10));
    }
    keepPrintPdf(QStringLiteral("monday.pdf"));
    // The rest of the job, and two jammed sheets again: reprints, not warned.
    QCOMPARE(batch("monday-rest.pdf", {"--sheet-range", "10-25"}).exitCode, 0);
    QCOMPARE(batch("monday-jam.pdf", {"--sheet-range", "4-5"}).exitCode, 0);
    // Friday: next week's tickets go on after the last one printed.
    QCOMPARE(batch("friday.pdf", {"--continue"}).exitCode, 0);
    QCOMPARE(journalHere().entries.last().run.start, quint64(101));

    // Week 2, Monday, in the dialog from the number the journal lists; the
    // offer of the next number is taken.
    startField->setText(QStringLiteral("201"));
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    keepPrintPdf(QStringLiteral("monday2.pdf"));
    auto *end = shownRunEnd();
    QVERIFY(end);
    QVERIFY2(end->text().contains(QStringLiteral("Следующий номер — 00301.")),
             qPrintable(end->text()));
    end->button(QMessageBox::Yes)->click();
    QCOMPARE(startField->text(), QStringLiteral("301"));
    // Tuesday: the next job as the field now says.
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    keepPrintPdf(QStringLiteral("tuesday2.pdf"));

    // Wednesday: a mistaken start number repeats 50 of Tuesday's numbers,
    // and is stopped in the dialog and in the batch printer alike.
    startField->setText(QStringLiteral("351"));
    answerer->thenPress(QMessageBox::No);
    clickPrint();
    const QString warning = QStringLiteral("Номера 00351–00400 (50 номеров) уже печатались");
    QVERIFY2(answerer->seen().last().text.startsWith(warning),
             qPrintable(answerer->seen().last().text));
    const BatchRun mistake = batch("wednesday.pdf", {"--start", "351"});
    QCOMPARE(mistake.exitCode, 2);
    QVERIFY2(mistake.errors.contains(warning), qPrintable(mistake.errors));
    QVERIFY(!QFile::exists(QStringLiteral("wednesday.pdf")));
    QCOMPARE(batch("wednesday.pdf", {"--continue"}).exitCode, 0);

    // Thursday: a long run is killed part way; Friday goes on after it.
    QProcess killed;
    killed.setProcessEnvironment(batchEnvironment());
    killed.start(batchProgram,
                 lottery + QStringList{"--continue", "--sheets", "9999", "--pdf", "thursday.pdf"});
    killed.setReadChannel(QProcess::StandardError);
    const QByteArray third = QString::fromUtf8("Лист 3 из").toUtf8();
    QByteArray seen;
    while (!seen.contains(third) && killed.state() != QProcess::NotRunning) {
        killed.waitForReadyRead(-1);
        seen += killed.readAllStandardError();
    }
    QVERIFY2(seen.contains(third), seen.constData());
    QCOMPARE(::kill(pid_t(killed.processId()), SIGTERM), 0);
    QVERIFY(killed.waitForFinished(-1));
    QCOMPARE(killed.exitCode(), 128 + SIGTERM);
    pdfs << QStringLiteral("thursday.pdf");
    QCOMPARE(batch("friday2.pdf", {"--continue"}).exitCode, 0);

    // Every number on paper is in the journal as often as it was printed,
    // and only the reprints of jammed sheets print a number twice.
    const journal::Contents contents = journalHere();
    QVERIFY(contents.badLines.isEmpty());
    QCOMPARE(contents.entries.size(), pdfs.size());
    NumberCounts onPaper, inJournal, inJobs;
    for (const QString &file : pdfs)
        countPdf(onPaper, file, raffle);
    for (const journal::Entry &entry : contents.entries)
        for (const quint64 number : combNumbers(entry.printed())) {
            ++inJournal[number];
            if (!entry.reprint)
                ++inJobs[number];
        }
    QCOMPARE(inJournal, onPaper);
    for (const auto &[number, times] : inJobs)
        QVERIFY2(times == 1, qPrintable(QString::number(number)));
    QCOMPARE(contents.entries[7].outcome, QStringLiteral("прервано"));
    // The listing for the order system: a header, then a line a job.
    const BatchRun listing = runBatch({"--journal", "--profile", "Лотерея"});
    QCOMPARE(listing.exitCode, 0);
    const QStringList lines = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + contents.entries.size());
    QCOMPARE(
        lines[2].split(QLatin1Char('\t')).mid(1),
        (QStringList{
            "Лотерея", "00010–00025, 00035–00050, 00060–00075 и другие", "10–25 из 25, перепечатка",
            "файл «" + QDir::toNativeSeparators(QFileInfo("monday-rest.pdf").absoluteFilePath()) +
                "»",
            "готово"}));
    // Friday finished Thursday's job: its remaining sheets, numbered as in
    // the whole job, so that the two hold each of its numbers once.
    const journal::Entry &killedJob = contents.entries[7];
    const journal::Entry &rest = contents.entries[8];
    QVERIFY(rest.continuation);
    QVERIFY(numbering::sameNumbering(rest.run, killedJob.run));
    QCOMPARE(rest.firstDone, killedJob.lastDone + 1);
    QCOMPARE(rest.lastDone, 9999);
    Numbers both = combNumbers(killedJob.printed());
    both.merge(combNumbers(rest.printed()));
    QCOMPARE(both, walkedNumbers(killedJob.run, 1, 9999));
    // Saturday's job goes on after the whole of it.
    QCOMPARE(batch("saturday.pdf", {"--continue"}).exitCode, 0);
    QCOMPARE(journalHere().entries.last().run.start,
             journal::highestNumber(journal::printedNumbers(killedJob.run, 1, 9999)) + 1);
}
#endif

// SIGTERM while the dialog prints: the run stops after its sheet, as a
// cancel does, and its line says «прервано» with the sheets print.pdf holds.
void TestJournal::signalStopsTheDialogsRun()
{
    QVERIFY(openDialog());
    catchStopSignals();
    PrintJob job = smallJob({2, 2, 9999});
    QVERIFY(fillForm(*dialog, job));
    answerer->thenPress(QMessageBox::Yes);
    const ProgressWatch watch(dialog.get(), 4, [](QProgressDialog &) { std::raise(SIGTERM); });
    clickPrint();
    QCOMPARE(stopSignal(), int(SIGTERM));

    const int pages = pdf::pageCount(workDir->file(QStringLiteral("print.pdf")));
    QVERIFY2(watch.shown() >= 4, qPrintable(QString::number(watch.shown())));
    QCOMPARE(pages, watch.shown() - 1);
    const journal::Contents contents = journalHere();
    QCOMPARE(contents.entries.size(), 1);
    QCOMPARE(contents.entries.first().outcome, QStringLiteral("прервано"));
    QCOMPARE(contents.entries.first().firstDone, 1);
    QCOMPARE(contents.entries.first().lastDone, pages);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--append-lines") == 0) {
        QCoreApplication app(argc, argv);
        return appendLines(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QByteArray(argv[4]).toInt());
    }
    QApplication app(argc, argv);
    TestJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
