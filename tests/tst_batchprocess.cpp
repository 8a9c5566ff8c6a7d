// artnum-batch under what the system does to a process: an inherited
// platform variable, signals (caught, ignored, inside one huge sheet), files
// and folders that belong to other users, and fonts made to hold it up.

#include "consolerun.h"
#include "fontsetup.h"
#include "pdfreader.h"
#include "profileformat.h"
#include "profilejob.h"
#include "workdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#ifndef Q_OS_WIN
#include "heldprocess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX);

// A 3 × 3 grid of 3 cm objects, one copy each; `across` × `down` objects of
// size 0 instead make one sheet that takes many seconds to draw.
ProfileSettings profile(int across = 3, int down = 3)
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.digits = 7;
    s.sheets = 1;
    s.sizeX = across > 3 ? 0 : 3;
    s.sizeY = down > 3 ? 0 : 3;
    s.coefficientX = 40;
    s.coefficientY = 40;
    s.across = across;
    s.down = down;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontIndex = int(proportionalFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
    s.fontSize = 12;
    s.color = Qt::black;
    s.positions[0] = {true, 0.0, s.sizeY > 0 ? 1.0 : 0.0, 0};
    s.order = 0; // as the dialog saves it
    return s;
}

void writeProfiles()
{
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    profileformat::write(store, QStringLiteral("Small"), profile());
    // 3.6 million copies on one spot: just below what one page holds.
    profileformat::write(store, QStringLiteral("Huge"), profile(1800, 2000));
}

// Without a display and without a platform of its own, unless the row says.
QProcessEnvironment consoleEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QStringList stderrLines(QProcess &process)
{
    return consolerun::text(process.readAllStandardError())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads stderr until `text` shows, or the run has ended without it; `seen`
// is the text of all that was read.
bool waitForText(QProcess &process, const QString &text, QString &seen)
{
    process.setReadChannel(QProcess::StandardError);
    QByteArray bytes;
    while (!(seen = consolerun::text(bytes)).contains(text) &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(-1);
        bytes += process.readAllStandardError();
    }
    return seen.contains(text);
}

// Waits until the run has made its temporary file beside `target`, which it
// does after it has begun to catch stop signals and just before it draws the
// first sheet. False when the run ended first.
bool waitForTemporaryFile(QProcess &process, const QString &target)
{
    const QFileInfo info(target);
    const QStringList temporary{info.fileName() + QStringLiteral(".*")};
    while (QDir(info.absolutePath()).entryList(temporary, QDir::Files).isEmpty()) {
        if (process.state() == QProcess::NotRunning || process.waitForFinished(10))
            return false;
    }
    return true;
}

#ifndef Q_OS_WIN
// The Small and Huge profiles in `family`.
void writeProfilesInFont(const QString &family)
{
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    ProfileSettings small = profile();
    small.fontFamily = family;
    profileformat::write(store, QStringLiteral("Small"), small);
    ProfileSettings huge = profile(1800, 2000);
    huge.fontFamily = family;
    profileformat::write(store, QStringLiteral("Huge"), huge);
}

// Each word of the page with its place, in the order the page holds them.
QStringList placedWords(const QString &path)
{
    const QList<pdf::Page> pages = pdf::readPages(path);
    QStringList words;
    for (const pdf::Page &page : pages)
        for (const pdf::Word &word : page.words)
            words << QStringLiteral("%1 at %2,%3")
                         .arg(word.text)
                         .arg(word.box.x(), 0, 'f', 1)
                         .arg(word.box.y(), 0, 'f', 1);
    return words;
}

QStringList wordTexts(const QString &path)
{
    QStringList texts;
    for (const QString &word : placedWords(path))
        texts << word.section(QLatin1String(" at "), 0, 0);
    return texts;
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

uid_t uidOf(const char *user)
{
    const passwd *entry = getpwnam(user);
    return entry ? entry->pw_uid : uid_t(-1);
}

gid_t gidOf(const char *group)
{
    const struct group *entry = getgrnam(group);
    return entry ? entry->gr_gid : gid_t(-1);
}
#endif

} // namespace

class TestBatchProcess : public QObject
{
    Q_OBJECT

private slots:
    void anyInheritedPlatform_data();
    void anyInheritedPlatform();
#ifndef Q_OS_WIN // nothing sends these POSIX signals to a program on Windows
    void moreStopSignals_data();
    void moreStopSignals();
#endif
    void stopInsideOneHugeSheet_data();
    void stopInsideOneHugeSheet();
    void ignoredSignalStaysIgnored_data();
    void ignoredSignalStaysIgnored();
#ifndef Q_OS_WIN // other users, permission bits and setpriv are Unix's
    void replacingOthersFiles_data();
    void replacingOthersFiles();
#endif
    void longestFileName();
#ifndef Q_OS_WIN // fontconfig set-ups (FONTCONFIG_FILE) and SIGTERM are Linux matters
    void initTestCase();
    void hostileFontsPrintAsDrawTextDraws_data();
    void hostileFontsPrintAsDrawTextDraws();
    void stopWithAHostileFont();

private:
    // The hostile fonts, and the set-up that shows them with DejaVu Sans.
    QProcessEnvironment hostileFontSetup();
    QTemporaryDir hostileFonts;
#endif
};

#ifndef Q_OS_WIN
void TestBatchProcess::initTestCase()
{
    QVERIFY(hostileFonts.isValid());
    const QString failure = makeHostileFonts(hostileFonts.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QProcessEnvironment TestBatchProcess::hostileFontSetup()
{
    QProcessEnvironment environment = consoleEnvironment();
    environment.insert(fontSetup(QStringLiteral("fonts.conf"),
                                 {hostileFonts.path(), QFileInfo(DEJAVU_SANS_FILE).path()}));
    return environment;
}
#endif

void TestBatchProcess::anyInheritedPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addRow("xcb, no display") << "xcb" << QString();
    QTest::addRow("xcb, a display that is not there") << "xcb"
                                                      << ":97";
    QTest::addRow("wayland, no compositor") << "wayland" << QString();
    QTest::addRow("a platform that does not exist") << "nosuchplatform" << QString();
}

// A cron job inherits whatever the desktop session had.
void TestBatchProcess::anyInheritedPlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    WorkDir dir;
    writeProfiles();
    QProcessEnvironment environment = consoleEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.start(batchProgram, {"--profile", "Small", "--pdf", "out.pdf"});
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    QCOMPARE(pdf::pageCount(dir.file("out.pdf")), 1);
}

#ifndef Q_OS_WIN
void TestBatchProcess::moreStopSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGHUP, the terminal closed") << int(SIGHUP);
    QTest::addRow("SIGQUIT") << int(SIGQUIT);
    QTest::addRow("SIGUSR1") << int(SIGUSR1);
    QTest::addRow("SIGALRM") << int(SIGALRM);
}

// As SIGTERM: the sheets done make a complete file, the temporary file is
// gone, and the exit code tells the signal.
void TestBatchProcess::moreStopSignals()
{
    QFETCH(int, signal);
    WorkDir dir;
    writeProfiles();
    QProcess batch;
    batch.setProcessEnvironment(consoleEnvironment());
    batch.start(batchProgram, {"--profile", "Small", "--sheets", "9999", "--pdf", "out.pdf"});
    QString seen;
    QVERIFY2(waitForText(batch, QString::fromUtf8("Лист 3 из"), seen), qPrintable(seen));
    QCOMPARE(::kill(pid_t(batch.processId()), signal), 0);
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), 128 + signal);
    const int pages = pdf::pageCount(dir.file("out.pdf"));
    QVERIFY2(pages >= 3 && pages < 9999, qPrintable(QString::number(pages)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"journal.csv", "out.pdf", "profiles.conf"}));
}
#endif

void TestBatchProcess::stopInsideOneHugeSheet_data()
{
    QTest::addColumn<int>("signal");
    // On Windows: Ctrl+C, which the program sees as SIGINT.
    QTest::addRow("SIGINT") << int(SIGINT);
#ifndef Q_OS_WIN // nothing sends SIGTERM to a program on Windows
    QTest::addRow("SIGTERM") << int(SIGTERM);
#endif
}

// One sheet takes many seconds. Stopped while it is drawn: no whole sheet
// is done, so nothing is written and the earlier file stays as it was. (Had
// the run finished the sheet first, the file would hold it.)
void TestBatchProcess::stopInsideOneHugeSheet()
{
    QFETCH(int, signal);
    WorkDir dir;
    writeProfiles();
    writeFile(dir.file("out.pdf"), "the previous job");
    QProcess batch;
    batch.setProcessEnvironment(consoleEnvironment());
    consolerun::ownConsole(batch);
    batch.start(batchProgram, {"--profile", "Huge", "--sheets", "2", "--pdf", "out.pdf"});
    QVERIFY(waitForTemporaryFile(batch, dir.file("out.pdf")));
    QVERIFY(consolerun::askToStop(batch, signal));
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), 128 + signal);
    QCOMPARE(stderrLines(batch),
             QStringList{consolerun::shown("artnum-batch: остановлено сигналом на листе 1 из 2; "
                                           "ничего не отправлено в файл «out.pdf».")});
    QCOMPARE(checksum(dir.file("out.pdf")),
             QCryptographicHash::hash("the previous job", QCryptographicHash::Sha256).toHex());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"journal.csv", "out.pdf", "profiles.conf"}));
}

void TestBatchProcess::ignoredSignalStaysIgnored_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("shell"); // how the caller came to ignore it
#ifdef Q_OS_WIN
    QTest::addRow("Ctrl+C of a program started in a process group of its own")
        << int(SIGINT) << QString();
#else
    QTest::addRow("SIGINT of a job started with &") << int(SIGINT) << "trap '' INT";
    QTest::addRow("SIGHUP under nohup") << int(SIGHUP) << "trap '' HUP";
#endif
}

// The run goes on to the end, as the caller asked.
void TestBatchProcess::ignoredSignalStaysIgnored()
{
    QFETCH(int, signal);
    QFETCH(QString, shell);
    WorkDir dir;
    writeProfiles();
    QProcess batch;
    batch.setProcessEnvironment(consoleEnvironment());
#ifdef Q_OS_WIN
    // Nothing holds the run while the Ctrl+C is on its way: a long job keeps
    // it running until the press arrives.
    const int sheets = 2000;
#else
    // The run is held while the signal is sent; the job need only outlast
    // the few sheets the run draws before it is held.
    const int sheets = 300;
#endif
    const QString sheetCount = QString::number(sheets);
    const QStringList arguments{"--profile", "Small", "--sheets", sheetCount, "--pdf", "out.pdf"};
#ifdef Q_OS_WIN
    Q_UNUSED(shell);
    consolerun::ownConsole(batch, true);
    batch.start(batchProgram, arguments);
#else
    batch.start(QStringLiteral("/bin/sh"),
                QStringList{"-c", shell + QStringLiteral("; exec \"$0\" \"$@\""), batchProgram} +
                    arguments);
#endif
    QString seen;
    QVERIFY2(waitForText(batch, QString::fromUtf8("Лист 3 из"), seen), qPrintable(seen));
#ifdef Q_OS_WIN
    QVERIFY(consolerun::askToStop(batch, signal));
#else
    {
        // Held, the run cannot end before the signal reaches it. Had it
        // caught the signal, the signal would stop it once it is let go.
        const HeldProcess held(batch.processId());
        QVERIFY2(held.isHeld(), qPrintable("the run is in state " + held.state()));
        QVERIFY(consolerun::askToStop(batch, signal));
    }
#endif
    QVERIFY(batch.waitForFinished(-1));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), 0);
    QCOMPARE(pdf::pageCount(dir.file("out.pdf")), sheets);
}

#ifndef Q_OS_WIN
void TestBatchProcess::replacingOthersFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("refusal"); // empty: the job is written
    QTest::addColumn<bool>("sameInode");  // written in place rather than replaced

    QTest::addRow("writable file in a folder the user may not write")
        << "locked folder"
        << "sub/keep.pdf" << true << QString() << true;
    QTest::addRow("someone else's writable file in a sticky folder")
        << "sticky folder"
        << "sub/keep.pdf" << true << QString() << true;
    QTest::addRow("new file in a folder the user may not write")
        << "locked folder"
        << "sub/new.pdf" << true
        << "Не удалось записать файл «sub/new.pdf»: нет права записи в папку «sub». Ничего не "
           "напечатано."
        << false;
    QTest::addRow("a file of another user") << "nobody's file"
                                            << "sub/keep.pdf" << false << QString() << false;
}

// As root the test makes the files and folders; the run is then made as
// `nobody` where the row says so.
void TestBatchProcess::replacingOthersFiles()
{
    QFETCH(QString, setup);
    QFETCH(QString, output);
    QFETCH(bool, asNobody);
    QFETCH(QString, refusal);
    QFETCH(bool, sameInode);
    if (::geteuid() != 0)
        QSKIP("making files of other users and acting as one needs root");
    const uid_t nobody = uidOf("nobody");
    const gid_t nogroup = gidOf("nogroup");
    QVERIFY(nobody != uid_t(-1) && nogroup != gid_t(-1));

    WorkDir dir;
    writeProfiles();
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString earlier = dir.file("sub/keep.pdf");
    writeFile(earlier, "the previous job");
    const QByteArray sub = QFile::encodeName(dir.file("sub"));
    const QByteArray keep = QFile::encodeName(earlier);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.file("profiles.conf")).constData(), 0644), 0);
    // The journal beside the profiles is one the user may write.
    writeFile(dir.file("journal.csv"), QByteArray());
    QCOMPARE(::chmod(QFile::encodeName(dir.file("journal.csv")).constData(), 0666), 0);
    if (setup == "locked folder") {
        QCOMPARE(::chmod(sub.constData(), 0755), 0);
        QCOMPARE(::chmod(keep.constData(), 0666), 0);
    } else if (setup == "sticky folder") {
        QCOMPARE(::chmod(sub.constData(), 01777), 0);
        QCOMPARE(::chmod(keep.constData(), 0666), 0);
    } else if (setup == "nobody's file") {
        QCOMPARE(::chown(keep.constData(), nobody, nogroup), 0);
        QCOMPARE(::chmod(keep.constData(), 0640), 0);
    }
    const struct stat before = statOf(earlier);

    QProcess batch;
    batch.setProcessEnvironment(consoleEnvironment());
    QStringList command{batchProgram, "--profile", "Small", "--pdf", output};
    if (asNobody)
        command =
            QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + command;
    batch.start(asNobody ? QStringLiteral("setpriv") : command.takeFirst(), command);
    QVERIFY(batch.waitForFinished(-1));
    const QStringList lines = stderrLines(batch);

    if (!refusal.isEmpty()) {
        QCOMPARE(batch.exitCode(), 2);
        QCOMPARE(lines, QStringList{"artnum-batch: " + refusal}); // before any sheet
        QCOMPARE(QDir(dir.file("sub")).entryList(QDir::Files), QStringList{"keep.pdf"});
        return;
    }
    QVERIFY2(batch.exitCode() == 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(pdf::pageCount(dir.file(output)), 1);
    if (output != "sub/keep.pdf")
        return;
    QCOMPARE(QDir(dir.file("sub")).entryList(QDir::Files), QStringList{"keep.pdf"});
    const struct stat after = statOf(earlier);
    QCOMPARE(after.st_ino == before.st_ino, sameInode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
}
#endif

// The longest name a file may have in a folder, 255 bytes on Unix and 255
// characters on Windows: the run writes it, whatever name its temporary file
// has on the way.
#ifndef Q_OS_WIN
void TestBatchProcess::hostileFontsPrintAsDrawTextDraws_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("words"); // none: those of DejaVu Sans, in its places
    QTest::addRow("a chain of substitutions that no feature lists")
        << "Artnum Hostile Chain" << QStringList();
    // Applied once, the chain draws each digit as the glyph before it.
    QTest::addRow("the chain in calt")
        << "Artnum Hostile Chain Calt" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::addRow("4 million subtables that no feature lists")
        << "Artnum Hostile Wide" << QStringList();
    QTest::addRow("4 million subtables in calt") << "Artnum Hostile Wide Calt" << QStringList();
    QTest::addRow("an extension lookup that calls itself and the chain")
        << "Artnum Hostile Cycle" << QStringList();
}

// A font's tables are outside input: however they are made, a job in that font
// prints in about the time of any other, and as drawText draws the numbers.
void TestBatchProcess::hostileFontsPrintAsDrawTextDraws()
{
    QFETCH(QString, family);
    QFETCH(QStringList, words);
    WorkDir dir;
    const QProcessEnvironment environment = hostileFontSetup();
    const QStringList job = {"--profile", "Small", "--sheets", "1", "--pdf"};

    writeProfilesInFont(QStringLiteral("DejaVu Sans"));
    QProcess plain;
    plain.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    plain.start(batchProgram, job + QStringList{"plain.pdf"});
    QVERIFY(plain.waitForFinished(-1));
    QCOMPARE(plain.exitCode(), 0);
    const qint64 plainMs = clock.elapsed();

    writeProfilesInFont(family);
    QProcess hostile;
    hostile.setProcessEnvironment(environment);
    // The same numbers again, on purpose.
    hostile.start(batchProgram, job + QStringList{"hostile.pdf", "--allow-repeat"});
    // Generous: the plain font takes a tenth of a second on an idle machine.
    // The bound grows with the plain font's time on a busy machine or in a
    // sanitizer build.
    const int bound = int(qMax<qint64>(10000, 20 * plainMs));
    QVERIFY2(hostile.waitForFinished(bound), "the font holds the job up");
    QCOMPARE(hostile.exitStatus(), QProcess::NormalExit);
    QVERIFY2(hostile.exitCode() == 0, hostile.readAllStandardError().constData());
    if (words.isEmpty())
        QCOMPARE(placedWords("hostile.pdf"), placedWords("plain.pdf"));
    else
        QCOMPARE(wordTexts("hostile.pdf"), words);
}

// SIGTERM once a job in a font whose tables take long to read has begun
// ends the job within seconds, about as soon as in a plain font, as a stop
// inside a sheet does: nothing is written. Not stopped, the job runs for tens
// of seconds.
void TestBatchProcess::stopWithAHostileFont()
{
    WorkDir dir;
    // Two Huge sheets into `output` in `family`, sent SIGTERM once the run
    // has begun to draw.
    const auto startThenStop = [&](QProcess &batch, const QString &family, const QString &output) {
        writeProfilesInFont(family);
        batch.setProcessEnvironment(hostileFontSetup());
        batch.start(batchProgram, {"--profile", "Huge", "--sheets", "2", "--pdf", output});
        return waitForTemporaryFile(batch, dir.file(output)) &&
               ::kill(pid_t(batch.processId()), SIGTERM) == 0;
    };
    QProcess plain;
    QVERIFY(startThenStop(plain, QStringLiteral("DejaVu Sans"), QStringLiteral("plain.pdf")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(plain.waitForFinished(-1));
    const qint64 plainStopMs = clock.elapsed();
    QCOMPARE(plain.exitCode(), 128 + SIGTERM);

    QProcess batch;
    QVERIFY(startThenStop(batch, QStringLiteral("Artnum Hostile Wide Calt"),
                          QStringLiteral("out.pdf")));
    // Half a second in a plain font on an idle machine; the bound grows with
    // it on a busy machine or in a sanitizer build.
    const int bound = int(qMax<qint64>(10000, 10 * plainStopMs));
    QVERIFY2(batch.waitForFinished(bound), "SIGTERM not honoured");
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), 128 + SIGTERM);
    QCOMPARE(stderrLines(batch),
             QStringList{consolerun::shown("artnum-batch: остановлено сигналом на листе 1 из 2; "
                                           "ничего не отправлено в файл «out.pdf».")});
    QVERIFY(!QFile::exists(dir.file("out.pdf")));
}
#endif

void TestBatchProcess::longestFileName()
{
    WorkDir dir;
    writeProfiles();
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".pdf");
    QProcess batch;
    batch.setProcessEnvironment(consoleEnvironment());
    batch.start(batchProgram, {"--profile", "Small", "--pdf", name});
    QVERIFY(batch.waitForFinished(-1));
    QVERIFY2(batch.exitCode() == 0, qPrintable(stderrLines(batch).join(QLatin1Char('\n'))));
    QCOMPARE(pdf::pageCount(dir.file(name)), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"journal.csv", name, "profiles.conf"}));
}

QTEST_MAIN(TestBatchProcess)
#include "tst_batchprocess.moc"
