// The name every print job carries: the PDF's title as a PDF reader shows
// it, and the job's name in the print queue of the system's CUPS.

#include "artnum.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "profileformat.h"
#include "profilejob.h"
#include "workdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <algorithm>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch");
const QString cupsPdfQueue = QStringLiteral("ArtnumPDF");

// 36 numbers from 98, four digits with zero fill.
PrintJob ticketJob()
{
    PrintJob job;
    job.start = 98;
    job.grid = {3, 4, 3};
    job.fillWidth = 4;
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 12, false, false, false);
    return job;
}

// The same job as a profile of the batch printer (40 units per centimetre).
ProfileSettings ticketProfile()
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("98");
    s.zeroFill = true;
    s.digits = 4;
    s.sheets = 3;
    s.sizeX = 2.5;
    s.sizeY = 3;
    s.coefficientX = 40;
    s.coefficientY = 40;
    s.across = 3;
    s.down = 4;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontIndex = int(proportionalFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
    s.fontSize = 12;
    s.color = Qt::black;
    s.positions[0] = {true, 0.5, 1.0, 0};
    return s;
}

QString pdfTitle(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    if (!pdfinfo.waitForFinished(-1))
        return QStringLiteral("(pdfinfo did not run)");
    for (const QString &line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return QString();
}

int runBatch(const QStringList &arguments)
{
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    batch.start(batchProgram, arguments);
    if (!batch.waitForFinished(-1))
        return -1;
    if (batch.exitCode() != 0)
        qWarning("%s", batch.readAllStandardError().constData());
    return batch.exitCode();
}

void printFromDialog(ArtNum &dialog)
{
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
}

struct QueueJob
{
    int id;
    QString name;
    bool done;
};

// The queue's jobs, completed ones included, oldest first.
QList<QueueJob> queueJobs(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<QueueJob> found;
    for (int i = 0; i < count; ++i)
        found.append(
            {jobs[i].id, QString::fromUtf8(jobs[i].title), jobs[i].state >= IPP_JSTATE_CANCELED});
    cupsFreeJobs(count, jobs);
    std::sort(found.begin(), found.end(),
              [](const QueueJob &a, const QueueJob &b) { return a.id < b.id; });
    return found;
}

QString cupsPdfFolder()
{
    const passwd *owner = getpwuid(getuid());
    return QString::fromLocal8Bit(owner ? owner->pw_dir : qgetenv("HOME").constData()) +
           QStringLiteral("/PDF");
}

// The id of the job named `name` among those that came after the first
// `jobsBefore` jobs of the queue, once the queue has finished them all; 0
// when none of them has the name. Called once the program has handed its job
// over, so the job is in the queue by then. Its output is removed, so that no
// later test takes it for its own.
int finishedJobNamed(const QString &queue, const QString &name, int jobsBefore)
{
    QList<QueueJob> added = queueJobs(queue).mid(jobsBefore);
    const auto done = [](const QueueJob &job) { return job.done; };
    while (!std::all_of(added.cbegin(), added.cend(), done)) {
        QTest::qWait(100);
        added = queueJobs(queue).mid(jobsBefore);
    }
    for (const QueueJob &job : added) {
        if (job.name != name)
            continue;
        QDir folder(cupsPdfFolder());
        for (const QString &output :
             folder.entryList({QStringLiteral("*-job_%1.pdf").arg(job.id)}, QDir::Files))
            folder.remove(output);
        return job.id;
    }
    QStringList names;
    for (const QueueJob &job : queueJobs(queue))
        names << job.name;
    qWarning("jobs of %s: %s", qPrintable(queue), qPrintable(names.join(" | ")));
    return 0;
}

} // namespace

class TestJobName : public QObject
{
    Q_OBJECT

private slots:
    void pdfTitleFromTheDialog_data();
    void pdfTitleFromTheDialog();
    void pdfTitleFromTheBatchPrinter();
    void cupsJobName();
};

void TestJobName::pdfTitleFromTheDialog_data()
{
    QTest::addColumn<bool>("printDialog");
    QTest::addRow("print.pdf") << false;
    QTest::addRow("a file chosen in the print dialog") << true;
}

void TestJobName::pdfTitleFromTheDialog()
{
    QFETCH(bool, printDialog);
    WorkDir dir;
    ArtNum dialog;
    QVERIFY(fillForm(dialog, ticketJob()));
    control<QCheckBox>(&dialog, QStringLiteral("chkPrintDialog"))->setChecked(printDialog);
    const QString output = dir.file(printDialog ? "chosen.pdf" : "print.pdf");
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    answerer.then([output](QWidget *modal) {
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = modal->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (printers && fileName) {
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            fileName->setText(output);
        }
        qobject_cast<QDialog *>(modal)->accept();
    });
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);

    QCOMPARE(pdfTitle(output), QStringLiteral("Листомер: 0098–0133"));
}

void TestJobName::pdfTitleFromTheBatchPrinter()
{
    WorkDir dir;
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    profileformat::write(store, QStringLiteral("Билеты"), ticketProfile());
    store.sync();

    QCOMPARE(runBatch({"--profile", "Билеты", "--pdf", "out.pdf"}), 0);
    QCOMPARE(pdfTitle(dir.file("out.pdf")), QStringLiteral("Листомер: Билеты, 0098–0133"));
    QCOMPARE(runBatch({"--profile", "Билеты", "--start", "7", "--sheets", "1", "--pdf", "one.pdf"}),
             0);
    QCOMPARE(pdfTitle(dir.file("one.pdf")), QStringLiteral("Листомер: Билеты, 0007–0018"));

    // A reprint names the numbers on its own sheets: in the order for
    // cutting, sheet 2 holds every third number of the job.
    QCOMPARE(runBatch({"--profile", "Билеты", "--sheet-range", "2-3", "--pdf", "part.pdf",
                       "--allow-repeat"}),
             0);
    QCOMPARE(pdfTitle(dir.file("part.pdf")),
             QStringLiteral("Листомер: Билеты, 0110–0133, листы 2–3"));
    QCOMPARE(runBatch({"--profile", "Билеты", "--order", "3", "--sheet-range", "2-2",
                       "--allow-repeat", "--pdf", "cut.pdf"}),
             0);
    QCOMPARE(pdfTitle(dir.file("cut.pdf")),
             QStringLiteral("Листомер: Билеты, 0099, 0102, 0105 и другие, лист 2"));
    QCOMPARE(
        runBatch({"--profile", "Билеты", "--descending", "--allow-repeat", "--pdf", "down.pdf"}),
        0);
    QCOMPARE(pdfTitle(dir.file("down.pdf")),
             QStringLiteral("Листомер: Билеты, 0133–0098, по убыванию"));
}

// The system's cupsd with its cups-pdf queue, which ./test sets up.
void TestJobName::cupsJobName()
{
    if (!QPrinterInfo::availablePrinterNames().contains(cupsPdfQueue))
        QFAIL("no CUPS queue ArtnumPDF: the job's name in the queue cannot be tested");
    WorkDir dir;
    ArtNum dialog;
    PrintJob job = ticketJob();
    job.output = PrintOutput::Native;
    job.outputFile.clear();
    QVERIFY(fillForm(dialog, job));
    const QString previousDefault = QPrinterInfo::defaultPrinterName();
    if (previousDefault != cupsPdfQueue)
        QFAIL("the default printer is not ArtnumPDF: the dialog's job would go elsewhere");

    int before = queueJobs(cupsPdfQueue).size();
    printFromDialog(dialog);
    QVERIFY(finishedJobNamed(cupsPdfQueue, QStringLiteral("Листомер: 0098–0133"), before) > 0);

    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    profileformat::write(store, QStringLiteral("Билеты"), ticketProfile());
    store.sync();
    before = queueJobs(cupsPdfQueue).size();
    // The dialog printed these numbers a moment ago.
    QCOMPARE(runBatch({"--profile", "Билеты", "--sheets", "1", "--allow-repeat", "--printer",
                       cupsPdfQueue}),
             0);
    QVERIFY(finishedJobNamed(cupsPdfQueue, QStringLiteral("Листомер: Билеты, 0098–0109"), before) >
            0);
}

QTEST_MAIN(TestJobName)
#include "tst_jobname.moc"
