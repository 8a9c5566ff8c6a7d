// The folder the program keeps its files in: the installer's setting beside
// the program sends it to «Документы/Листомер»; without one it stays put.
#include "workfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestWorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folderFromSetting_data();
    void folderFromSetting();
    void enterCreatesTheFolderAtFirstStart();
    void enterRefusesAFileInItsPlace();

private:
    void writeSetting(const QByteArray &content);

    // Held by pointer so that each test and each data row gets a new, empty directory.
    std::unique_ptr<QTemporaryDir> root;
    QString startFolder;
    QString programFolder;
    QString documents;
};

void TestWorkFolder::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // Remembered because enter() changes the current folder of the whole process, which would
    // carry over into the next test.
    startFolder = QDir::currentPath();
    programFolder = root->filePath(QStringLiteral("program"));
    documents = root->filePath(QString::fromUtf8("Документы"));
    // Only the program folder is made; the documents folder stays missing, so enter() has to
    // create both levels of its path.
    QVERIFY(QDir().mkpath(programFolder));
}

void TestWorkFolder::cleanup()
{
    // Step out before deleting: Windows does not remove a directory that is some process's current
    // one.
    QDir::setCurrent(startFolder);
    root.reset();
}

void TestWorkFolder::writeSetting(const QByteArray &content)
{
    QFile file(QDir(programFolder).filePath(workfolder::settingFileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and its content written out, when it goes out of scope here, before
    // fromSetting reads it.
    file.write(content);
}

// The file as the installer writes it (CRLF), and what must leave the
// program where it was started: no file (the portable zip), other values.
void TestWorkFolder::folderFromSetting_data()
{
    QTest::addColumn<bool>("hasSetting");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("inDocuments");
    QTest::addRow("installed") << true << QByteArray("[Folders]\r\nWork=Documents\r\n") << true;
    QTest::addRow("no setting (the zip)") << false << QByteArray() << false;
    QTest::addRow("empty setting") << true << QByteArray() << false;
    QTest::addRow("unknown value") << true << QByteArray("[Folders]\r\nWork=Desktop\r\n") << false;
    // The right key and value under another section must not count.
    QTest::addRow("other section")
        << true << QByteArray("[General]\r\nWork=Documents\r\n") << false;
}

void TestWorkFolder::folderFromSetting()
{
    QFETCH(bool, hasSetting);
    QFETCH(QByteArray, setting);
    QFETCH(bool, inDocuments);
    if (hasSetting)
        writeSetting(setting);
    const QString expected =
        inDocuments ? QDir(documents).filePath(QString::fromUtf8("Листомер")) : QString();
    QCOMPARE(workfolder::fromSetting(programFolder, documents), expected);
}

void TestWorkFolder::enterCreatesTheFolderAtFirstStart()
{
    const QString folder = QDir(documents).filePath(QString::fromUtf8("Листомер"));
    QString cause;
    // The first pass finds no folder, the second finds the one just made; both must succeed.
    for (int start = 1; start <= 2; ++start) {
        QVERIFY2(workfolder::enter(folder, &cause), qPrintable(cause));
        QVERIFY(QFileInfo(folder).isDir());
        // Canonical paths resolve links, as the temporary directory may be reached through one.
        // They are empty for a missing path, so isDir() is checked before.
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(folder).canonicalFilePath());
        // Back to the start, so that the second pass has to change the folder again.
        QDir::setCurrent(startFolder);
    }
}

void TestWorkFolder::enterRefusesAFileInItsPlace()
{
    const QString folder = root->filePath(QString::fromUtf8("Листомер"));
    // An ordinary file takes the name, so no directory can be made there. The call has to report a
    // cause and leave the current folder unchanged.
    QFile file(folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString cause;
    QVERIFY(!workfolder::enter(folder, &cause));
    QVERIFY(!cause.isEmpty());
    QCOMPARE(QDir::currentPath(), startFolder);
}

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_workfolder.moc"
