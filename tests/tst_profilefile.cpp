#include "artnum.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "profilefile.h"
#include "readonlyfolder.h"
#include "workdir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#ifdef Q_OS_WIN
#include "openelsewhere.h"

#include <windows.h>
#else
// FIFOs are a Unix thing.
#include "fifowatchdog.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

// profiles.conf as a file: damaged, replaced by something that is not a
// file, kept beside a damaged original, held by another program, or in a
// folder nobody may write.
namespace {

const QString storeName = QStringLiteral("profiles.conf");
const QString fileTitle = QStringLiteral("Файл профилей...");

void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The full name as the program shows it, with the system's separators.
QString absolute(const QString &name)
{
    return QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
}

QStringList listedProfiles(ArtNum &dialog)
{
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbProfile"));
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

void saveAs(ArtNum &dialog, const QString &name)
{
    dialog.findChild<QComboBox *>(QStringLiteral("cmbProfile"))->setEditText(name);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
}

#ifndef Q_OS_WIN
bool makeFifo(const QString &name)
{
    return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
}
#endif

void clickDelete(ArtNum &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnDeleteProfile")),
                      Qt::LeftButton);
}

// A small job of one number per object, laid out as `grid` says.
bool fillSmallJob(ArtNum &dialog, const numbering::Grid &grid)
{
    PrintJob job;
    job.grid = grid;
    job.stepX = 80;
    job.stepY = 80;
    job.copies = {{12, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 12, false, false, false);
    return fillForm(dialog, job);
}

// Made the working folder for the lifetime of the object.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path) : previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString previous;
};

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void damagedFileKeptWhole_data();
    void damagedFileKeptWhole();
    void olderCopiesAreKept();
    void intactFilesRaiseNoAlarm_data();
    void intactFilesRaiseNoAlarm();
    void notARegularFileAtStart_data();
    void notARegularFileAtStart();
    void replacedAfterStart_data();
    void replacedAfterStart();
#ifndef Q_OS_WIN
    // File modes and /proc are Unix things.
    void unreadableAtStart_data();
    void unreadableAtStart();
#else
    // Share modes and the read-only attribute are Windows things.
    void heldOrReadOnlyFileKept_data();
    void heldOrReadOnlyFileKept();
#endif
    void readOnlyWorkingFolder_data();
    void readOnlyWorkingFolder();
    void printPdfIsTheProfileFile_data();
    void printPdfIsTheProfileFile();
};

void TestProfileFile::damagedFileKeptWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("listed");     // what the store can read
    QTest::addColumn<QStringList>("unread");     // named in the warning
    QTest::addColumn<QStringList>("incomplete"); // listed, but not read whole
    QTest::addColumn<QString>("keys");           // what is said of list-valued keys
    // Not listed, but written back by the next save under another name.
    QTest::addColumn<QStringList>("writtenBack");

    const QByteArray tail = "[Keep]\nStartNumber=7\n[Other]\nStartNumber=8\n";
    QTest::addRow("unbalanced quote")
        << "[A]\nStartNumber=5\"\n" + tail << QStringList{"A"} << QStringList{"Keep", "Other"}
        << QStringList{"A"} << QString() << QStringList();
    QTest::addRow("binary block") << QByteArray("[A]\nStartNumber=5\n") +
                                         QByteArray("\x01\xff\"\x0b\x1b[\x80\n", 8) + tail
                                  << QStringList{"A"} << QStringList{"Keep", "Other"}
                                  << QStringList() << QString() << QStringList();
    QTest::addRow("truncated header")
        << QByteArray("[A]\nStartNumber=5\n[Keep]\nStartNumber=7\n[Oth") << QStringList{"A", "Keep"}
        << QStringList() << QStringList() << QString() << QStringList();
    QTest::addRow("byte-order mark and a truncated header")
        << QByteArray("\xEF\xBB\xBF[A]\nStartNumber=5\n[Oth") << QStringList{"A"} << QStringList()
        << QStringList() << QString() << QStringList();
    QTest::addRow("NUL before a section")
        << QByteArray("[A]\nStartNumber=5\n") + QByteArray(1, '\0') + tail
        << QStringList{"A", "Other"} << QStringList{"Keep"} << QStringList() << QString()
        << QStringList();
    // The store lists the last section, with the lines after the quote
    // folded into one value.
    QTest::addRow("unbalanced quote in the last section")
        << QByteArray("[A]\nDispX1=0.5\n[B]\nDispX1=\"0.5\nDispX2=1\nRot1=2\n")
        << QStringList{"A", "B"} << QStringList() << QStringList{"B"} << QString() << QStringList();
    QTest::addRow("unbalanced quote on the last line")
        << QByteArray("[A]\nDispX1=0.5\n[B]\nDispX1=0.5\nRot1=\"2") << QStringList{"A", "B"}
        << QStringList() << QStringList{"B"} << QString() << QStringList();
    QTest::addRow("line run on by a backslash")
        << QByteArray("[A]\nName=a\\\nDispX1=1\n[B]\nDispX1=2\n") << QStringList{"A", "B"}
        << QStringList() << QStringList{"A"} << QString() << QStringList();
    // Read, but written back by the store as a line it cannot read.
    QTest::addRow("key name ending in the group separator")
        << "[A]\nDispY/=92\nStartNumber=5\n" + tail << QStringList{"A", "Keep", "Other"}
        << QStringList() << QStringList{"A"} << QString() << QStringList();
    // Sections the store lists under an empty name, which no profile has. It
    // writes their keys back at the top level ("Defaults\\StartNumber"), which
    // the next start reads as a profile of that name.
    QTest::addRow("section name after a group separator")
        << "[\\Defaults]\nStartNumber=5\n" + tail << QStringList{"Keep", "Other"}
        << QStringList{"\\Defaults"} << QStringList() << QString() << QStringList{"Defaults"};
    QTest::addRow("section name after a slash, and none")
        << "[/Lead]\nStartNumber=5\n" + tail + "[]\nDigits=4\n"
        << QStringList{"Keep", "Other"} << QStringList{"/Lead", "[]"} << QStringList() << QString()
        << QStringList{"Lead"};
    // Read as lists: the keys read as empty, and the profile as another one.
    QTest::addRow("unquoted commas")
        << "[A]\nFontFamily=Liberation Sans,DejaVu Sans\nStartNumber=1,000\n" + tail
        << QStringList{"A", "Keep", "Other"} << QStringList() << QStringList{"A"}
        << "В профиле «A» ключи StartNumber, FontFamily прочитаны как списки значений: в "
           "значениях запятые вне кавычек."
        << QStringList();
    // Edited by hand past what the program writes: it would print changed.
    QTest::addRow("values out of range")
        << "[A]\nStep=99999999999\nReverseSheets=maybe\nStartNumber=5\n" + tail
        << QStringList{"A", "Keep", "Other"} << QStringList() << QStringList{"A"}
        << "В профиле «A» значения Step, ReverseSheets вне своих пределов: так их программа не "
           "записывает, и напечатаны они были бы не так, как записаны."
        << QStringList();
}

// The warning comes once, at the start, and names the file and the copy; the
// copy holds every byte of the original, and what the store could read
// survives the next save in profiles.conf itself.
void TestProfileFile::damagedFileKeptWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unread);
    QFETCH(QStringList, incomplete);
    QFETCH(QString, keys);
    QFETCH(QStringList, writtenBack);
    WorkDir dir;
    writeFile(storeName, file);
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(listedProfiles(dialog), listed);
        saveAs(dialog, QStringLiteral("New"));
    }
    QCOMPARE(answerer.seen().size(), 1);
    const SeenModal &box = answerer.seen().first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, fileTitle);
    QString expected =
        "Файл профилей " + absolute(storeName) + " повреждён и прочитан не полностью.";
    if (!unread.isEmpty())
        expected += " В списке нет профилей: " + unread.join(", ") + ".";
    if (!incomplete.isEmpty())
        expected += " Не полностью прочитаны профили: " + incomplete.join(", ") + ".";
    if (!keys.isEmpty())
        expected += " " + keys;
    expected += "\nИсходный файл целиком сохранён в " + absolute(storeName + ".bak") +
                "; при сохранении и удалении профилей файл профилей будет записан заново без "
                "того, что не удалось прочитать.";
    QCOMPARE(box.text, expected);

    QCOMPARE(readFile(storeName + ".bak"), file);
    // Read afresh, as the next start reads it (a store keeps what it read of
    // a file name for the process).
    QVERIFY(QFile::copy(storeName, QStringLiteral("reread.conf")));
    QSettings rewritten(QStringLiteral("reread.conf"), QSettings::IniFormat);
    QStringList kept = listed + writtenBack + QStringList{"New"};
    kept.sort();
    QCOMPARE(rewritten.childGroups(), kept);
}

// An older copy with other bytes is never overwritten; the same damaged file
// met again reuses its copy instead of piling up new ones.
void TestProfileFile::olderCopiesAreKept()
{
    WorkDir dir;
    const QByteArray damaged = "[A]\nStartNumber=5\"\n[Keep]\nStartNumber=7\n";
    writeFile(storeName + ".bak", "older copy");
    writeFile(storeName, damaged);
    ModalAnswerer answerer;
    for (int start = 0; start < 2; ++start) {
        answerer.thenPress(QMessageBox::Ok);
        ArtNum dialog;
        QCOMPARE(answerer.seen().size(), start + 1);
        QVERIFY(answerer.seen().last().text.contains(absolute(storeName + ".bak.1") + ";"));
    }
    QCOMPARE(readFile(storeName + ".bak"), QByteArray("older copy"));
    QCOMPARE(readFile(storeName + ".bak.1"), damaged);
    QCOMPARE(QDir().entryList({storeName + "*"}, QDir::Files).size(), 3);
}

void TestProfileFile::intactFilesRaiseNoAlarm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("escaped names")
        << QByteArray("[%U041C%U043E%U0439%20%U043F]\nx=1\n[a%2Fb]\ny=2\n[%41%zz]\nz=3\n");
    QTest::addRow("General sections")
        << QByteArray("[General]\nx=1\n[%General]\ny=2\n[general]\nw=4\n");
    QTest::addRow("nested and spaced") << QByteArray("[A\\B]\nq=1\n[ Spaced ]\nr=2\n");
    QTest::addRow("empty section, comments, CRLF")
        << QByteArray("; note\r\n[Empty]\r\n; only a comment\r\n[Full]\r\nk=\"a;b\"\r\n");
    QTest::addRow("keys before any section") << QByteArray("top=1\n[A]\nx=1\n");
    QTest::addRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\nx=1\n[B]\ny=2\n");
    QTest::addRow("quotes closed, escaped or in a comment")
        << QByteArray("[A]\nk=\"a\\\"b\"\nm=1 ; a \" in a comment\n[B]\nn=\"x\", \"y\"\n");
    QTest::addRow("a last line without its line end") << QByteArray("[A]\nx=1\n[B]\ny=\"2\"");
}

// The comparison must not cry wolf: every section of a sound file is found
// under the name the store gives it.
void TestProfileFile::intactFilesRaiseNoAlarm()
{
    QFETCH(QByteArray, file);
    WorkDir dir;
    writeFile(storeName, file);
    const QSettings store(storeName, QSettings::IniFormat);
    QCOMPARE(store.status(), QSettings::NoError);
    QCOMPARE(profilefile::unreadSections(store, file), QStringList());
    QCOMPARE(profilefile::incompleteSections(store, file), QStringList());
    QVERIFY(!profilefile::isDamaged(store, file));
    QVERIFY(!profilefile::sectionNames(file).isEmpty());

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        QCOMPARE(listedProfiles(dialog), store.childGroups());
    }
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(!QFile::exists(storeName + ".bak"));
}

void TestProfileFile::notARegularFileAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
#ifndef Q_OS_WIN
    // FIFOs and symlinks are Unix things.
    const QString special = QStringLiteral("это не обычный файл, а канал, сокет или устройство");
    QTest::addRow("FIFO") << "fifo" << special;
    QTest::addRow("symlink to a FIFO") << "link" << special;
#endif
    QTest::addRow("folder") << "folder" << QStringLiteral("это папка, а не файл");
}

// Reading a FIFO would wait for a writer for ever: the start must not hang,
// and the refusal holds for every later write.
void TestProfileFile::notARegularFileAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir dir;
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(storeName));
    } else {
#ifndef Q_OS_WIN
        const QString fifo = dir.file(QStringLiteral("pipe"));
        QVERIFY(makeFifo(fifo));
        if (kind == "fifo")
            QVERIFY(QFile::rename(fifo, storeName));
        else
            QVERIFY(QFile::link(fifo, storeName));
#endif
    }

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Ok);
    {
#ifndef Q_OS_WIN
        FifoWatchdog watchdog(QFileInfo(storeName).canonicalFilePath());
#endif
        ArtNum dialog;
#ifndef Q_OS_WIN
        QVERIFY2(!watchdog.fired(), "the start hung on the profile file");
#endif
        QCOMPARE(listedProfiles(dialog), QStringList());
        saveAs(dialog, QStringLiteral("Tickets"));
#ifndef Q_OS_WIN
        QVERIFY2(!watchdog.fired(), "the save hung on the profile file");
#endif
        QCOMPARE(listedProfiles(dialog), QStringList());
    }
    QCOMPARE(answerer.seen().size(), 2);
    const SeenModal &atStart = answerer.seen().first();
    QCOMPARE(atStart.icon, QMessageBox::Warning);
    QCOMPARE(atStart.title, fileTitle);
    QCOMPARE(atStart.text, "Файл профилей " + absolute(storeName) + " не открыт: " + cause +
                               ".\nПрофили из него не показаны, и сохранить профиль в него "
                               "нельзя.");
    QCOMPARE(answerer.seen().last().text,
             QStringLiteral("Профиль «Tickets» не записан. Файл профилей не был открыт при "
                            "запуске программы."));
    QCOMPARE(QFileInfo(storeName).isDir(), kind == "folder");
    QCOMPARE(QFileInfo(storeName).isSymLink(), kind == "link");
}

void TestProfileFile::replacedAfterStart_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("fifo");
#ifndef Q_OS_WIN
    // FIFOs are a Unix thing.
    QTest::addRow("save over a FIFO") << false << true;
    QTest::addRow("delete over a FIFO") << true << true;
#endif
    QTest::addRow("save over a folder") << false << false;
    QTest::addRow("delete over a folder") << true << false;
}

// The file is looked at again before each write: a FIFO put in its place
// after the start must not hang a save or a delete.
void TestProfileFile::replacedAfterStart()
{
    QFETCH(bool, deleting);
    QFETCH(bool, fifo);
    WorkDir dir;
    writeFile(storeName, "[Keep]\nStartNumber=7\n");
    ModalAnswerer answerer;
    ArtNum dialog;
    QCOMPARE(listedProfiles(dialog), QStringList{"Keep"});
    QVERIFY(QFile::remove(storeName));
#ifndef Q_OS_WIN
    QVERIFY(fifo ? makeFifo(storeName) : QDir().mkdir(storeName));
#else
    Q_UNUSED(fifo)
    QVERIFY(QDir().mkdir(storeName));
#endif

    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbProfile"));
    list->setCurrentIndex(0);
    if (deleting)
        answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    {
#ifndef Q_OS_WIN
        FifoWatchdog watchdog(QFileInfo(storeName).absoluteFilePath());
#endif
        if (deleting)
            clickDelete(dialog);
        else
            saveAs(dialog, QStringLiteral("Keep"));
#ifndef Q_OS_WIN
        QVERIFY2(!watchdog.fired(), "the write hung on the profile file");
#endif
    }
    QCOMPARE(answerer.pendingCount(), 0);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, QStringLiteral("Профиль «Keep» не %1. Файл профилей %2: %3.")
                           .arg(deleting ? "удалён" : "записан", absolute(storeName),
                                fifo ? "это не обычный файл, а канал, сокет или устройство"
                                     : "это папка, а не файл"));
    QCOMPARE(listedProfiles(dialog), QStringList{"Keep"});
}

#ifndef Q_OS_WIN
void TestProfileFile::unreadableAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::addRow("no right to read") << "mode 0200"
                                      << "Permission denied";
    // Opens, as for anyone, but every read fails.
    QTest::addRow("a read that fails") << "link to /proc/self/mem"
                                       << "Input/output error";
}

// A file the program cannot read warns at the start like a damaged one, and
// is never written: a save would replace the profiles it could not read.
void TestProfileFile::unreadableAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir dir;
    const QByteArray profiles = "[Keep]\nStartNumber=7\n";
    if (kind == "mode 0200") {
        writeFile(storeName, profiles);
        QVERIFY(QFile::setPermissions(storeName, QFileDevice::WriteOwner));
        if (QFile(storeName).open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their mode (root)");
    } else {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), storeName));
    }

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        QCOMPARE(listedProfiles(dialog), QStringList());
        saveAs(dialog, QStringLiteral("Tickets"));
    }
    QCOMPARE(answerer.seen().size(), 2);
    const SeenModal &atStart = answerer.seen().first();
    QCOMPARE(atStart.icon, QMessageBox::Warning);
    QCOMPARE(atStart.title, fileTitle);
    QCOMPARE(atStart.text, "Файл профилей " + absolute(storeName) +
                               " не открыт: файл не читается (" + cause +
                               ").\nПрофили из него не показаны, и сохранить профиль в него "
                               "нельзя.");
    QCOMPARE(answerer.seen().last().text,
             QStringLiteral("Профиль «Tickets» не записан. Файл профилей не был открыт при "
                            "запуске программы."));
    if (kind == "mode 0200") {
        QVERIFY(QFile::setPermissions(storeName, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readFile(storeName), profiles);
    }
    QVERIFY(!QFile::exists(storeName + ".bak"));
}
#else
void TestProfileFile::heldOrReadOnlyFileKept_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("held"); // else read-only
    QTest::addColumn<QString>("text");
    const QString held = QStringLiteral("открыт в другой программе — закройте его и повторите.");
    const QString readOnly = QStringLiteral("защищён от записи.");
    QTest::addRow("save, held by another program")
        << false << true << "Профиль «Tickets» не записан. Файл профилей %1 " + held;
    QTest::addRow("delete, held by another program")
        << true << true << "Профиль «Keep» не удалён. Файл профилей %1 " + held;
    QTest::addRow("save, read-only")
        << false << false << "Профиль «Tickets» не записан. Файл профилей %1 " + readOnly;
    QTest::addRow("delete, read-only")
        << true << false << "Профиль «Keep» не удалён. Файл профилей %1 " + readOnly;
}

// profiles.conf open in a text editor, or made read-only, when a profile is
// saved or deleted: the box names the cause, the file and the list stay as
// they were, and the refused change is not written later either, when the
// next save finds the file free again.
void TestProfileFile::heldOrReadOnlyFileKept()
{
    QFETCH(bool, deleting);
    QFETCH(bool, held);
    QFETCH(QString, text);
    WorkDir dir;
    const QByteArray profiles = "[Keep]\nStartNumber=7\n";
    writeFile(storeName, profiles);
    ModalAnswerer answerer;
    ArtNum dialog;
    QCOMPARE(listedProfiles(dialog), QStringList{"Keep"});
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbProfile"));
    list->setCurrentIndex(0);

    std::unique_ptr<OpenElsewhere> editor;
    if (held) {
        editor = std::make_unique<OpenElsewhere>(storeName);
        QVERIFY(editor->isOpen());
    } else {
        QVERIFY(setReadOnly(storeName, true));
    }
    if (deleting)
        answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    if (deleting)
        clickDelete(dialog);
    else
        saveAs(dialog, QStringLiteral("Tickets"));
    QCOMPARE(answerer.pendingCount(), 0);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, deleting ? QStringLiteral("Удаление профиля...")
                                 : QStringLiteral("Сохранение профиля..."));
    QCOMPARE(box.text, text.arg(absolute(storeName)));
    QCOMPARE(listedProfiles(dialog), QStringList{"Keep"});

    editor.reset();
    QVERIFY(setReadOnly(storeName, false));
    QCOMPARE(readFile(storeName), profiles);
    saveAs(dialog, QStringLiteral("Later"));
    QCOMPARE(answerer.seen().size(), deleting ? 2 : 1);
    QCOMPARE(QSettings(storeName, QSettings::IniFormat).childGroups(),
             (QStringList{"Keep", "Later"}));
}
#endif

void TestProfileFile::readOnlyWorkingFolder_data()
{
    QTest::addColumn<bool>("earlierFiles");
    // The files are found read-only before anything is written; else the
    // writes fail in the folder.
    QTest::addColumn<bool>("filesReadOnly");
    QTest::addRow("no files yet") << false << false;
#ifdef Q_OS_WIN
    // Windows tells a file on a read-only disk from a writable one only by
    // the failed write.
    QTest::addRow("earlier files") << true << false;
#else
    QTest::addRow("earlier files") << true << true;
#endif
}

// Started in a folder nobody may write (the program's own folder under
// Program Files, a share mounted read-only): a profile cannot be saved nor
// print.pdf written, and each says so; the earlier files stay as they were.
void TestProfileFile::readOnlyWorkingFolder()
{
    QFETCH(bool, earlierFiles);
    QFETCH(bool, filesReadOnly);
    ReadOnlyFolder folder;
#ifdef Q_OS_WIN
    QVERIFY2(folder.isReadOnly(), qPrintable(folder.whyNot()));
#else
    if (!folder.isReadOnly())
        QSKIP(qPrintable("no folder can be made read-only here (" + folder.whyNot() + ")"));
#endif
    const QByteArray profiles = "[Keep]\nStartNumber=7\n";
    const QByteArray earlierJob = "%PDF-1.4 the earlier job";
    const QDir files(folder.writablePath());
    if (earlierFiles) {
        writeFile(files.filePath(storeName), profiles);
        writeFile(files.filePath(QStringLiteral("print.pdf")), earlierJob);
    }
    const QStringList before = files.entryList(QDir::Files | QDir::System | QDir::Hidden);

    WorkingFolder here(folder.path());
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        QCOMPARE(listedProfiles(dialog), earlierFiles ? QStringList{"Keep"} : QStringList());
        saveAs(dialog, QStringLiteral("Tickets"));
        QVERIFY(fillSmallJob(dialog, {1, 1, 1}));
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
    }
    QCOMPARE(answerer.seen().size(), 3);
    const SeenModal &printed = answerer.seen().last();
    QCOMPARE(printed.icon, QMessageBox::Critical);
    // The journal is asked first, before print.pdf is opened: it could not
    // record the job either.
    const QString journal = QDir(folder.path()).filePath(QStringLiteral("journal.csv"));
    QVERIFY2(printed.text.startsWith("Журнал нумерации «" + QDir::toNativeSeparators(journal) +
                                     "» не записывается: ") &&
                 printed.text.endsWith(QStringLiteral("поэтому ничего не напечатано.")),
             qPrintable(printed.text));
    const SeenModal &saved = answerer.seen().first();
    QCOMPARE(saved.icon, QMessageBox::Warning);
    QCOMPARE(saved.title, QStringLiteral("Сохранение профиля..."));
    QCOMPARE(saved.text,
             filesReadOnly
                 ? "Профиль «Tickets» не записан. Файл профилей " + absolute(storeName) +
                       " защищён от записи."
                 : "Профиль «Tickets» не записан в файл " + absolute(storeName) +
                       ".\nПроверьте, что файл и его папка доступны для записи и на диске есть "
                       "свободное место.");
    QCOMPARE(files.entryList(QDir::Files | QDir::System | QDir::Hidden), before);
    if (earlierFiles) {
        QCOMPARE(readFile(files.filePath(storeName)), profiles);
        QCOMPARE(readFile(files.filePath(QStringLiteral("print.pdf"))), earlierJob);
    }
}

void TestProfileFile::printPdfIsTheProfileFile_data()
{
    QTest::addColumn<QString>("kind");
#ifndef Q_OS_WIN
    // Windows makes a shortcut of a link, not a symlink.
    QTest::addRow("symlink") << "symlink";
    QTest::addRow("symlink through another folder") << "folder link";
#endif
    QTest::addRow("hard link") << "hard link";
}

// print.pdf that leads to profiles.conf, under whatever name, is refused
// before anything is opened: the job would replace every profile.
void TestProfileFile::printPdfIsTheProfileFile()
{
    QFETCH(QString, kind);
    WorkDir dir;
    const QByteArray profiles = "[Keep]\nStartNumber=7\n";
    writeFile(storeName, profiles);
    if (kind == "symlink") {
        QVERIFY(QFile::link(storeName, QStringLiteral("print.pdf")));
    } else if (kind == "hard link") {
#ifdef Q_OS_WIN
        QVERIFY(CreateHardLinkW(L"print.pdf", L"profiles.conf", nullptr));
#else
        QCOMPARE(::link("profiles.conf", "print.pdf"), 0);
#endif
    } else {
        QVERIFY(QDir().mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(dir.path(), QStringLiteral("sub/up")));
        QVERIFY(QFile::link(QStringLiteral("sub/up/") + storeName, QStringLiteral("print.pdf")));
    }

    ModalAnswerer answerer;
    ArtNum dialog;
    QVERIFY(fillSmallJob(dialog, {2, 2, 2}));
    answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnPrint")), Qt::LeftButton);

    QCOMPARE(answerer.seen().size(), 2);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "Не удалось записать файл «print.pdf»: это файл профилей " +
                           absolute(storeName) + ". Ничего не напечатано.");
    QCOMPARE(readFile(storeName), profiles);
    // The journal records the refused job.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::System),
             (QStringList{"journal.csv", "print.pdf", "profiles.conf"}));
}

QTEST_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
