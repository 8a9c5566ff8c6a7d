// The native print path against a print service of the test's own: a
// printer that takes no jobs is refused before anything is drawn, and a job
// the service refuses or loses on the way is a failure, in the dialog and
// in artnum-batch alike.

#include "artnum.h"
#include "eventwait.h"
#include "formdriver.h"
#include "heldprocess.h"
#include "modalanswerer.h"
#include "printersetup.h"
#include "privatecups.h"
#include "profileformat.h"
#include "profilejob.h"
#include "workdir.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Two objects across, three down, one copy each; small, so that a run of
// many sheets takes a few seconds and an event can happen in between.
PrintJob smallJob(int sheets)
{
    PrintJob job;
    job.start = 1;
    job.grid = {2, 3, sheets};
    job.stepX = 120;
    job.stepY = 120;
    job.copies = {{12, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 12, false, false, false);
    job.output = PrintOutput::Native;
    job.outputFile.clear();
    return job;
}

void writeBatchProfile()
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.digits = 4;
    s.sheets = 1;
    s.sizeX = 3;
    s.sizeY = 3;
    s.coefficientX = 40;
    s.coefficientY = 40;
    s.across = 2;
    s.down = 3;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontIndex = int(proportionalFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
    s.fontSize = 12;
    s.color = Qt::black;
    s.positions[0] = {true, 0.3, 1.0, 0};
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    profileformat::write(store, QStringLiteral("Small"), s);
}

void startBatch(QProcess &batch, const QString &queue, int sheets)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch"),
                {"--profile", "Small", "--sheets", QString::number(sheets), "--printer", queue});
}

// A cause of the tables with the queue (%1) and the service's socket (%2).
QString filled(QString cause, const QString &queue, const QString &socket)
{
    return cause.replace(QLatin1String("%1"), queue).replace(QLatin1String("%2"), socket);
}

// Reads the run's stderr, into `read` if given, until it reports sheet 300:
// the sheets are being drawn, and the job will not be handed over for a while.
// False when the run ended first.
bool waitForSheet300(QProcess &batch, QByteArray *read = nullptr)
{
    const QByteArray line = QString::fromUtf8("Лист 300 из").toLocal8Bit();
    QByteArray errors;
    batch.setReadChannel(QProcess::StandardError);
    while (!errors.contains(line) && batch.state() != QProcess::NotRunning) {
        batch.waitForReadyRead(-1);
        errors += batch.readAllStandardError();
    }
    if (read)
        *read = errors;
    return errors.contains(line);
}

// The last line on stderr, the progress lines before it left out.
QString lastLine(QProcess &batch)
{
    const QStringList lines = QString::fromLocal8Bit(batch.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void refusedBeforeDrawing_data();
    void refusedBeforeDrawing();
    void lostOnTheWay_data();
    void lostOnTheWay();
    void takenJobIsSuccess_data();
    void takenJobIsSuccess();
    void chosenSheets_data();
    void chosenSheets();

private:
    // A fresh queue for the running test, made the service's default.
    QString freshQueue();
    // What happens to the queue or the service in a row of the tables.
    std::function<bool()> mishap(const QString &kind, const QString &queue);

    std::unique_ptr<PrivateCups> cups;
    int queues = 0;
};

void TestPrintService::initTestCase()
{
    cups = std::make_unique<PrivateCups>();
    QVERIFY2(cups->start(), qPrintable(cups->whyNot()));
}

// A test that stopped the service gets it back for the next.
void TestPrintService::init()
{
    QVERIFY2(cups->start(), qPrintable(cups->whyNot()));
}

QString TestPrintService::freshQueue()
{
    const QString queue = QStringLiteral("Q%1").arg(++queues);
    if (!cups->addQueue(queue) || !cups->command(QStringLiteral("lpadmin"), {"-d", queue}))
        qWarning("%s", qPrintable(cups->whyNot()));
    return queue;
}

std::function<bool()> TestPrintService::mishap(const QString &kind, const QString &queue)
{
    PrivateCups *service = cups.get();
    if (kind == "stopped")
        return [=] {
            return service->command(QStringLiteral("cupsdisable"), {"-r", "toner low", queue});
        };
    if (kind == "rejecting")
        return [=] {
            return service->command(QStringLiteral("cupsreject"), {"-r", "paper jam", queue});
        };
    if (kind == "removed")
        return [=] { return service->command(QStringLiteral("lpadmin"), {"-x", queue}); };
    if (kind == "holding")
        return [=] {
            return service->command(QStringLiteral("lpadmin"),
                                    {"-p", queue, "-o", "job-hold-until-default=indefinite"});
        };
    if (kind == "taking")
        return [] { return true; };
    return [=] {
        service->stop();
        return !service->isRunning();
    };
}

void TestPrintService::refusedBeforeDrawing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause"); // %1: the queue, %2: the service's socket
    QTest::addRow("stopped") << "stopped"
                             << "Принтер «%1» остановлен (сообщение принтера: «toner low»).";
    QTest::addRow("rejecting") << "rejecting"
                               << "Принтер «%1» не принимает задания (сообщение принтера: "
                                  "«paper jam»).";
    QTest::addRow("removed") << "removed"
                             << "Принтер «%1» не найден.";
    QTest::addRow("service down") << "service down"
                                  << "Служба печати CUPS (%2) недоступна: ";
}

// Nothing is drawn and no job reaches the queue; the cause is the printer's
// state, not "no printer installed".
void TestPrintService::refusedBeforeDrawing()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir workDir;
    writeBatchProfile();
    const QString queue = freshQueue();
    const QString expected = filled(cause, queue, cups->socketPath());
    ArtNum dialog; // its printer is the service's default, the fresh queue
    QVERIFY(fillForm(dialog, smallJob(3)));
    QVERIFY2(mishap(kind, queue)(), qPrintable(cups->whyNot()));

    QProcess batch;
    startBatch(batch, queue, 3);
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitCode(), 2);
    const QString line = lastLine(batch);
    QVERIFY2(line.startsWith("artnum-batch: " + expected), qPrintable(line));

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 2);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QVERIFY2(box.text.startsWith(expected), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QStringLiteral(" Ничего не напечатано.")), qPrintable(box.text));

    if (kind != "service down" && kind != "removed")
        QCOMPARE(cups->jobCount(queue), 0);
}

void TestPrintService::lostOnTheWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::addRow("queue starts rejecting")
        << "rejecting"
        << "Задание не передано на принтер «%1»: принтер больше не принимает "
           "задания (";
    QTest::addRow("queue removed") << "removed"
                                   << "Задание не передано на принтер «%1»: такого принтера "
                                      "больше нет (";
    QTest::addRow("service killed")
        << "service down"
        << "Задание не передано на принтер «%1»: служба печати CUPS (%2) "
           "недоступна (";
}

// The queue or the service goes away while the sheets are drawn: the job is
// handed over to nothing, and that is a failure, never a success.
void TestPrintService::lostOnTheWay()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir workDir;
    writeBatchProfile();

    QString queue = freshQueue();
    QProcess batch;
    startBatch(batch, queue, 2000);
    QVERIFY(waitForSheet300(batch));
    {
        const HeldProcess held(batch.processId());
        QVERIFY2(held.isHeld(), qPrintable("the run is in state " + held.state()));
        QVERIFY2(mishap(kind, queue)(), qPrintable(cups->whyNot()));
    }
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitCode(), 1);
    const QString line = lastLine(batch);
    QVERIFY2(line.startsWith("artnum-batch: " + filled(cause, queue, cups->socketPath())),
             qPrintable(line));

    QVERIFY2(cups->start(), qPrintable(cups->whyNot()));
    queue = freshQueue();
    ArtNum dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, eventWaitMs));
    QVERIFY(fillForm(dialog, smallJob(3000)));
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    const std::function<bool()> happen = mishap(kind, queue);
    bool happened = false;
    QTimer meddler;
    meddler.setInterval(0);
    connect(&meddler, &QTimer::timeout, [&] {
        auto *running = dialog.findChild<QProgressDialog *>();
        if (happened || !running || running->value() < 100)
            return;
        happened = true;
        QVERIFY2(happen(), qPrintable(cups->whyNot()));
    });
    meddler.start();
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
    meddler.stop();
    QVERIFY(happened);
    QCOMPARE(answerer.seen().size(), 2);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(filled(cause, queue, cups->socketPath())), qPrintable(box.text));
}

void TestPrintService::takenJobIsSuccess_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // %1: the queue, %3: the job's number; empty: nothing
    QTest::addRow("queue prints") << "taking" << QString();
    QTest::addRow("queue starts holding jobs")
        << "holding"
        << "Задание %3 принято, но задержано в очереди «%1»: job-hold-until=indefinite. Оно "
           "будет напечатано, когда его освободят.";
    QTest::addRow("queue stopped")
        << "stopped"
        << "Задание %3 принято, но очередь «%1» остановлена (сообщение принтера: «toner low»). "
           "Оно будет напечатано, когда очередь запустят снова.";
}

// A queue takes the job while the sheets are drawn, but may hold it back:
// success all the same, and the job is there; what holds it back is said,
// with the job's number, on stderr and in a box at the end of the run.
void TestPrintService::takenJobIsSuccess()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    WorkDir workDir;
    writeBatchProfile();
    // What is to be said of the queue's job, with the number the service gave it.
    const auto expected = [&](const QString &queue) {
        const QList<int> waiting = cups->unfinishedJobs(queue);
        if (said.isEmpty() || waiting.size() != 1)
            return said.isEmpty() ? QString()
                                  : QStringLiteral("one job held back, not %1").arg(waiting.size());
        return filled(said, queue, QString()).replace("%3", QString::number(waiting.first()));
    };

    QString queue = freshQueue();
    QProcess batch;
    startBatch(batch, queue, 2000);
    QByteArray errors;
    QVERIFY(waitForSheet300(batch, &errors));
    {
        const HeldProcess held(batch.processId());
        QVERIFY2(held.isHeld(), qPrintable("the run is in state " + held.state()));
        QVERIFY2(mishap(kind, queue)(), qPrintable(cups->whyNot()));
    }
    QVERIFY(batch.waitForFinished(-1));
    errors += batch.readAllStandardError();
    QVERIFY2(batch.exitCode() == 0, errors.constData());
    QCOMPARE(cups->jobCount(queue), 1);
    QStringList lines = QString::fromLocal8Bit(errors).split('\n', Qt::SkipEmptyParts);
    // The end of the run is told first, what holds its job back after that.
    const int told = lines.indexOf(QRegularExpression(QStringLiteral("^artnum-batch: Готово: .*")));
    QVERIFY2(told >= 0, errors.constData());
    lines.removeAt(told);
    const QString last = lines.last();
    QCOMPARE(last.startsWith("artnum-batch: ") ? last.mid(14) : QString(), expected(queue));

    queue = freshQueue();
    ArtNum dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, eventWaitMs));
    QVERIFY(fillForm(dialog, smallJob(2000)));
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    const std::function<bool()> happen = mishap(kind, queue);
    bool happened = false;
    QTimer meddler;
    meddler.setInterval(0);
    connect(&meddler, &QTimer::timeout, [&] {
        auto *running = dialog.findChild<QProgressDialog *>();
        if (happened || !running || running->value() < 100)
            return;
        happened = true;
        QVERIFY2(happen(), qPrintable(cups->whyNot()));
    });
    meddler.start();
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
    meddler.stop();
    QVERIFY(happened);
    QCOMPARE(cups->jobCount(queue), 1);
    const QList<SeenModal> seen = answerer.seen();
    // The batch run printed these numbers under its profile, another series
    // than the form's job without one: no warning of the journal.
    QCOMPARE(seen.size(), said.isEmpty() ? 1 : 2);
    if (!said.isEmpty()) {
        QCOMPARE(seen.last().icon, QMessageBox::Information);
        QCOMPARE(seen.last().title, QStringLiteral("Печать..."));
        QCOMPARE(seen.last().text, expected(queue));
    }
}

// What the print dialog leaves on a printer of the print service, and the
// sheets taken from it: the range «с … по …», or one range typed into the
// field of pages (taken out of the options handed to CUPS, which would pick
// pages of what is sent a second time); anything else prints nothing.
void TestPrintService::chosenSheets_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("from"); // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last"); // -1: refused
    QTest::addColumn<QStringList>("optionsLeft");

    const QStringList none;
    const QStringList duplex{"sides", "two-sided-long-edge"};
    QTest::addRow("all") << duplex << 0 << 0 << 0 << 0 << duplex;
    QTest::addRow("from 317 to 319") << none << 317 << 319 << 317 << 319 << none;
    QTest::addRow("field 317-319")
        << (duplex + QStringList{"page-ranges", "317-319"}) << 0 << 0 << 317 << 319 << duplex;
    QTest::addRow("field of one page")
        << QStringList{"page-ranges", " 12 "} << 0 << 0 << 12 << 12 << none;
    QTest::addRow("field of two ranges")
        << QStringList{"page-ranges", "1-3,7"} << 0 << 0 << 0 << -1 << none;
    QTest::addRow("beyond the job") << none << 1249 << 1251 << 0 << -1 << none;
    QTest::addRow("odd pages") << QStringList{"page-set", "odd"} << 0 << 0 << 0 << -1 << none;
    QTest::addRow("every page set")
        << QStringList{"page-set", "all"} << 2 << 2 << 2 << 2 << QStringList{"page-set", "all"};
}

void TestPrintService::chosenSheets()
{
    QFETCH(QStringList, options);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, optionsLeft);
    const QString queue = freshQueue();
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPrinterName(queue);
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    printer.printEngine()->setProperty(cupsOptions, options);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    PrintJob job;
    job.grid = {2, 2, 1250};
    const QString refusal = takeChosenSheets(printer, job);
    if (last < 0) {
        QVERIFY(refusal.endsWith(QStringLiteral("Ничего не напечатано.")));
        return;
    }
    QCOMPARE(refusal, QString());
    QCOMPARE(job.firstSheet, first);
    QCOMPARE(job.lastSheet, last);
    QCOMPARE(printer.printEngine()->property(cupsOptions).toStringList(), optionsLeft);
}

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
