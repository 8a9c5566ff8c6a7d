// The program as a whole: its event loop ends when the dialog is closed, and
// the real executable ignores arguments it does not know.

#include <QtTest>
#include <QtWidgets>

#include "artnum.h"
#include "workdir.h"

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void exitButtonEndsEventLoopWithZero();
    void unknownArgumentsAreIgnored_data();
    void unknownArgumentsAreIgnored();
};

void TestApp::exitButtonEndsEventLoopWithZero()
{
    WorkDir workDir;
    QVERIFY2(QApplication::quitOnLastWindowClosed(),
             "the program relies on quitting when its last window closes");

    // Built as the entry point builds it: on the heap, never deleted by the program.
    QPointer<ArtNum> dialog = new ArtNum;
    dialog->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->show();
    auto *exitButton = dialog->findChild<QPushButton *>("btnClose");
    QVERIFY(exitButton);

    QTimer::singleShot(100, exitButton,
                       [exitButton] { QTest::mouseClick(exitButton, Qt::LeftButton); });
    // A loop that never ended would hold the test until CTest's time limit.
    const int exitCode = QApplication::exec();

    QCOMPARE(exitCode, 0);
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    delete dialog;
}

void TestApp::unknownArgumentsAreIgnored_data()
{
    QTest::addColumn<QString>("argument");

    QTest::addRow("unknown option") << "--no-such-option";
    QTest::addRow("help") << "--help";
    QTest::addRow("file name") << "print.pdf";
}

void TestApp::unknownArgumentsAreIgnored()
{
    QFETCH(QString, argument);

    const QString program = QStringLiteral(ARTNUM_BINARY_DIR "/artnum" ARTNUM_EXE_SUFFIX);
    QVERIFY2(QFileInfo::exists(program), "the artnum program has not been built");

    WorkDir workDir;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {argument});
    QVERIFY2(process.waitForStarted(-1), qPrintable(process.errorString()));

    const bool finished = process.waitForFinished(1500);
    QVERIFY2(
        !finished,
        qPrintable(QStringLiteral("the program ended with exit code %1").arg(process.exitCode())));
    QCOMPARE(process.state(), QProcess::Running);

    process.kill();
    QVERIFY(process.waitForFinished(-1));
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
