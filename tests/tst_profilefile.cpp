#include "artnum.h"
#include "fifowatchdog.h"
#include "modalanswerer.h"
#include "profilefile.h"
#include "workdir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

// profiles.conf as a file: damaged, replaced by something that is not a
// file, or kept beside a damaged original.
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

QString absolute(const QString &name)
{
    return QFileInfo(name).absoluteFilePath();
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

bool makeFifo(const QString &name)
{
    return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
}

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
};

void TestProfileFile::damagedFileKeptWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("listed"); // what the store can read
    QTest::addColumn<QStringList>("unread"); // named in the warning

    const QByteArray tail = "[Keep]\nStartNumber=7\n[Other]\nStartNumber=8\n";
    QTest::addRow("unbalanced quote")
        << "[A]\nStartNumber=5\"\n" + tail << QStringList{"A"} << QStringList{"Keep", "Other"};
    QTest::addRow("binary block") << QByteArray("[A]\nStartNumber=5\n") +
                                         QByteArray("\x01\xff\"\x0b\x1b[\x80\n", 8) + tail
                                  << QStringList{"A"} << QStringList{"Keep", "Other"};
    QTest::addRow("truncated header")
        << QByteArray("[A]\nStartNumber=5\n[Keep]\nStartNumber=7\n[Oth") << QStringList{"A", "Keep"}
        << QStringList();
    QTest::addRow("NUL before a section")
        << QByteArray("[A]\nStartNumber=5\n") + QByteArray(1, '\0') + tail
        << QStringList{"A", "Other"} << QStringList{"Keep"};
}

// The warning comes once, at the start, and names the file and the copy; the
// copy holds every byte of the original, and what the store could read
// survives the next save in profiles.conf itself.
void TestProfileFile::damagedFileKeptWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unread);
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
    expected += "\nИсходный файл целиком сохранён в " + absolute(storeName + ".bak") +
                "; при сохранении и удалении профилей файл профилей будет записан заново без "
                "того, что не удалось прочитать.";
    QCOMPARE(box.text, expected);

    QCOMPARE(readFile(storeName + ".bak"), file);
    QSettings rewritten(storeName, QSettings::IniFormat);
    QStringList kept = listed + QStringList{"New"};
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
    QTest::addRow("nested and spaced")
        << QByteArray("[A\\B]\nq=1\n[ Spaced ]\nr=2\n[/Lead]\ns=3\n");
    QTest::addRow("empty section, comments, CRLF")
        << QByteArray("; note\r\n[Empty]\r\n; only a comment\r\n[Full]\r\nk=\"a;b\"\r\n");
    QTest::addRow("keys before any section") << QByteArray("top=1\n[A]\nx=1\n");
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
    const QString special = QStringLiteral("это не обычный файл, а канал, сокет или устройство");
    QTest::addRow("FIFO") << "fifo" << special;
    QTest::addRow("symlink to a FIFO") << "link" << special;
    QTest::addRow("folder") << "folder" << QStringLiteral("это папка, а не файл");
}

// Reading a FIFO would wait for a writer for ever: the start must not hang,
// and the refusal holds for every later write.
void TestProfileFile::notARegularFileAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    WorkDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe"));
    QVERIFY(makeFifo(fifo));
    if (kind == "fifo")
        QVERIFY(QFile::rename(fifo, storeName));
    else if (kind == "link")
        QVERIFY(QFile::link(fifo, storeName));
    else
        QVERIFY(QDir().mkdir(storeName));
    const QString watched = QFileInfo(storeName).canonicalFilePath();

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Ok);
    {
        FifoWatchdog watchdog(watched);
        ArtNum dialog;
        QVERIFY2(!watchdog.fired(), "the start hung on the profile file");
        QCOMPARE(listedProfiles(dialog), QStringList());
        saveAs(dialog, QStringLiteral("Tickets"));
        QVERIFY2(!watchdog.fired(), "the save hung on the profile file");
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
    QTest::addRow("save over a FIFO") << false << true;
    QTest::addRow("delete over a FIFO") << true << true;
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
    QVERIFY(fifo ? makeFifo(storeName) : QDir().mkdir(storeName));

    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbProfile"));
    list->setCurrentIndex(0);
    if (deleting)
        answerer.thenPress(QMessageBox::Yes);
    answerer.thenPress(QMessageBox::Ok);
    {
        FifoWatchdog watchdog(absolute(storeName));
        if (deleting)
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnDeleteProfile")),
                              Qt::LeftButton);
        else
            saveAs(dialog, QStringLiteral("Keep"));
        QVERIFY2(!watchdog.fired(), "the write hung on the profile file");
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

QTEST_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
