#include "artnum.h"
#include "dialogfixture.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "progresswatch.h"
#include "safepdfoutput.h"
#include "workdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTest>

#include <memory>

#ifdef Q_OS_WIN
#include "consoletext.h"
#include "openelsewhere.h"

#include <QComboBox>
#include <QProcess>
#else
// FIFOs, devices and a loop-mounted small disk are Unix things.
#include "fifowatchdog.h"
#include "smalldisk.h"

#include <sys/stat.h>
#endif

// Print runs that must not lose the user's print.pdf nor hang, and a second
// Print pressed while a run is going on.
namespace {

#ifndef Q_OS_WIN
QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}
#else
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

const QString heldCause = QStringLiteral("файл открыт в другой программе (например, в программе "
                                         "просмотра PDF) — закройте его и повторите печать");

// What keeps a file from being replaced, as the data rows name it: a viewer
// that lets others only read the file, one that lets them delete it too, or
// the read-only attribute; undone when the object goes.
class Hold
{
public:
    Hold(const QString &path, const QString &how) : file(path)
    {
        if (how == "read-only")
            readOnly = setReadOnly(file, true);
        else
            viewer = std::make_unique<OpenElsewhere>(
                file, how == "viewer" ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_DELETE);
        if (!holds())
            failure = QStringLiteral("%1: %2").arg(how, qt_error_string(int(GetLastError())));
    }
    ~Hold()
    {
        if (readOnly)
            setReadOnly(file, false);
    }
    bool holds() const { return readOnly || (viewer && viewer->isOpen()); }
    QString whyNot() const { return failure; }

private:
    QString file;
    QString failure;
    bool readOnly = false;
    std::unique_ptr<OpenElsewhere> viewer;
};
#endif

} // namespace

class TestPrintFailures : public QObject, private DialogFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

#ifndef Q_OS_WIN
    // A loop-mounted small disk is a Linux thing.
    void fullDiskKeepsEarlierFile();
#endif
    void notARegularFile_data();
    void notARegularFile();
#ifndef Q_OS_WIN
    // Windows makes a shortcut of a link, not a symlink.
    void finishedJobReplacesThroughSymlink();
#else
    // Share modes and the read-only attribute are Windows things.
    void keptWhenItCannotBeReplaced_data();
    void keptWhenItCannotBeReplaced();
    void batchKeepsWhatItCannotReplace_data();
    void batchKeepsWhatItCannotReplace();
#endif
    void incompletePdfIsRecognised_data();
    void incompletePdfIsRecognised();
    void secondPrintDuringRun();

private:
    template <typename T> T *control(const char *name) const
    {
        return ::control<T>(dialog.get(), QLatin1String(name));
    }
    void setUpJob(int sheets);
    void clickPrint()
    {
        QTest::mouseClick(control<QPushButton>("btnPrint"), Qt::LeftButton);
    }
    QStringList filesHere() const
    {
        return QDir().entryList(QDir::Files | QDir::System);
    }
};

void TestPrintFailures::init()
{
    QVERIFY(openDialog());
}

void TestPrintFailures::cleanup()
{
    closeDialog();
}

// Portrait PDF output, one number per sheet at (0.5 cm, 1 cm) in an object
// of 2.5 × 3.0 cm, at the form's coefficients of 36 and 38 units per cm.
void TestPrintFailures::setUpJob(int sheets)
{
    PrintJob job;
    job.start = 1;
    job.grid = {1, 1, sheets};
    job.stepX = 90;
    job.stepY = 114;
    job.copies = {{18, 38, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    QVERIFY(fillForm(*dialog, job, {36.0, 38.0}));
}

#ifndef Q_OS_WIN
// The earlier print.pdf fits on the small disk, the new job does not.
void TestPrintFailures::fullDiskKeepsEarlierFile()
{
    SmallDisk disk(workDir->file(QStringLiteral("disk")), QStringLiteral("96k"));
    if (!disk.isMounted())
        QSKIP(qPrintable("a tmpfs cannot be mounted here (" + disk.whyNot() + ")"));

    setUpJob(1);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    QCOMPARE(pdf::pageCount(QStringLiteral("print.pdf")), 1);
    const QByteArray earlier = checksum(QStringLiteral("print.pdf"));

    setUpJob(2000);
    answerer->thenPress(QMessageBox::Yes); // number 1 again: the journal's warning
    answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 4);
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QCOMPARE(box.text, QStringLiteral("Не удалось записать файл «print.pdf»: на диске не хватило "
                                      "места. Прежний файл остался без изменений."));
    QCOMPARE(checksum(QStringLiteral("print.pdf")), earlier);
    // The journal is beside the profile file, in the folder the dialog
    // started in.
    QCOMPARE(filesHere(), QStringList{"print.pdf"});
}
#endif

void TestPrintFailures::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
#ifndef Q_OS_WIN
    // FIFOs, symlinks and /dev are Unix things.
    const QString special = QStringLiteral("это не обычный файл, а канал, сокет или устройство");
    QTest::addRow("FIFO") << "fifo" << special;
    QTest::addRow("symlink to a FIFO") << "link to fifo" << special;
    QTest::addRow("symlink to /dev/full") << "link to /dev/full" << special;
#endif
    QTest::addRow("folder") << "folder" << QStringLiteral("это папка, а не файл");
}

// Refused before anything is opened: opening a FIFO would wait for a reader
// for ever, and a device would swallow the job.
void TestPrintFailures::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(QStringLiteral("print.pdf")));
    } else {
#ifndef Q_OS_WIN
        const QString fifo = workDir->file(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == "fifo")
            QVERIFY(QFile::rename(fifo, QStringLiteral("print.pdf")));
        else
            QVERIFY(QFile::link(kind == "link to fifo" ? fifo : QStringLiteral("/dev/full"),
                                QStringLiteral("print.pdf")));
#endif
    }
    const QFileInfo before(QStringLiteral("print.pdf"));
    const QString linkTarget = before.symLinkTarget();

    setUpJob(1);
    answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Ok);
    {
#ifndef Q_OS_WIN
        FifoWatchdog watchdog(QFileInfo(QStringLiteral("print.pdf")).canonicalFilePath());
#endif
        clickPrint();
#ifndef Q_OS_WIN
        QVERIFY2(!watchdog.fired(), "the print run hung on the file");
#endif
    }

    QCOMPARE(answerer->seen().size(), 2);
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QCOMPARE(box.text,
             "Не удалось записать файл «print.pdf»: " + cause + ". Ничего не напечатано.");
    const QFileInfo after(QStringLiteral("print.pdf"));
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.symLinkTarget(), linkTarget);
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), false);
}

#ifndef Q_OS_WIN
// A symlink to a regular file is fine: the file it points to gets the new
// job, keeps its permissions, and the link stays a link.
void TestPrintFailures::finishedJobReplacesThroughSymlink()
{
    QFile real(QStringLiteral("real.pdf"));
    QVERIFY(real.open(QIODevice::WriteOnly));
    real.write("earlier job");
    real.close();
    QVERIFY(real.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup));
    QVERIFY(QFile::link(QStringLiteral("real.pdf"), QStringLiteral("print.pdf")));

    setUpJob(3);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 1);
    QVERIFY(QFileInfo(QStringLiteral("print.pdf")).isSymLink());
    QCOMPARE(pdf::pageCount(QStringLiteral("real.pdf")), 3);
    QCOMPARE(QFile::permissions(QStringLiteral("real.pdf")),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser | QFileDevice::ReadGroup);
    QCOMPARE(filesHere(), (QStringList{"journal.csv", "print.pdf", "real.pdf"}));
}
#else
void TestPrintFailures::keptWhenItCannotBeReplaced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<QString>("cause");
    const QString readOnly = QStringLiteral("файл защищён от записи");
    QTest::addRow("open in a viewer") << "viewer" << false << heldCause;
    QTest::addRow("read-only") << "read-only" << false << readOnly;
    QTest::addRow("opened in a viewer during the run") << "viewer" << true << heldCause;
    QTest::addRow("opened during the run by a viewer that lets it be deleted")
        << "viewer letting delete" << true << heldCause;
    QTest::addRow("made read-only during the run") << "read-only" << true << readOnly;
}

// A print shop keeps the last print.pdf open in a PDF viewer. Found before
// the run, nothing is drawn; found only when the finished job is to take the
// file's place, the earlier file stays whole, also once the viewer closes
// it, and no temporary file is left behind.
void TestPrintFailures::keptWhenItCannotBeReplaced()
{
    QFETCH(QString, how);
    QFETCH(bool, duringRun);
    QFETCH(QString, cause);
    const QString target = workDir->file(QStringLiteral("print.pdf"));
    const QByteArray earlier = "%PDF-1.4 the earlier job";
    writeFile(target, earlier);
    setUpJob(10);
    std::unique_ptr<Hold> holder;
    if (!duringRun)
        holder = std::make_unique<Hold>(target, how);
    // Held once the sheets are being drawn, whichever sheet that is.
    QTimer meddler;
    meddler.setInterval(0);
    connect(&meddler, &QTimer::timeout, [&] {
        if (!holder && dialog->findChild<QProgressDialog *>())
            holder = std::make_unique<Hold>(target, how);
    });
    meddler.start();
    answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();
    meddler.stop();

    QVERIFY2(holder, "the file was not held");
    QVERIFY2(holder->holds(), qPrintable(holder->whyNot()));
    holder.reset();
    QCOMPARE(readFile(target), earlier);
    QCOMPARE(filesHere(), (QStringList{"journal.csv", "print.pdf"}));
    QCOMPARE(answerer->seen().size(), 2);
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QCOMPARE(box.text,
             "Не удалось записать файл «print.pdf»: " + cause +
                 (duringRun ? ". Прежний файл остался без изменений." : ". Ничего не напечатано."));
}

void TestPrintFailures::batchKeepsWhatItCannotReplace_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cause");
    QTest::addRow("open in a viewer") << "viewer" << heldCause;
    QTest::addRow("read-only") << "read-only" << QStringLiteral("файл защищён от записи");
}

// artnum-batch writes its PDF through the same output: refused before the
// first sheet, with its exit code for refused input.
void TestPrintFailures::batchKeepsWhatItCannotReplace()
{
    QFETCH(QString, how);
    QFETCH(QString, cause);
    setUpJob(2);
    control<QComboBox>("cmbProfile")->setEditText(QStringLiteral("Job"));
    QTest::mouseClick(control<QPushButton>("btnSaveProfile"), Qt::LeftButton);
    QVERIFY(answerer->seen().isEmpty());
    const QString target = workDir->file(QStringLiteral("out.pdf"));
    const QByteArray earlier = "%PDF-1.4 the earlier job";
    writeFile(target, earlier);
    auto holder = std::make_unique<Hold>(target, how);
    QVERIFY2(holder->holds(), qPrintable(holder->whyNot()));

    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX),
                {"--profile", "Job", "--pdf", "out.pdf"});
    QVERIFY(batch.waitForFinished(-1));
    const QByteArray errors = batch.readAllStandardError();
    QVERIFY2(batch.exitCode() == 2, errors.constData());
    // The C runtime ends a line of text with CR LF on Windows.
    QCOMPARE(errors, consoleBytes("artnum-batch: Не удалось записать файл «out.pdf»: " + cause +
                                  ". Ничего не напечатано.\r\n"));
    holder.reset();
    QCOMPARE(readFile(target), earlier);
    // The journal records the failed job.
    QCOMPARE(filesHere(), (QStringList{"journal.csv", "out.pdf", "profiles.conf"}));
}
#endif

void TestPrintFailures::incompletePdfIsRecognised_data()
{
    QTest::addColumn<int>("cut");   // bytes taken away
    QTest::addColumn<int>("cutAt"); // from this offset; -1: from the end
    QTest::addColumn<bool>("complete");
    QTest::addRow("whole") << 0 << -1 << true;
    QTest::addRow("end missing") << 100 << -1 << false;
    QTest::addRow("a block lost in the middle") << 4096 << 8192 << false;
    QTest::addRow("a block lost at the start") << 4096 << 0 << false;
}

// A disk that fills up and frees again loses a block in the middle of the
// file while the end is written; the offsets then no longer match.
void TestPrintFailures::incompletePdfIsRecognised()
{
    QFETCH(int, cut);
    QFETCH(int, cutAt);
    QFETCH(bool, complete);
    setUpJob(60);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    QFile file(QStringLiteral("print.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.size() > 16384);
    QVERIFY(SafePdfOutput::isCompletePdf(file.fileName()));

    bytes.remove(cutAt < 0 ? bytes.size() - cut : cutAt, cut);
    QFile damaged(QStringLiteral("damaged.pdf"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();
    QCOMPARE(SafePdfOutput::isCompletePdf(damaged.fileName()), complete);
}

// Before the progress dialog shows itself the form takes clicks. Landscape
// and a second Print are clicked while the run is under way (from sheet 3
// on): the running job stays as it started, the second Print does nothing,
// and landscape holds for the next run.
void TestPrintFailures::secondPrintDuringRun()
{
    const int sheets = 2000; // long enough that the run lets events through more than once
    setUpJob(sheets);
    answerer->thenPress(QMessageBox::Yes);
    // Whatever a second run would ask is answered as the user in the report did.
    answerer->thenPress(QMessageBox::Yes);
    answerer->thenPress(QMessageBox::Ok);
    auto *landscape = control<QRadioButton>("rbLandscape");
    const ProgressWatch meddler(dialog.get(), 3, [&](QProgressDialog &) {
        QTest::mouseClick(landscape, Qt::LeftButton);
        QTest::keyClicks(control<QLineEdit>("txtStartNum"), "7");
        clickPrint();
    });
    clickPrint();

    QVERIFY(meddler.shown() > 0);
    QVERIFY2(landscape->isChecked(), "the click did not reach the form");
    QCOMPARE(control<QLineEdit>("txtStartNum")->text(), QStringLiteral("17"));
    QCOMPARE(answerer->seen().size(), 1);
    const QList<pdf::Page> pages = pdf::readPages(QStringLiteral("print.pdf"));
    QCOMPARE(pages.size(), sheets);
    for (int i = 0; i < sheets; ++i) {
        QVERIFY2(pages[i].size.height() > pages[i].size.width(),
                 qPrintable(QStringLiteral("page %1 is not portrait").arg(i + 1)));
        QCOMPARE(pages[i].words.size(), 1);
        QCOMPARE(pages[i].words[0].text, QString::number(i + 1));
    }

    // The next run takes what the user changed.
    answerer = std::make_unique<ModalAnswerer>();
    answerer->thenPress(QMessageBox::Yes); // 17 again: the journal's warning
    answerer->thenPress(QMessageBox::Yes);
    control<QSpinBox>("sboxNumLists")->setValue(1);
    clickPrint();
    const QList<pdf::Page> next = pdf::readPages(QStringLiteral("print.pdf"));
    QCOMPARE(next.size(), 1);
    QVERIFY(next[0].size.width() > next[0].size.height());
    QCOMPARE(next[0].words[0].text, QStringLiteral("17"));
}

QTEST_MAIN(TestPrintFailures)
#include "tst_printfailures.moc"
