#include "artnum.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "workdir.h"

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_WIN
#include "safepdfoutput.h"

#include <QRegularExpression>

#include <vector>

#include <windows.h>
#include <winspool.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

// The native print path through a real CUPS: the default queue must be a
// cups-pdf queue (./test and windows/test.sh set one up), which writes each
// job as a PDF under the PDF folder of the job owner's home. The Windows
// build runs under Wine, whose print spooler lists the CUPS queues as its
// printers and hands their jobs to CUPS as PostScript.
namespace {

#ifdef Q_OS_WIN
// What winspool knows of a printer: the port (Wine names its CUPS queues'
// ports "CUPS:<queue>") and the driver's data file (for a CUPS queue, the
// queue's own PPD, which Wine copies into its prefix).
struct WinspoolPrinter
{
    QString port;
    QString dataFile;
};

WinspoolPrinter winspoolPrinter(const QString &name)
{
    WinspoolPrinter printer;
    std::wstring wideName = name.toStdWString();
    HANDLE handle = nullptr;
    if (!OpenPrinterW(wideName.data(), &handle, nullptr))
        return printer;
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed > 0 && GetPrinterW(handle, 2, info.data(), needed, &needed))
        printer.port = QString::fromWCharArray(
            reinterpret_cast<const PRINTER_INFO_2W *>(info.data())->pPortName);
    needed = 0;
    GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed);
    if (needed > 0 && GetPrinterDriverW(handle, nullptr, 2, driver.data(), needed, &needed))
        printer.dataFile = QString::fromWCharArray(
            reinterpret_cast<const DRIVER_INFO_2W *>(driver.data())->pDataFile);
    ClosePrinter(handle);
    return printer;
}

// Why test jobs must not go to `queue`; empty for a cups-pdf queue. Wine
// shows neither the queue's device nor its jobs, but the port tells a CUPS
// queue, and the PPD the kind of printer behind it.
QString notCupsPdf(const QString &queue)
{
    const WinspoolPrinter printer = winspoolPrinter(queue);
    if (printer.port != QStringLiteral("CUPS:") + queue)
        return QStringLiteral("its port is \"%1\", not a CUPS queue's").arg(printer.port);
    QFile ppd(printer.dataFile);
    if (!ppd.open(QIODevice::ReadOnly))
        return QStringLiteral("its PPD %1 cannot be read").arg(printer.dataFile);
    const QRegularExpression cupsPdfModel(QStringLiteral("^\\*ModelName:\\s*\"[^\"]*CUPS-PDF"),
                                          QRegularExpression::MultilineOption);
    if (!cupsPdfModel.match(QString::fromLatin1(ppd.readAll())).hasMatch())
        return QStringLiteral("its PPD %1 is not cups-pdf's").arg(printer.dataFile);
    return QString();
}

// Wine gives its programs the Unix home folder as an NT path (\??\Z:\root),
// the folder of the user that owns the jobs it hands to CUPS.
QString cupsPdfFolder()
{
    QString home = qEnvironmentVariable("WINEHOMEDIR");
    if (home.isEmpty())
        return QString();
    if (home.startsWith(QLatin1String("\\??\\")))
        home.remove(0, 4);
    return QDir::fromNativeSeparators(home) + QStringLiteral("/PDF");
}

// Wine shows no job of the CUPS queue: the job is done when cups-pdf has
// written its file to the end.
bool jobDone(const QString &, const QString &file)
{
    return SafePdfOutput::isCompletePdf(file);
}

// Whether the queue is known to have finished every job it was given: never
// under Wine, which hands its jobs to CUPS on its own time and shows none.
bool queueFinished(const QString &)
{
    return false;
}
#else
QString lpstat(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("lpstat"), arguments);
    if (!process.waitForFinished(-1))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString notCupsPdf(const QString &queue)
{
    const QString device = lpstat({QStringLiteral("-v"), queue});
    if (!device.contains(QLatin1String("cups-pdf:")))
        return device.trimmed();
    return QString();
}

QString cupsPdfFolder()
{
    const passwd *owner = getpwuid(getuid());
    return QString::fromLocal8Bit(owner ? owner->pw_dir : qgetenv("HOME").constData()) +
           QStringLiteral("/PDF");
}

// Whether the queue has finished every job it was given: it is empty.
bool queueFinished(const QString &queue)
{
    return lpstat({QStringLiteral("-o"), queue}).trimmed().isEmpty();
}

// cups-pdf works on its own time: the job is done when the queue is empty.
bool jobDone(const QString &queue, const QString &)
{
    return queueFinished(queue);
}
#endif

QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Points of `ink` with no ink of `other` within two pixels: the printer
// driver re-encodes the glyphs, so their edges may move by a pixel. On
// Windows the print engine hands the driver each glyph as a filled outline
// (the programs lay out text with FreeType, not GDI), which the renderer,
// drawing without anti-aliasing, widens by up to a pixel at each edge: such a
// page has about a third more ink points, all of them within that distance.
int strayInk(const QList<QPoint> &ink, const QImage &other)
{
    int stray = 0;
    for (const QPoint &point : ink) {
        bool matched = false;
        for (int dy = -2; dy <= 2 && !matched; ++dy)
            for (int dx = -2; dx <= 2 && !matched; ++dx) {
                const QPoint probe = point + QPoint(dx, dy);
                matched = other.valid(probe) && qGray(other.pixel(probe)) < 128;
            }
        if (!matched)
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
    void print(ArtNum &dialog, bool again = false);
    QString waitForCupsPdfOutput(const QStringList &before);
    void compareInk(const QString &pdfOutput, int pages);

    QString queue;
    QString nativeOutput;
};

void TestNativePrint::initTestCase()
{
#ifdef Q_OS_WIN
    if (cupsPdfFolder().isEmpty())
        QFAIL("no WINEHOMEDIR: the native print path is tested under Wine, through CUPS");
    queue = QPrinterInfo::defaultPrinterName();
    if (queue.isEmpty())
        QFAIL("Wine lists no default printer (is cupsd running with a default queue?): the "
              "native print path cannot be tested");
#else
    if (!lpstat({QStringLiteral("-r")}).contains(QLatin1String("is running")))
        QFAIL("cupsd cannot be reached (lpstat -r): the native print path cannot be tested");
    queue = QPrinterInfo::defaultPrinterName();
    if (queue.isEmpty())
        QFAIL("CUPS runs but has no default printer: the native print path cannot be tested");
#endif
    // Never send test jobs to a real printer.
    const QString refusal = notCupsPdf(queue);
    if (!refusal.isEmpty())
        QFAIL(qPrintable(QStringLiteral("The default printer %1 is not a cups-pdf queue (%2)")
                             .arg(queue, refusal)));
}

// `again`: the same numbers once more, which the journal warns of first.
void TestNativePrint::print(ArtNum &dialog, bool again)
{
    ModalAnswerer answerer;
    if (again)
        answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
}

// The job's output: a new file in cups-pdf's folder, once the job is done.
// Empty when the queue has finished its jobs and there is none; called once
// the job has been handed to the queue.
QString TestNativePrint::waitForCupsPdfOutput(const QStringList &before)
{
    const QString folder = cupsPdfFolder();
    for (;;) {
        // Asked before the folder is read: a job finished by then has left its file.
        const bool finished = queueFinished(queue);
        QStringList added = pdfFiles(folder);
        for (const QString &old : before)
            added.removeAll(old);
        if (added.isEmpty() && finished)
            return QString();
        if (!added.isEmpty()) {
            const QString file = QDir(folder).filePath(added.first());
            if (jobDone(queue, file))
                return file;
        }
        QTest::qWait(200);
    }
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
    print(dialog, true);
    nativeOutput = waitForCupsPdfOutput(before);
    QVERIFY2(!nativeOutput.isEmpty(),
             qPrintable(QStringLiteral("no job output from %1 in %2").arg(queue, cupsPdfFolder())));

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
    batch.start(QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX),
                {"--profile", "Native", "--order", "2", "--allow-repeat", "--printer", queue});
    QVERIFY(batch.waitForFinished(-1));
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    nativeOutput = waitForCupsPdfOutput(before);
    QVERIFY2(!nativeOutput.isEmpty(),
             qPrintable(QStringLiteral("no job output from %1 in %2").arg(queue, cupsPdfFolder())));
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
