// What a table of jobs prints, from the dialog and from the batch printer,
// against the record of what they printed before the print run was shared
// between them (tests/data/samerun/): the pages' words with their boxes, the
// journal's lines, the exit codes and every message. A change to any of
// these shows here as a difference in the record of a named job.
//
// ARTNUM_WRITE_SAMERUN=FOLDER writes the records into FOLDER instead.

#include "artnum.h"
#include "eventwait.h"
#include "formdriver.h"
#include "gridprofile.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "profileformat.h"
#include "progresswatch.h"
#include "workdir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

Q_DECLARE_METATYPE(ProfileSettings)

namespace {

const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX);
const QString profileName = QStringLiteral("Job");

// Three objects of 4 × 2 cm across, two down, on four sheets.
ProfileSettings baseProfile()
{
    ProfileSettings s = gridProfile();
    s.digits = 3;
    s.sheets = 4;
    s.fontFamily = QStringLiteral("DejaVu Sans");
    s.positions[0] = {true, 0.5, 1.5, 0};
    s.positions[1] = {true, 2.5, 0.5, 2};
    return s;
}

// The run as text that does not depend on where or when it ran.
class Record
{
public:
    explicit Record(const QString &folder) : dir(QDir(folder).absolutePath()) {}

    void line(const QString &text) { lines << neutral(text); }

    void pages(const QString &pdf)
    {
        const QList<pdf::Page> read = pdf::readPages(pdf);
        line(QStringLiteral("pages %1").arg(read.size()));
        for (const pdf::Page &page : read) {
            QStringList words;
            for (const pdf::Word &word : page.words)
                words << QStringLiteral("%1@%2,%3")
                             .arg(word.text)
                             .arg(word.box.left(), 0, 'f', 1)
                             .arg(word.box.top(), 0, 'f', 1);
            line(QStringLiteral("page %1x%2: %3")
                     .arg(page.size.width(), 0, 'f', 1)
                     .arg(page.size.height(), 0, 'f', 1)
                     .arg(words.join(QLatin1Char(' '))));
        }
    }

    void journal()
    {
        QFile file(dir + QStringLiteral("/journal.csv"));
        if (!file.open(QIODevice::ReadOnly)) {
            line(QStringLiteral("no journal"));
            return;
        }
        static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT[^;]*"));
        // A reservation names the process and the computer that wrote it.
        static const QRegularExpression reserver(
            QStringLiteral("печатается: процесс \\d+, компьютер [^;)\r]*"));
        const QStringList read = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &entry : read.mid(1))
            if (!entry.isEmpty())
                line(QStringLiteral("journal: ") +
                     QString(entry).replace(time, "TIME").replace(reserver, "печатается: PROCESS"));
    }

    QString text() const { return lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    QString neutral(QString text) const
    {
        static const QRegularExpression shownTime(
            QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d"));
        return text.replace(dir, QStringLiteral("DIR")).replace(shownTime, "TIME").trimmed();
    }

    QString dir;
    QStringList lines;
};

void writeProfile(const ProfileSettings &settings)
{
    QSettings store(QStringLiteral("profiles.conf"), QSettings::IniFormat);
    profileformat::write(store, profileName, settings);
}

void runBatchProcess(const QStringList &arguments, Record &record)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(batchProgram, QStringList{"--profile", profileName} + arguments);
    QVERIFY(process.waitForFinished(-1));
    record.line(QStringLiteral("batch %1: exit %2")
                    .arg(arguments.join(QLatin1Char(' ')))
                    .arg(process.exitCode()));
    const QStringList errors =
        QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString &error : errors)
        if (!error.isEmpty() && !error.startsWith(QLatin1String("Лист ")))
            record.line(QStringLiteral("stderr: ") + error);
}

QString shownRunEnd(const ArtNum &dialog)
{
    for (QMessageBox *box : dialog.findChildren<QMessageBox *>(QStringLiteral("runEndBox")))
        if (box->isVisible())
            return box->text();
    return QString();
}

// Prints the stored profile from the dialog, answering Yes to every
// question; with `cancelAt`, cancels the progress at that sheet.
void printInDialog(int cancelAt, Record &record)
{
    ArtNum::setEventInterval(0); // every sheet passes the progress: the cancel is exact
    ModalAnswerer answerer;
    for (int i = 0; i < 4; ++i)
        answerer.thenPress(QMessageBox::Yes);
    ArtNum dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, eventWaitMs));
    // Chosen in the list, as the batch printer names it: the journal's line
    // and the repeat check are the profile's.
    auto *profiles = ::control<QComboBox>(&dialog, QStringLiteral("cmbProfile"));
    profiles->setCurrentIndex(profiles->findText(profileName));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SetProfile", Q_ARG(QString, profileName)));
    const ProgressWatch watch(&dialog, cancelAt > 0 ? cancelAt : std::numeric_limits<int>::max(),
                              cancelRun());
    QTest::mouseClick(::control<QPushButton>(&dialog, QStringLiteral("btnPrint")), Qt::LeftButton);
    for (const SeenModal &seen : answerer.seen())
        record.line(QStringLiteral("dialog asked: %1 | %2").arg(seen.title, seen.text));
    record.line(QStringLiteral("dialog ended: ") + shownRunEnd(dialog));
    ArtNum::setEventInterval(ArtNum::defaultEventInterval);
}

} // namespace

class TestSameRun : public QObject
{
    Q_OBJECT

private slots:
    void jobs_data();
    void jobs();
};

void TestSameRun::jobs_data()
{
    QTest::addColumn<ProfileSettings>("profile");
    QTest::addColumn<QStringList>("batchArguments"); // besides --profile and --pdf
    QTest::addColumn<int>("cancelAt");               // the dialog's run; 0: not cancelled
    QTest::addColumn<QString>("trouble");            // what is wrong with the folder

    const ProfileSettings base = baseProfile();
    for (int order = 0; order < numbering::orderCount(); ++order) {
        ProfileSettings ordered = base;
        ordered.order = order;
        QTest::addRow("order-%d", order) << ordered << QStringList() << 0 << QString();
    }
    ProfileSettings lifts = base;
    lifts.order = 3;
    lifts.production.stackSheets = 2;
    QTest::addRow("lifts") << lifts << QStringList() << 0 << QString();
    ProfileSettings sets = base;
    sets.production.step = 3;
    sets.production.sheetCopies = 2;
    sets.production.reverseSheets = true;
    sets.production.prefix = QStringLiteral("№");
    sets.production.suffix = QStringLiteral("/26");
    sets.zeroFill = true;
    QTest::addRow("step-sets-last-first-labels") << sets << QStringList() << 0 << QString();
    QTest::addRow("sheet-range") << base << QStringList{"--sheet-range", "2-3"} << 0 << QString();
    QTest::addRow("cancelled") << base << QStringList() << 3 << QString();
    QTest::addRow("output-is-the-profile-file")
        << base << QStringList{"--pdf", "profiles.conf"} << 0 << QString();
    QTest::addRow("journal-is-a-folder") << base << QStringList() << 0 << "journal.csv/";
    QTest::addRow("repeated") << base << QStringList() << 0 << "printed before";
}

namespace {

// Sets up a working folder as the row asks, with the profile stored.
void prepareFolder(const ProfileSettings &profile, const QString &trouble, Record &record)
{
    writeProfile(profile);
    if (trouble == QLatin1String("journal.csv/"))
        QVERIFY(QDir().mkdir(QStringLiteral("journal.csv")));
    if (trouble == QLatin1String("printed before"))
        runBatchProcess({"--pdf", "before.pdf"}, record);
}

} // namespace

void TestSameRun::jobs()
{
    QFETCH(ProfileSettings, profile);
    QFETCH(QStringList, batchArguments);
    QFETCH(int, cancelAt);
    QFETCH(QString, trouble);

    QString text;
    {
        WorkDir dir;
        Record batch(dir.path());
        prepareFolder(profile, trouble, batch);
        QStringList arguments = batchArguments;
        if (!arguments.contains(QStringLiteral("--pdf")))
            arguments << "--pdf"
                      << "batch.pdf";
        runBatchProcess(arguments, batch);
        batch.pages(dir.file(QStringLiteral("batch.pdf")));
        batch.journal();
        text += batch.text();
    }
    // The dialog takes its sheets and its file from the print dialog alone.
    if (batchArguments.isEmpty()) {
        WorkDir dir;
        Record dialog(dir.path());
        dialog.line(QStringLiteral("--- dialog"));
        prepareFolder(profile, trouble, dialog);
        printInDialog(cancelAt, dialog);
        dialog.pages(dir.file(QStringLiteral("print.pdf")));
        dialog.journal();
        text += dialog.text();
    }

    const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".txt");
    const QString writeTo = qEnvironmentVariable("ARTNUM_WRITE_SAMERUN");
    if (!writeTo.isEmpty()) {
        QFile file(QDir(writeTo).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    QFile file(QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/samerun/") + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QVERIFY2(actual.at(i) == expected.at(i),
                 qPrintable(QStringLiteral("line %1 of %2\n   now: %3\n   was: %4")
                                .arg(i + 1)
                                .arg(name, actual.at(i), expected.at(i))));
    QCOMPARE(actual.size(), expected.size());
}

QTEST_MAIN(TestSameRun)
#include "tst_samerun.moc"
