// The Debian package as `cpack -G DEB` builds it from this build folder:
// its name, what it installs, what it depends on, a desktop entry that the
// desktop accepts and that points at the installed program and icon, and no
// error from lintian.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Builds the Debian package once and then examines the result with the system's own tools. Every
// external program goes through one helper, which reduces its outcome to an exit code and a merged
// text that failure messages can quote. The setup step leaves three things for the tests to share:
// the package file, the list of paths in it and an unpacked copy. The tests only read these, so
// they do not depend on each other's order, but all depend on the setup having succeeded.
struct Run
{
    int exitCode = -1;
    QString output; // standard output and error together
};

// Waits without a time limit. A program that cannot be started and one that crashes both give -1,
// so callers need only look at the exit code.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(-1)) {
        result.output = program + QStringLiteral(" did not run: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// ARTNUM_VERSION must be a string literal, as it is joined to its neighbours at compile time.
// Setup fails if cpack names the package differently.
const QString packageName = QStringLiteral("artnum_" ARTNUM_VERSION "_amd64.deb");

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installs_data();
    void installs();
    void dependsOnLinkedLibrariesAndFont();
    void desktopEntryValidAndPointsAtPackage();
    void lintianFindsNoError();

private:
    QString packagedFile(const QString &path) const { return unpacked.filePath(path); }

    // Holds the built package, so it has to live as long as the tests; the directory is deleted
    // with this object.
    QTemporaryDir output;
    QTemporaryDir unpacked;
    QString package;
    // Paths as in the archive but without the leading "./", for example usr/bin/artnum.
    QStringList listing;
};

// Qt Test calls this before the other slots and skips them if a check here fails.
void TestPackage::initTestCase()
{
    QVERIFY(output.isValid() && unpacked.isValid());
    const Run cpack = run(QStringLiteral(ARTNUM_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(ARTNUM_BINARY_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), output.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    package = output.filePath(packageName);
    // On failure the message lists what cpack did write, which shows a differing file name.
    QVERIFY2(QFileInfo::exists(package), qPrintable(QDir(output.path()).entryList().join(' ')));

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package});
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.output));
    // Takes the path from the end of a line: "... ./usr/bin/artnum" gives "usr/bin/artnum". The
    // line for the root, "./", does not match and adds an empty string.
    static const QRegularExpression pathAtEnd(QStringLiteral("\\./(\\S+)$"));
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listing << pathAtEnd.match(line).captured(1);

    // Unpacks without installing, so the files can be examined under a temporary root.
    const Run extract =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, unpacked.path()});
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
}

void TestPackage::installs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("program") << "usr/bin/artnum";
    QTest::addRow("batch printer") << "usr/bin/artnum-batch";
    QTest::addRow("batch printer's manual page") << "usr/share/man/man1/artnum-batch.1.gz";
    QTest::addRow("desktop entry") << "usr/share/applications/artnum.desktop";
    QTest::addRow("icon") << "usr/share/icons/hicolor/32x32/apps/artnum.png";
    QTest::addRow("manual page") << "usr/share/man/man1/artnum.1.gz";
    QTest::addRow("copyright") << "usr/share/doc/artnum/copyright";
    QTest::addRow("guide") << "usr/share/doc/artnum/guide/guide.html";
    QTest::addRow("guide's picture") << "usr/share/doc/artnum/guide/order-3.png";
    QTest::addRow("guide to print") << "usr/share/doc/artnum/guide/guide.pdf";
}

// Runs once per row; the path must equal a listed one exactly.
void TestPackage::installs()
{
    QFETCH(QString, path);
    QVERIFY2(listing.contains(path), qPrintable(listing.join('\n')));
}

void TestPackage::dependsOnLinkedLibrariesAndFont()
{
    const Run depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, QStringLiteral("Depends")});
    QCOMPARE(depends.exitCode, 0);
    // "libc6 (>= 2.34), libcups2" becomes "libc6 (>= 2.34)" and "libcups2".
    const QStringList packages =
        depends.output.trimmed().split(QRegularExpression(QStringLiteral(",\\s*")));
    for (const char *name :
         {"fonts-liberation", "libqt5widgets5", "libqt5printsupport5", "libcups2", "libc6"})
        QVERIFY2(std::any_of(packages.begin(), packages.end(),
                             [name](const QString &entry) {
                                 // Compares the start only, because a version condition may follow
                                 // the name.
                                 return entry.startsWith(QLatin1String(name));
                             }),
                 qPrintable(depends.output));
}

void TestPackage::desktopEntryValidAndPointsAtPackage()
{
    const QString entry = packagedFile(QStringLiteral("usr/share/applications/artnum.desktop"));
    const Run validate = run(QStringLiteral("desktop-file-validate"), {entry});
    // Output must be empty too, so a warning that leaves the exit code at 0 still fails.
    QVERIFY2(validate.exitCode == 0 && validate.output.trimmed().isEmpty(),
             qPrintable(validate.output));

    QSettings desktopEntry(entry, QSettings::IniFormat);
    desktopEntry.beginGroup(QStringLiteral("Desktop Entry"));
    // Drops the arguments: "artnum %F" gives "artnum". The name is then looked up under usr/bin,
    // so Exec has to be a bare program name.
    const QString program =
        desktopEntry.value(QStringLiteral("Exec")).toString().section(' ', 0, 0);
    const QString icon = desktopEntry.value(QStringLiteral("Icon")).toString();
    QVERIFY2(QFileInfo(packagedFile(QStringLiteral("usr/bin/") + program)).isExecutable(),
             qPrintable(program));
    // Icon has to be a theme name without folder or extension, since both are added here.
    QVERIFY2(
        listing.contains(QStringLiteral("usr/share/icons/hicolor/32x32/apps/%1.png").arg(icon)),
        qPrintable(icon));
}

void TestPackage::lintianFindsNoError()
{
    const Run lintian = run(QStringLiteral("lintian"), {package});
    const QStringList errors =
        lintian.output.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
    // If lintian cannot start, there are no "E: " lines and this check passes; the exit code of -1
    // then fails the next one.
    QVERIFY2(errors.isEmpty(), qPrintable(lintian.output));
    // lintian exits with 2 when it could not check the package at all.
    QVERIFY2(lintian.exitCode == 0 || lintian.exitCode == 1, qPrintable(lintian.output));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
