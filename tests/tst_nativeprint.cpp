#include "artnum.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "workdir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// The native print path through a real CUPS: the default queue must be a
// cups-pdf queue (./test sets one up), which writes each job as a PDF under
// the PDF folder of the job owner's home.
namespace {

QString lpstat(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("lpstat"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString cupsPdfFolder()
{
    const passwd *owner = getpwuid(getuid());
    return QString::fromLocal8Bit(owner ? owner->pw_dir : qgetenv("HOME").constData()) +
           QStringLiteral("/PDF");
}

QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Points of `ink` with no ink of `other` within two pixels: the printer
// driver re-encodes the glyphs, so their edges may move by a pixel.
int strayInk(const QList<QPoint> &ink, const QImage &other)
{
    int stray = 0;
    for (const QPoint &point : ink) {
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
            for (int dx = -2; dx <= 2 && !near; ++dx) {
                const QPoint probe = point + QPoint(dx, dy);
                near = other.valid(probe) && qGray(other.pixel(probe)) < 128;
            }
        if (!near)
            ++stray;
    }
    return stray;
}

// At the form's coefficients of 36 and 38 units per centimetre: objects of
// 5.0 × 6.0 cm, copies at 0.5, 1.0 cm and, turned 90°, at 3.0, 5.0 cm.
const FormScale formScale{36.0, 38.0};

PrintJob threeSheets()
{
    PrintJob job;
    job.start = 98;
    job.grid = {3, 4, 3};
    job.order = numbering::Order::DownThroughStack;
    job.fillWidth = 4;
    job.stepX = 180;
    job.stepY = 228;
    job.copies = {{18, 38, 0}, {108, 190, 90}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 16, true, false, false);
    return job;
}

} // namespace

class TestNativePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameInkAsPdf();
    void batchPrinterSameInkAsDialog();
    void cleanup();

private:
    void print(ArtNum &dialog);
    QString waitForCupsPdfOutput(const QStringList &before);
    void compareInk(const QString &pdfOutput, int pages);

    QString queue;
    QString nativeOutput;
};

void TestNativePrint::initTestCase()
{
    if (!lpstat({QStringLiteral("-r")}).contains(QLatin1String("is running")))
        QFAIL("cupsd cannot be reached (lpstat -r): the native print path cannot be tested");
    queue = QPrinterInfo::defaultPrinterName();
    if (queue.isEmpty())
        QFAIL("CUPS runs but has no default printer: the native print path cannot be tested");
    // Never send test jobs to a real printer.
    const QString device = lpstat({QStringLiteral("-v"), queue});
    if (!device.contains(QLatin1String("cups-pdf:")))
        QFAIL(qPrintable(QStringLiteral("The default printer %1 is not a cups-pdf queue (%2)")
                             .arg(queue, device.trimmed())));
}

void TestNativePrint::print(ArtNum &dialog)
{
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
}

// cups-pdf works on its own time: the job is done when the queue is empty
// and a new file lies in its folder.
QString TestNativePrint::waitForCupsPdfOutput(const QStringList &before)
{
    const QString folder = cupsPdfFolder();
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const bool queueEmpty = lpstat({QStringLiteral("-o"), queue}).trimmed().isEmpty();
        QStringList added = pdfFiles(folder);
        for (const QString &old : before)
            added.removeAll(old);
        if (queueEmpty && !added.isEmpty())
            return QDir(folder).filePath(added.first());
        QTest::qWait(200);
    }
    return QString();
}

void TestNativePrint::sameInkAsPdf()
{
    WorkDir workDir;
    ArtNum dialog;
    PrintJob job = threeSheets();
    QVERIFY(fillForm(dialog, job, formScale));
    print(dialog);
    const QString pdfOutput = workDir.file(QStringLiteral("print.pdf"));

    const QStringList before = pdfFiles(cupsPdfFolder());
    job.output = PrintOutput::Native;
    job.outputFile.clear();
    QVERIFY(fillForm(dialog, job, formScale));
    print(dialog);
    nativeOutput = waitForCupsPdfOutput(before);
    QVERIFY2(
        !nativeOutput.isEmpty(),
        qPrintable(
            QStringLiteral("no job output from %1 in %2 within 60 s").arg(queue, cupsPdfFolder())));

    compareInk(pdfOutput, 3);
}

// The batch printer on the same queue, with the profile the dialog saves of
// the same form and the dialog's order.
void TestNativePrint::batchPrinterSameInkAsDialog()
{
    WorkDir workDir;
    ArtNum dialog;
    QVERIFY(fillForm(dialog, threeSheets(), formScale));
    print(dialog);
    control<QComboBox>(&dialog, QStringLiteral("cmbProfile"))
        ->setEditText(QStringLiteral("Native"));
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);

    const QStringList before = pdfFiles(cupsPdfFolder());
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch"),
                {"--profile", "Native", "--order", "2", "--printer", queue});
    QVERIFY(batch.waitForFinished(60000));
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    nativeOutput = waitForCupsPdfOutput(before);
    QVERIFY2(
        !nativeOutput.isEmpty(),
        qPrintable(
            QStringLiteral("no job output from %1 in %2 within 60 s").arg(queue, cupsPdfFolder())));
    compareInk(workDir.file(QStringLiteral("print.pdf")), 3);
}

void TestNativePrint::compareInk(const QString &pdfOutput, int pages)
{
    QCOMPARE(pdf::pageCount(pdfOutput), pages);
    QCOMPARE(pdf::pageCount(nativeOutput), pages);
    for (int page = 0; page < pages; ++page) {
        const QImage fromPdf = pdf::renderPage(pdfOutput, page, 100.0);
        const QImage fromCups = pdf::renderPage(nativeOutput, page, 100.0);
        QCOMPARE(fromCups.size(), fromPdf.size());
        const QList<QPoint> pdfInk = pdf::inkPoints(fromPdf);
        const QList<QPoint> cupsInk = pdf::inkPoints(fromCups);
        QVERIFY(!pdfInk.isEmpty());
        // One missing or misplaced number is several hundred points of ink.
        const int allowed = pdfInk.size() / 200;
        QVERIFY2(strayInk(pdfInk, fromCups) <= allowed, qPrintable(QString::number(page + 1)));
        QVERIFY2(strayInk(cupsInk, fromPdf) <= allowed, qPrintable(QString::number(page + 1)));
    }
}

void TestNativePrint::cleanup()
{
    if (!nativeOutput.isEmpty())
        QFile::remove(nativeOutput);
}

QTEST_MAIN(TestNativePrint)
#include "tst_nativeprint.moc"
