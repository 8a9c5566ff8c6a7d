// The profile format and the job a profile describes, without any widget.

#include "profilefile.h"
#include "profileformat.h"
#include "profilejob.h"
#include "profilesync.h"
#include "workdir.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <algorithm>

// Checks that profile settings survive the path from a settings file to a print job: written, read
// back, settled to what the form can hold, and turned into a PrintJob. Two builders, formDefaults
// and everythingElse, give the expected settings, and savedNow adds the newer keys to them, so the
// tests for writing, reading and printing are held to the same values. Two data files fix the
// stored form, one with the newer keys and one without. Tests that write a store make a WorkDir
// first, because the store's name is relative. The metatype lets ProfileSettings be a column in a
// data-driven test.
Q_DECLARE_METATYPE(ProfileSettings)

namespace {

const QString storeName = QStringLiteral("profiles.conf");
// Written before the order and the production settings were kept.
const QString golden = QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/profiles-golden.conf");
// The same two profiles as the program writes them now.
const QString writtenFile = QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/profiles-written.conf");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads like an empty one, so a caller that needs the content
    // must check for that itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of a profile file's lines, whatever section they stand in.
QSet<QByteArray> keysOf(const QByteArray &file)
{
    QSet<QByteArray> keys;
    // Section headers and blank lines have no equals sign and drop out. The key ends at the first
    // one, so a value such as "/2026, x=1" does not disturb it.
    for (const QByteArray &line : file.split('\n'))
        if (line.contains('='))
            keys.insert(line.left(line.indexOf('=')));
    return keys;
}

ProfileSettings readOne(const QByteArray &section)
{
    QFile file(storeName);
    // QVERIFY returns from a void function and cannot be used in a helper that returns a value, so
    // a failure here ends the whole run.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(storeName));
    file.write("[P]\n" + section + "\n");
    // Closing flushes the text to disk; the settings object below opens the file by name and would
    // otherwise miss what is still buffered.
    file.close();
    QSettings store(storeName, QSettings::IniFormat);
    return profileformat::read(store, QStringLiteral("P"));
}

// What a freshly built form holds, as saved.
ProfileSettings formDefaults()
{
    // Fields not set here are expected at the struct's own defaults, among them order and
    // production, which readsTheEarlierFile pins down.
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.digits = 2;
    s.sheets = 1;
    s.coefficientX = 36;
    s.coefficientY = 38;
    s.across = 1;
    s.down = 1;
    s.driver = profileformat::nativeDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontFamily = QStringLiteral("Liberation Sans Narrow");
    s.fontSize = 14;
    s.bold = true;
    s.color = Qt::black;
    s.positions[0].enabled = true;
    return s;
}

// The second profile of the golden file: every setting away from its default.
ProfileSettings everythingElse()
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("000123");
    s.zeroFill = true;
    s.digits = 11;
    s.sheets = 250;
    s.sizeX = 2.5;
    s.sizeY = 12.3;
    s.coefficientX = 37.8;
    s.coefficientY = 100;
    s.across = 4;
    s.down = 9999;
    s.showPrintDialog = true;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::landscapeCaption();
    s.fontIndex = 1;
    s.fontFamily = QStringLiteral("DejaVu Sans");
    s.fontSize = 31;
    s.italic = true;
    s.underline = true;
    s.color = QColor(0xfe, 0x0a, 0x7b);
    s.positions[0].enabled = true;
    // One offset for each of positions 1 to 6, hence the p - 1 below. Position 1 becomes offsets
    // 2.2 and 97 with rotation 2, position 6 becomes 7.7 and 92 with rotation 7.
    const double offsetsX[] = {2.2, 3.3, 4.4, 5.5, 6.6, 7.7};
    for (int p = 1; p < 7; ++p)
        s.positions[p] = {true, offsetsX[p - 1], 99.0 - (p + 1), p + 1};
    // An offset on a position that is not enabled: it must survive in the file, yet it adds no
    // copy to the job in jobFromProfile.
    s.positions[11].offsetX = 0.7;
    return s;
}

// The profiles of the earlier file as the form saves them now: with the
// order, and for the second one every production setting away from its
// default.
ProfileSettings savedNow(ProfileSettings s, bool everything)
{
    // Zero is a real order, unlike the -1 of a profile that never stored one, so this line alone
    // makes the saved defaults differ from formDefaults.
    s.order = 0;
    if (!everything)
        return s;
    s.order = 3;
    s.production.step = 2;
    s.production.stackSheets = 250;
    s.production.sheetCopies = 3;
    s.production.reverseSheets = true;
    // Cyrillic here, and the comma and equals sign in the suffix, make the store escape and quote;
    // plain words would not test that.
    s.production.prefix = QString::fromUtf8("Серия АА №");
    s.production.suffix = QStringLiteral("/2026, x=1");
    s.production.series = QString::fromUtf8("Билеты 2027");
    s.production.setPart = 2;
    s.production.setParts = 3;
    s.production.descending = true;
    return s;
}

} // namespace

// Qt Test runs the private slots in turn. Where a slot has a partner ending in _data, that one
// runs first and the test is then repeated for each row it added.
class TestProfileFormat : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFile();
    void unixFormOfWindowsFile();
    void unixFormTwiceIsOnce_data();
    void unixFormTwiceIsOnce();
    void readsTheEarlierFile();
    void readsTheFile();
    void storedValuesAsRead_data();
    void storedValuesAsRead();
    void listValuedKeyIsDamage_data();
    void listValuedKeyIsDamage();
    void settledLikeTheForm();
    void fontChosenByFamily_data();
    void fontChosenByFamily();
    void jobFromProfile();
};

void TestProfileFormat::writesTheFile()
{
    WorkDir dir;
    {
        QSettings store(storeName, QSettings::IniFormat);
        profileformat::write(store, QStringLiteral("Defaults"), savedNow(formDefaults(), false));
        profileformat::write(store, QString::fromUtf8("Всё иначе"),
                             savedNow(everythingElse(), true));
        // Written out and checked inside the block, so that the store is gone before its file is
        // compared byte for byte.
        QVERIFY(profilefile::syncStore(store));
    }
    QCOMPARE(readFile(storeName), readFile(writtenFile));
    // Besides the keys newer than the earlier file, the file is the earlier
    // one line for line: an older program reads it as before and passes over
    // the keys it does not know.
    const QSet<QByteArray> earlierKeys = keysOf(readFile(golden));
    QList<QByteArray> lines = readFile(writtenFile).split('\n');
    // Drops a line only if it has a key and the earlier file uses that key in no section. Headers
    // and blank lines stay, so the layout is compared as well.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QByteArray &line) {
                                   return line.contains('=') &&
                                          !earlierKeys.contains(line.left(line.indexOf('=')));
                               }),
                lines.end());
    QCOMPARE(lines.join('\n'), readFile(golden));
}

// Windows' store ends lines with CRLF and orders keys and groups without
// regard to case; the file must come out as on Linux all the same.
void TestProfileFormat::unixFormOfWindowsFile()
{
    const QByteArray linuxForm = readFile(golden);
    // A missing golden file would read as empty, and the comparisons below would then say nothing
    // about its content.
    QVERIFY(!linuxForm.isEmpty());
    // Compares the part before the equals sign in lower case, which gives the key order that the
    // Windows store is imitated with.
    auto caseBlind = [](const QByteArray &a, const QByteArray &b) {
        return a.left(a.indexOf('=')).toLower() < b.left(b.indexOf('=')).toLower();
    };
    // Splitting takes the bracket away from each piece and leaves an empty piece before the first
    // header, removed next. This works only while the golden file has an opening bracket nowhere
    // but in headers.
    QList<QByteArray> sections = linuxForm.split('[');
    sections.removeFirst();
    QList<QByteArray> windowsSections;
    for (const QByteArray &section : sections) {
        // Trimming removes the blank line between sections; the join after the loop puts one back
        // with CRLF ends.
        QList<QByteArray> lines = section.trimmed().split('\n');
        const QByteArray header = '[' + lines.takeFirst();
        std::sort(lines.begin(), lines.end(), caseBlind);
        // Prepending reverses the sections, so unixForm has to restore their order as well as the
        // key order and the line ends.
        windowsSections.prepend(header + "\r\n" + lines.join("\r\n") + "\r\n");
    }
    const QByteArray windows = windowsSections.join("\r\n");
    // Makes sure the imitation really differs from the Linux form, or the next comparison would
    // prove nothing.
    QVERIFY(windows != linuxForm);
    QCOMPARE(profilefile::unixForm(windows), linuxForm);
    QCOMPARE(profilefile::unixForm(linuxForm), linuxForm);
}

// Line ends as a hand-edited file may have them. The store takes a CR for a
// line end as well, so the Unix form must read as the file does, and a
// second pass must change nothing.
void TestProfileFormat::unixFormTwiceIsOnce_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("CRLF") << QByteArray("[P]\r\nStartNumber=5\r\nNumLists=2\r\n");
    QTest::addRow("38 CRs and an LF")
        << "[P]\nStartNumber=5" + QByteArray(38, '\r') + "\nNumLists=2\n";
    QTest::addRow("CRs alone on lines") << QByteArray("[P]\r\r\n\r\nStartNumber=5\n\r\n");
    QTest::addRow("CRs at the end, no LF") << QByteArray("[P]\nStartNumber=5\r\r");
    // The sections also stand out of alphabetical order here, so the header with its extra CR has
    // to be recognised while sections are being put in order.
    QTest::addRow("header followed by CRs")
        << QByteArray("[B]\r\r\nStartNumber=6\r\n[A]\r\nStartNumber=5\r\n");
    // The store sees two keys here, StartNumber and NumLists, and the Unix form must not merge
    // them into one value.
    QTest::addRow("CR inside a line") << QByteArray("[P]\nStartNumber=5\rNumLists=2\n");
    QTest::addRow("LF CR") << QByteArray("[P]\n\rStartNumber=5\n\rNumLists=2\n\r");
    QTest::addRow("every mixture") << QByteArray("x=1\r\r\n[B]\nb=2\r\n\r\r\n[A]\rc=3\n\r\nd=4\r");
}

void TestProfileFormat::unixFormTwiceIsOnce()
{
    QFETCH(QByteArray, file);
    const QByteArray once = profilefile::unixForm(file);
    QCOMPARE(profilefile::unixForm(once), once);
    QVERIFY2(!once.contains("\r\n"), once.constData());

    WorkDir dir;
    // Reads a text the way the program would, through a real store, so the two forms are compared
    // by meaning and not by bytes.
    const auto keysAndValues = [](const QByteArray &text) {
        QFile written(storeName);
        if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            written.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(storeName));
        written.close();
        const QSettings store(storeName, QSettings::IniFormat);
        QStringList all;
        for (const QString &key : store.allKeys())
            all << key + QLatin1Char('=') + store.value(key).toString();
        return all;
    };
    QCOMPARE(keysAndValues(once), keysAndValues(file));
}

// An earlier file has no order and no production settings: they read as
// not set and as their defaults.
void TestProfileFormat::readsTheEarlierFile()
{
    // Opens the golden file in place. Nothing is set on this store, so its destructor has nothing
    // to write back.
    QSettings store(golden, QSettings::IniFormat);
    QCOMPARE(profileformat::read(store, QStringLiteral("Defaults")), formDefaults());
    QCOMPARE(profileformat::read(store, QString::fromUtf8("Всё иначе")), everythingElse());
    // A profile that is not in the file reads as default settings, not as an error.
    QCOMPARE(profileformat::read(store, QStringLiteral("Missing")), ProfileSettings());
    // The helper sets neither field, so these two lines fix what "not set" means; the comparisons
    // above would pass with any other default as well.
    QCOMPARE(formDefaults().order, -1);
    QCOMPARE(formDefaults().production, ProductionSettings());
}

void TestProfileFormat::readsTheFile()
{
    // Expects the same settings that writesTheFile stores, so the two tests together show that
    // reading undoes writing.
    QSettings store(writtenFile, QSettings::IniFormat);
    QCOMPARE(profileformat::read(store, QStringLiteral("Defaults")),
             savedNow(formDefaults(), false));
    QCOMPARE(profileformat::read(store, QString::fromUtf8("Всё иначе")),
             savedNow(everythingElse(), true));
}

// One hand-written section against the settings it reads as; every key the
// section lacks reads as the empty text, false or 0.
void TestProfileFormat::storedValuesAsRead_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<ProfileSettings>("expected");

    ProfileSettings s;
    QTest::addRow("empty section") << QByteArray() << s;

    // The digit in a position's key counts from 1 while the array counts from 0, so chk3 is
    // positions[2]. The keys stored as False and 0 leave their fields false, so they are not
    // listed here.
    s.zeroFill = true;
    s.bold = true;
    s.positions[2].enabled = true;
    QTest::addRow("bool as yes, 1, TRUE")
        << QByteArray("ZeroFill=yes\nFontBold=1\nchk3=TRUE\nFontItalic=False\nchk1=0") << s;

    // Starts again from the defaults, so that a row expects nothing left over from the row before
    // it.
    s = {};
    // Reading does not clamp: 150 comes back as stored, and the limit of 99 is applied only when a
    // job is made. The words in the other keys read as 0.
    s.digits = 150;
    s.positions[3].offsetY = 2.25;
    QTest::addRow("numbers that do not convert")
        << QByteArray("NumLists=x7\nSizeX=abc\nNumDigits=150\nRot2=two\nDispY4=2.25") << s;

    s = {};
    s.startNumber = QStringLiteral("12a");
    // Not one of the driver captions, yet kept as it stands; settledInForm is what replaces such a
    // text.
    s.driver = QStringLiteral("native");
    s.orientation = QString::fromUtf8("Портрет");
    s.color = Qt::red;
    s.fontFamily = QStringLiteral("Nimbus Sans [urw]");
    // The raw string hands the \x escapes to the store undecoded, and the store turns them into
    // the Cyrillic text expected above. The brackets in the font family must not start a new
    // section.
    QTest::addRow("texts as stored")
        << QByteArray("StartNumber=12a\nDriver=native\nFontColor=red\n"
                      R"(Orientation=\x41f\x43e\x440\x442\x440\x435\x442)"
                      "\nFontFamily=Nimbus Sans [urw]")
        << s;

    s = {};
    // Five hex digits are no form that QColor knows, so the colour stays invalid. The key Comment
    // belongs to no setting and is passed over.
    QTest::addRow("colour with five digits") << QByteArray("FontColor=#12345\nComment=x") << s;

    s = {};
    s.order = 7;
    // A key that is present but zero or unreadable gives 0, not the default of 1 that applies when
    // the key is absent.
    s.production.step = 0;
    s.production.sheetCopies = 0;
    s.production.prefix = QStringLiteral("A, B");
    QTest::addRow("production keys as stored")
        << QByteArray("Order=7\nStep=0\nSheetCopies=x\nPrefix=\"A, B\"") << s;

    s = {};
    // Unlike other numbers, a bad order reads as -1 and not 0, because 0 would be taken for a real
    // order.
    QTest::addRow("an order that does not convert") << QByteArray("Order=three") << s;
}

void TestProfileFormat::storedValuesAsRead()
{
    QFETCH(QByteArray, section);
    QFETCH(ProfileSettings, expected);
    WorkDir dir;
    const ProfileSettings read = readOne(section);
    QCOMPARE(read, expected);
    // An unreadable colour must remain recognisably invalid; black is put in its place only when
    // the print job is made.
    QCOMPARE(read.color.isValid(), expected.color.isValid());
}

// Every key of the golden file's first profile in turn given a value with a
// comma outside quotes, as a hand-edited file may have it: the store reads a
// list there, the key then reads as empty, and the file is damaged, naming
// that profile and that key alone. A quoted comma is one value.
void TestProfileFormat::listValuedKeyIsDamage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("listed");

    const QByteArray file = readFile(golden);
    // The first section ends at the blank line before the next header. If the file cannot be read,
    // the check below fails instead of leaving the test without these rows.
    const QByteArray first = file.left(file.indexOf("\n\n["));
    QVERIFY(first.startsWith("[Defaults]\n"));
    for (const QByteArray &line : first.split('\n').mid(1)) {
        const QString key = QString::fromLatin1(line.left(line.indexOf('=')));
        // The key goes through "%s" because addRow treats its first argument as a printf format.
        QTest::addRow("%s", qPrintable(key)) << key << QByteArray("1,2") << true;
    }
    QTest::addRow("FontFamily, the reported case")
        << "FontFamily" << QByteArray("Liberation Sans,DejaVu Sans") << true;
    // A comma with nothing after it is already enough for the store to read a list.
    QTest::addRow("FontFamily, a trailing comma")
        << "FontFamily" << QByteArray("Liberation Sans,") << true;
    QTest::addRow("FontFamily, quoted")
        << "FontFamily" << QByteArray("\"Liberation Sans,DejaVu Sans\"") << false;
    QTest::addRow("StartNumber, quoted") << "StartNumber" << QByteArray("\"1,2\"") << false;
}

void TestProfileFormat::listValuedKeyIsDamage()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, listed);
    WorkDir dir;
    QByteArray file = readFile(golden);
    // The newline and the equals sign pin the whole key, so chk1 cannot match inside a longer key
    // such as chk10.
    const QByteArray line = "\n" + key.toLatin1() + '=';
    const int start = file.indexOf(line) + line.size();
    // Catches a key that was not found or lies beyond the first section. For StartNumber the
    // pattern has 13 characters; a failed search gives -1 + 13 = 12, which is not above 13.
    QVERIFY(start > line.size() && start < file.indexOf("\n\n["));
    file.replace(start, file.indexOf('\n', start) - start, value);
    QFile written(storeName);
    QVERIFY(written.open(QIODevice::WriteOnly));
    QCOMPARE(written.write(file), file.size());
    written.close();

    const QSettings store(storeName, QSettings::IniFormat);
    const QString defaults = QStringLiteral("Defaults");
    // The store finds the lists; the checks below also pass the raw bytes, and all must agree on
    // one profile and one key.
    QCOMPARE(profileformat::listValuedKeys(store, defaults),
             listed ? QStringList{key} : QStringList());
    QCOMPARE(profileformat::listValuedKeys(store, QString::fromUtf8("Всё иначе")), QStringList());
    QCOMPARE(profilefile::isDamaged(store, file), listed);
    QCOMPARE(profilefile::incompleteSections(store, file),
             listed ? QStringList{defaults} : QStringList());
    const QString note = "В профиле «Defaults» ключ " + key +
                         " прочитан как список значений: в значении запятая вне кавычек.";
    QCOMPARE(profilefile::listValuedKeyNotes(store, file),
             listed ? QStringList{note} : QStringList());
}

// Each stored value is out of range, too precise or at a limit, and the comparisons show which of
// three things happens: clamping to the nearest limit, rounding, or falling back to "none chosen".
void TestProfileFormat::settledLikeTheForm()
{
    ProfileSettings s;
    s.startNumber = QString(100, QLatin1Char('7'));
    s.digits = 1;
    s.sheets = 10000;
    s.sizeX = 2.354;
    s.sizeY = -3;
    s.coefficientX = 1e9;
    s.coefficientY = 37.84;
    s.across = -5;
    s.down = 0;
    s.driver = QStringLiteral("native");
    s.orientation = profileformat::portraitCaption();
    s.fontIndex = 3;
    s.fontSize = 100;
    s.positions[0] = {true, 99.996, 0.004, 8};
    s.positions[1] = {false, 12.254, 7, -2};
    s.positions[2] = {true, 1, 2, 7};
    s.order = 4;
    CodePositions codesStored;
    // Slot 2 is left alone on purpose of comparison: a code that was never set must come out
    // unchanged.
    codesStored[0] = {codes::Symbology::Qr, 120, -1, 0, 100, QStringLiteral("t/{номер}")};
    codesStored[1] = {codes::Symbology::Ean13, 1.234, 2, 150, -90, QString()};
    codesStored[3] = {codes::Symbology::Code128, 0, 0, 2.5, 420, QString()};
    // The values go in by position, so they must follow the order in which ProductionSettings
    // declares its members, here and in the expected value below.
    s.production = {0,
                    10000,
                    100,
                    true,
                    QString(41, QLatin1Char('x')),
                    QStringLiteral("/26"),
                    "a.png",
                    5,
                    QString(41, QLatin1Char('s')),
                    5,
                    1,
                    true,
                    checkdigit::Method::Mod97,
                    codesStored,
                    false,
                    "d.pdf",
                    DesignPlacement::Sheet};

    const QStringList fonts{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const ProfileSettings settled = profileformat::settledInForm(s, fonts);
    QCOMPARE(settled.startNumber, QString(99, QLatin1Char('7')));
    QCOMPARE(settled.digits, 2);
    QCOMPARE(settled.sheets, 9999);
    QCOMPARE(settled.sizeX, 2.35); // rounded to two decimals, then clamped
    QCOMPARE(settled.sizeY, 0.0);
    QCOMPARE(settled.coefficientX, 999.0);
    QCOMPARE(settled.coefficientY, 37.8);
    QCOMPARE(settled.across, 1);
    QCOMPARE(settled.down, 1);
    // A text that is no known caption settles on PDF, not on the native driver, even when it reads
    // "native".
    QCOMPARE(settled.driver, profileformat::pdfDriverCaption());
    QCOMPARE(settled.orientation, profileformat::portraitCaption());
    // Index 3 is just past a list of three fonts and there is no stored family to search for, so
    // no font is chosen and the family stays empty.
    QCOMPARE(settled.fontIndex, -1);
    QCOMPARE(settled.fontFamily, QString());
    QCOMPARE(settled.fontSize, 99);
    // 99.996 rounds to 100 and is then clamped to 99, while 0.004 rounds to 0. Rotation 8 becomes
    // -1 instead of the nearest valid value; position 2 shows that 7 is still accepted.
    QCOMPARE(settled.positions[0], (PositionSettings{true, 99, 0, -1}));
    QCOMPARE(settled.positions[1], (PositionSettings{false, 12.25, 7, -1}));
    QCOMPARE(settled.positions[2], (PositionSettings{true, 1, 2, 7}));
    // Order 4 is dropped, not lowered to 3, since another order would number the tickets
    // differently.
    QCOMPARE(settled.order, -1);
    // Offsets and sizes clamped and rounded, angles to the nearest quarter turn.
    CodePositions settledCodes;
    // An angle of 100 goes to 90, -90 is the same as 270, and 420 is a full turn plus 60, which is
    // nearest to 90. A size of 0 is raised to 0.1.
    settledCodes[0] = {codes::Symbology::Qr, 99, 0, 0.1, 90, QStringLiteral("t/{номер}")};
    settledCodes[1] = {codes::Symbology::Ean13, 1.23, 2, 99, 270, QString()};
    settledCodes[3] = {codes::Symbology::Code128, 0, 0, 2.5, 90, QString()};
    // Step 0 is raised to 1 and the 41-character texts are cut to 40. The count of parts goes from
    // 1 to 2, and part 5 is lowered to that count.
    QCOMPARE(settled.production,
             (ProductionSettings{1, 9999, 99, true, QString(40, QLatin1Char('x')),
                                 QStringLiteral("/26"), "a.png", 10, QString(40, QLatin1Char('s')),
                                 2, 2, true, checkdigit::Method::Mod97, settledCodes, false,
                                 "d.pdf", DesignPlacement::Sheet}));
    // Settling twice must equal settling once, or a profile would change again each time it passed
    // through the form.
    QCOMPARE(profileformat::settledInForm(settled, fonts), settled);
    const QStringList defaultFont{formDefaults().fontFamily};
    QCOMPARE(profileformat::settledInForm(formDefaults(), defaultFont), formDefaults());
}

// The installed fonts differ from the machine that saved the profile: a
// listed family wins over the stored place in the list; an older file
// without a family, or a family not installed here, keeps the place.
void TestProfileFormat::fontChosenByFamily_data()
{
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<QString>("storedFamily");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("missing");

    const QString none;
    QTest::addRow("family moved in the list") << 0 << "Gamma" << 2 << "Gamma" << none;
    QTest::addRow("family where it was") << 1 << "Beta" << 1 << "Beta" << none;
    QTest::addRow("family outside the stored index") << 7 << "Alpha" << 0 << "Alpha" << none;
    QTest::addRow("older file") << 1 << none << 1 << "Beta" << none;
    QTest::addRow("older file, index outside") << 3 << none << -1 << none << none;
    // The stored place 2 still gives a usable font, Gamma, but Delta is reported as missing so
    // that the substitution can be noticed.
    QTest::addRow("family not installed") << 2 << "Delta" << 2 << "Gamma"
                                          << "Delta";
    QTest::addRow("family not installed, index outside") << -1 << "Delta" << -1 << none << "Delta";
    // The family is matched without regard to case and takes the spelling of the installed list.
    QTest::addRow("family differs in case") << 0 << "gamma" << 2 << "Gamma" << none;
}

void TestProfileFormat::fontChosenByFamily()
{
    QFETCH(int, storedIndex);
    QFETCH(QString, storedFamily);
    QFETCH(int, index);
    QFETCH(QString, family);
    QFETCH(QString, missing);
    const QStringList fonts{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                            QStringLiteral("Gamma")};
    ProfileSettings s = formDefaults();
    s.fontIndex = storedIndex;
    s.fontFamily = storedFamily;

    QCOMPARE(profileformat::settledFontIndex(s, fonts), index);
    const ProfileSettings settled = profileformat::settledInForm(s, fonts);
    QCOMPARE(settled.fontIndex, index);
    QCOMPARE(settled.fontFamily, family);
    QCOMPARE(profileformat::missingFontFamily(s, fonts), missing);
    const QString printed = printJobFromProfile(s, fonts).font.family();
    // Compared through numberFont, so that rows without a family expect whatever font an empty
    // name yields there.
    QCOMPARE(printed, numberFont(family, 14, true, false, false).family());
}

void TestProfileFormat::jobFromProfile()
{
    const QStringList families{QStringLiteral("Alpha Sans"), QStringLiteral("Beta Serif")};
    ProfileSettings s = everythingElse();
    // The largest value 64 bits can hold; a detour through a signed or floating type would lose
    // it.
    s.startNumber = QStringLiteral("18446744073709551615");
    s.digits = 120;
    // Past the last rotation, so this copy prints at angle 0.
    s.positions[2].rotation = 9;
    s.order = 2;

    PrintJob job = printJobFromProfile(s, families);
    QCOMPARE(job.start, Q_UINT64_C(18446744073709551615));
    QCOMPARE(job.grid, (numbering::Grid{4, 9999, 250}));
    QCOMPARE(job.order, numbering::Order::DownThroughStack);
    QCOMPARE(job.fillWidth, 99);
    QCOMPARE(job.stepX, 95);   // 2.5 cm at 37.8 units: 94.5 rounds up
    QCOMPARE(job.stepY, 1230); // 12.3 cm at 100
    // Offsets are multiplied by the coefficients and rounded, and the rotation index by 45
    // degrees. Position 1 gives 2.2 x 37.8 = 83.16, so 83, then 97 x 100 = 9700, and 2 x 45 = 90.
    const QVector<NumberCopy> copies = {{0, 0, 0},        {83, 9700, 90},   {125, 9600, 0},
                                        {166, 9500, 180}, {208, 9400, 225}, {249, 9300, 270},
                                        {291, 9200, 315}};
    QCOMPARE(job.copies, copies);
    // DejaVu Sans is not in the list, so the stored index 1 decides.
    QCOMPARE(job.font, numberFont(QStringLiteral("Beta Serif"), 31, false, true, true));
    QCOMPARE(job.color, QColor(0xfe, 0x0a, 0x7b));
    QCOMPARE(job.orientation, QPageLayout::Landscape);
    QCOMPARE(job.output, PrintOutput::Pdf);
    QCOMPARE(job.outputFile, QStringLiteral("print.pdf"));
    QCOMPARE(job.production.step, quint64(1));
    QCOMPARE(job.production.sheetCopies, 1);

    // Replaces the order 2 set above with 3 and fills in the production settings, which so far
    // were at their defaults.
    s = savedNow(s, true);
    job = printJobFromProfile(s, families);
    QCOMPARE(job.order, numbering::Order::StackForCutting);
    QCOMPARE(job.production.step, quint64(2));
    QCOMPARE(job.production.stackSheets, 250);
    QCOMPARE(job.production.sheetCopies, 3);
    QVERIFY(job.production.reverseSheets);
    QCOMPARE(job.production.prefix, QString::fromUtf8("Серия АА №"));
    QCOMPARE(job.production.suffix, QStringLiteral("/2026, x=1"));

    // The fallbacks: unreadable start, no zero fill, a font found neither by name nor by place,
    // and an invalid colour.
    s = formDefaults();
    s.startNumber = QStringLiteral("12a");
    s.zeroFill = false;
    s.fontIndex = 2;
    s.color = QColor();
    const PrintJob plain = printJobFromProfile(s, families);
    QCOMPARE(plain.order, numbering::Order::AcrossThenDown); // no order stored
    QCOMPARE(plain.start, quint64(0));
    // Width 0 turns padding off, although the profile still stores 2 digits.
    QCOMPARE(plain.fillWidth, 0);
    QCOMPARE(plain.copies, (QVector<NumberCopy>{{0, 0, 0}}));
    QCOMPARE(plain.font, numberFont(QString(), 14, true, false, false));
    QCOMPARE(plain.color, QColor(Qt::black));
    QCOMPARE(plain.orientation, QPageLayout::Portrait);
    QCOMPARE(plain.output, PrintOutput::Native);
    QCOMPARE(plain.outputFile, QString());
}

// The class with Q_OBJECT stands in this source file, so the generated moc code has to be included
// after it, or its meta-object would be missing when linking.
QTEST_MAIN(TestProfileFormat)
#include "tst_profileformat.moc"
