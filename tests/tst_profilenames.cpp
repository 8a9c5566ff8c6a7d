// Profile names against the sections the store writes them under: names
// that the store would put in one section must never overwrite each other,
// and a name that comes back spelled otherwise is still found.

#include "artnum.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "profilefile.h"
#include "workdir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

const QString storeName = QStringLiteral("profiles.conf");
const QString batchProgram = QStringLiteral(ARTNUM_BINARY_DIR "/artnum-batch" ARTNUM_EXE_SUFFIX);

// A copy of `file` under a name that no settings object of this process has
// used: Qt keeps what a process read and wrote of a file for the next
// settings object on the same name, so only a new name is read as a program
// started afresh reads it. A missing file gives no copy, an empty store.
QString freshCopy(const QString &file)
{
    static int copies = 0;
    const QString copy = QStringLiteral("fresh-%1.conf").arg(++copies);
    QFile::copy(file, copy);
    return copy;
}

// Each name written by a store of its own, as two saves in two runs of the
// program would write them; returns the file written last.
QString storedOneAfterTheOther(const QString &first, const QString &second)
{
    QString file = QStringLiteral("none.conf");
    for (const QString &name : {first, second}) {
        file = freshCopy(file);
        QSettings(file, QSettings::IniFormat).setValue(name + QStringLiteral("/Name"), name);
    }
    return file;
}

void saveAs(ArtNum &dialog, const QString &name, const QString &start)
{
    control<QLineEdit>(dialog, QStringLiteral("txtStartNum"))->setText(start);
    control<QComboBox>(dialog, QStringLiteral("cmbProfile"))->setEditText(name);
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnSaveProfile")),
                      Qt::LeftButton);
}

QStringList listedProfiles(ArtNum &dialog)
{
    auto *list = control<QComboBox>(dialog, QStringLiteral("cmbProfile"));
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

// The first number artnum-batch prints for the profile typed as `typed` (the
// smallest on its one sheet); empty when it refuses.
QString firstNumberPrinted(const QString &typed)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    // The same numbers from each spelling of the name.
    process.start(batchProgram,
                  {"--profile", typed, "--sheets", "1", "--allow-repeat", "--pdf", "out.pdf"});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return QString();
    QString smallest;
    for (const pdf::Word &word : pdf::readPages(QStringLiteral("out.pdf")).value(0).words)
        if (smallest.isEmpty() || word.text.toULongLong() < smallest.toULongLong())
            smallest = word.text;
    return smallest;
}

} // namespace

class TestProfileNames : public QObject
{
    Q_OBJECT

private slots:
    void pairsAgainstTheStore_data();
    void pairsAgainstTheStore();
    void savedInBothOrders_data();
    void savedInBothOrders();
};

void TestProfileNames::pairsAgainstTheStore_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const char *other : {"general", "GENERAL", "gEnErAl"})
        QTest::addRow("General, %s", other) << "General" << other;
    QTest::addRow("general, GENERAL") << "general"
                                      << "GENERAL";
    QTest::addRow("General, %%General") << "General"
                                        << "%General";
    QTest::addRow("General, General with a space") << "General"
                                                   << "General ";
    QTest::addRow("General, Generals") << "General"
                                       << "Generals";
    QTest::addRow("letter case") << "Tickets"
                                 << "tickets";
    QTest::addRow("Cyrillic letter case") << "Билеты"
                                          << "билеты";
    QTest::addRow("an escape spelled out") << "a b"
                                           << "a%20b";
    QTest::addRow("a wide escape spelled out") << "Ж"
                                               << "%U0416";
    QTest::addRow("Latin-1 escape spelled out") << "é"
                                                << "%E9";
    QTest::addRow("brackets") << "x"
                              << "[x]";
    QTest::addRow("leading space") << "x"
                                   << " x";
    QTest::addRow("trailing space") << "x"
                                    << "x ";
    QTest::addRow("dot and underscore") << "a.b"
                                        << "a_b";
    QTest::addRow("a character beyond 16 bits") << "\U0001F600"
                                                << "\U0001F601";
    QTest::addRow("equals sign and semicolon") << "a=b"
                                               << "a;b";
    QTest::addRow("quote") << "a\"b"
                           << "ab";
}

// What the store really does decides: two names written one after the other
// either both come back, each with its own value, or they share a section,
// and then the rule must say so. Whatever comes back alone is still found
// under the name that was written.
void TestProfileNames::pairsAgainstTheStore()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    for (const auto &[a, b] : {std::pair(first, second), std::pair(second, first)}) {
        WorkDir dir;
        const QSettings store(freshCopy(storedOneAfterTheOther(a, b)), QSettings::IniFormat);
        const QStringList listed = store.childGroups();
        QStringList kept;
        for (const QString &group : listed)
            kept << store.value(group + QStringLiteral("/Name")).toString();
        const bool apart = kept.size() == 2 && kept.contains(a) && kept.contains(b);
        QCOMPARE(!apart, profilefile::sameSection(a, b));
        QCOMPARE(profilefile::otherProfileInSection({a}, b).isEmpty(), apart);

        for (const QString &name : {a, b}) {
            const QString found = profilefile::storedProfileName(listed, name);
            QVERIFY2(!found.isEmpty(), qPrintable(name));
            const QString value = store.value(found + QStringLiteral("/Name")).toString();
            if (apart)
                QCOMPARE(value, name);
            else
                QVERIFY(kept.size() == 1 && value == kept.first());
        }
    }
}

// A first save, then a second in another spelling: the list shows the first
// as the store keeps it (any spelling of "general" reads back as "General"
// once the file is written; Windows reads the file back after writing it);
// the second is refused with a warning naming the listed profile it would
// overwrite, or, where it is that listed name, updates that profile.
void TestProfileNames::savedInBothOrders_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("listedAs"); // the first, in the list after its save
    QTest::addColumn<QString>("warnedOf"); // the profile the second save is refused for
    QTest::addColumn<bool>("apart");       // both kept, each under its own name
    QTest::addRow("General, then general") << "General"
                                           << "general"
                                           << "General"
                                           << "General" << false;
#ifdef Q_OS_WIN
    QTest::addRow("general, then General") << "general"
                                           << "General"
                                           << "General" << QString() << false;
    QTest::addRow("GENERAL, then general") << "GENERAL"
                                           << "general"
                                           << "General"
                                           << "General" << false;
    // Windows' store tells names apart without regard to letter case.
    QTest::addRow("Tickets, then tickets") << "Tickets"
                                           << "tickets"
                                           << "Tickets"
                                           << "Tickets" << false;
#else
    QTest::addRow("general, then General") << "general"
                                           << "General"
                                           << "general"
                                           << "general" << false;
    QTest::addRow("GENERAL, then general") << "GENERAL"
                                           << "general"
                                           << "GENERAL"
                                           << "GENERAL" << false;
    QTest::addRow("Tickets, then tickets") << "Tickets"
                                           << "tickets"
                                           << "Tickets" << QString() << true;
#endif
}

// Through the dialog; then, after a restart, the dialog lists what was kept,
// and artnum-batch prints each name typed from the start number it got.
void TestProfileNames::savedInBothOrders()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, listedAs);
    QFETCH(QString, warnedOf);
    QFETCH(bool, apart);
    WorkDir dir;
    ModalAnswerer answerer;
    {
        ArtNum dialog;
        saveAs(dialog, first, QStringLiteral("111"));
        QCOMPARE(listedProfiles(dialog), QStringList{listedAs});
        if (!warnedOf.isEmpty())
            answerer.thenPress(QMessageBox::Ok);
        saveAs(dialog, second, QStringLiteral("222"));
    }
    QCOMPARE(answerer.pendingCount(), 0);
    if (warnedOf.isEmpty()) {
        QVERIFY(answerer.seen().isEmpty());
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        const SeenModal &box = answerer.seen().first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.text,
                 QStringLiteral("Профиль «%1» не записан: в файле профилей это имя не отличить "
                                "от имени профиля «%2», и он был бы записан поверх него. Чтобы "
                                "изменить профиль «%2», выберите его в списке; иначе введите "
                                "другое имя.")
                     .arg(second, warnedOf));
    }

    {
        // Started afresh in another folder with a copy of the file.
        const QString file = dir.file(storeName);
        WorkDir other;
        QVERIFY(QFile::copy(file, storeName));
        ArtNum restarted;
        QStringList expected{first, second};
        expected.sort();
        // Every spelling of "general" comes back as "General" after a restart.
        const QString keptAs = first.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("General")
                                   : first;
        QCOMPARE(listedProfiles(restarted), apart ? expected : QStringList{keptAs});
    }
    const QString kept =
        warnedOf.isEmpty() && !apart ? QStringLiteral("222") : QStringLiteral("111");
    QCOMPARE(firstNumberPrinted(first), kept);
    QCOMPARE(firstNumberPrinted(second), apart ? QStringLiteral("222") : kept);
}

QTEST_MAIN(TestProfileNames)
#include "tst_profilenames.moc"
