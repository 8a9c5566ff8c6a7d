/*
 * Drives the profile dialog through its own widgets and checks three results against one another:
 * what the form shows, what stands in profiles.conf, and which message boxes appeared. A typical
 * test enters a WorkDir, writes a store by hand or has the dialog write one, finds controls by
 * object name, and then compares. Order matters throughout: the WorkDir and the file must exist
 * before the dialog, and answers to modal windows must be queued before the click that opens them.
 * The later tests compare the form's ranges, captions and resulting print job with the profile
 * format, which works without the form.
 */
#include "artnum.h"
#include "codesdialog.h"
#include "eventwait.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "profileformat.h"
#include "profilejob.h"
#include "runsettingsdialog.h"
#include "workdir.h"
#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include "smalldisk.h"
#endif

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Relative on purpose: the helpers below open it in the current directory, so they see the store
// of whichever directory the running test has entered.
const QString storeName = QStringLiteral("profiles.conf");
// Compared literally with the titles of the boxes, which is how a test tells a save that was
// turned down from a deletion that was.
const QString saveTitle = QStringLiteral("Сохранение профиля...");
const QString deleteTitle = QStringLiteral("Удаление профиля...");

// The combo box is editable, so its text may name something other than the current entry; tests
// that care about this check currentText() and currentIndex() separately.
QComboBox *profileList(ArtNum &dialog)
{
    return control<QComboBox>(dialog, QStringLiteral("cmbProfile"));
}

QStringList listedProfiles(ArtNum &dialog)
{
    QStringList names;
    QComboBox *list = profileList(dialog);
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

// Asks the palette for the label's own background role instead of reading pixels, so it gives the
// colour even while the dialog has never been shown.
QColor swatchColour(ArtNum &dialog)
{
    auto *swatch = control<QLabel>(dialog, QStringLiteral("labFontColorValue"));
    return swatch->palette().color(swatch->backgroundRole());
}

// Replaces whatever the file held. The QFile is closed when the function returns, so a dialog
// created next reads complete content. A failing QVERIFY leaves just this helper: the calling test
// goes on, already marked as failed.
void writeStore(const QByteArray &content)
{
    QFile file(storeName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file gives the same empty array as an empty one, so a test that needs the file to be
// absent asks QFile::exists() instead. No text mode is set, so a CR before a line end would show
// up in comparisons.
QByteArray readStore(const QString &path = storeName)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key=value lines of one section of the file, as written.
QStringList sectionLines(const QByteArray &file, const QString &header)
{
    QStringList lines;
    // A small state machine: a line beginning with "[" switches collecting on if the whole line
    // equals the header, brackets included, and off otherwise. For
    // "[Keep]\nStartNumber=5\n[keep]\nStartNumber=6" and the header "[keep]" the result is
    // "StartNumber=6". An absent section gives an empty list, which deleteAnswered() relies on.
    bool inside = false;
    for (const QString &line : QString::fromLatin1(file).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inside = line == header;
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// What the user can see of the settings: every value and check state with its
// enabled state, and the colour swatch. The profile list is left out.
QStringList formState(ArtNum &dialog)
{
    QStringList state;
    // The search is recursive, so a control added to the dialog with an object name is compared
    // without any change here, provided it is one of the kinds handled below.
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        // Qt gives its inner widgets, such as the line edit inside a spin box, names starting with
        // "qt_"; their text is already reported by the control that owns them.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            name == QLatin1String("cmbProfile"))
            continue;
        QString value;
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            value = edit->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // Plain push buttons are skipped together with their enabled state. deleteAnswered()
            // needs this: it expects equal states before and after a deletion, although
            // btnDeleteProfile becomes disabled.
            if (!button->isCheckable())
                continue;
            value = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            value = spin->text();
        else if (auto *list = qobject_cast<QComboBox *>(widget))
            value = QString::number(list->currentIndex());
        else if (!qobject_cast<QGroupBox *>(widget))
            continue;
        // A group box reaches this point with an empty value, so its entry carries just the
        // enabled state: "grpDriver=" or "grpDriver= (disabled)".
        state << name + QLatin1Char('=') + value +
                     (widget->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    state << QStringLiteral("colour=") + swatchColour(dialog).name();
    // The settings of «Тираж…» are edited in a dialog of their own, so the widget loop cannot see
    // them; they are read from the form's settings instead. Booleans pass through arg() as 1 or 0:
    // step 3, stack 5, copies 2, reversed, part 2 of 3 and descending give "3 5 2 1 ... 2/3 1".
    const ProductionSettings production = dialog.formSettings().production;
    state << QStringLiteral("production=%1 %2 %3 %4 [%5] [%6] [%7] %8/%9 %10")
                 .arg(production.step)
                 .arg(production.stackSheets)
                 .arg(production.sheetCopies)
                 .arg(production.reverseSheets)
                 .arg(production.prefix, production.suffix, production.series)
                 .arg(production.setPart)
                 .arg(production.setParts)
                 .arg(production.descending);
    // Sorting makes the result independent of the order in which the widgets are found, so two
    // dialogs can be compared as plain lists.
    state.sort();
    return state;
}

// The user opens the profile list, moves to the entry and presses Enter.
void chooseProfile(ArtNum &dialog, const QString &name)
{
    QComboBox *list = profileList(dialog);
    // findText() matches the whole text with its letter case, so "keep" does not find "Keep". The
    // row number serves for the popup's model too, as the view shows the combo box's own model.
    const int row = list->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), eventWaitMs);
    // Setting the view's current index merely highlights the row. Return is what makes the combo
    // box accept it and close the popup, hence the wait for the view to be visible before and
    // hidden after.
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), eventWaitMs);
}

// Answers the next message box with Yes where it offers Yes, otherwise OK, so
// that a box the test did not expect is recorded instead of blocking.
void acceptNextBox(ModalAnswerer &answerer)
{
    // The callback runs later, while the modal box is open; here it is just queued. Tests queue
    // one of these per box they are prepared to meet.
    answerer.then([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // button() returns null for a standard button the box does not have, which is what selects
        // the OK branch.
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->button(QMessageBox::Ok))->click();
    });
}

// The state of one control as the user sees it; "colour" is the swatch.
QVariant observed(ArtNum &dialog, const QString &controlName)
{
    // The variant's type follows the control: QColor for the swatch, bool for a button, int for a
    // spin box or a list index, double for a double spin box. The rows of
    // storedValuesAsRead_data() use matching types, for example 0.0 for sboxSizeX but 1 for
    // sboxNumLists.
    if (controlName == QLatin1String("colour"))
        return swatchColour(dialog);
    if (auto *button = dialog.findChild<QAbstractButton *>(controlName))
        return button->isChecked();
    if (auto *spin = dialog.findChild<QSpinBox *>(controlName))
        return spin->value();
    if (auto *spin = dialog.findChild<QDoubleSpinBox *>(controlName))
        return spin->value();
    return control<QComboBox>(dialog, controlName)->currentIndex();
}

// Puts the text in at once, without key events, focus or completion, and leaves the current entry
// as it is. Tests in which the keys themselves matter, such as returnInProfileField(), type into
// the field instead.
void typeName(ArtNum &dialog, const QString &name)
{
    profileList(dialog)->setEditText(name);
}

// The click is delivered synchronously: if it opens a modal window, this returns after that window
// has closed. Answers must therefore be queued first, and results can be checked on the next line.
// A disabled button ignores the click.
void click(ArtNum &dialog, const char *button)
{
    QTest::mouseClick(control<QPushButton>(dialog, QLatin1String(button)), Qt::LeftButton);
}

// Overwrites whatever name the field shows. Tests that save the current profile under its own name
// call click() directly, so the field stays as choosing the profile left it.
void save(ArtNum &dialog, const QString &name)
{
    typeName(dialog, name);
    click(dialog, "btnSaveProfile");
}

// Cuts at the first "=", so a value that contains one does not disturb the key.
QStringList keysOf(const QStringList &lines)
{
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(QLatin1Char('='), 0, 0);
    return keys;
}

// Every key of a profile, as the program writes them now: its first
// profile in the file the format's own test compares byte for byte.
QStringList allKeys()
{
    // The path is put together by the compiler from the source directory macro, so it does not
    // depend on the directory a test has entered. If the data file cannot be read the list is
    // empty, and the tests that compare key sets or counts fail.
    return keysOf(sectionLines(
        readStore(QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/profiles-written.conf")),
        QStringLiteral("[Defaults]")));
}

// A stored value as a user's or another program's hand may have left it: in
// the control's range, beyond it, text that does not convert, or no key.
QString randomStoredValue(QRandomGenerator &random, const QString &key)
{
    // One draw from 0 to 9 picks the kind of value for any key: 0 leaves the key out, 1 stores
    // unsuitable text, 2 spoils a start number or a colour, and the rest take the key's own range.
    // Most values are thus plausible, with damage mixed in.
    const int kind = random.bounded(10);
    if (kind == 0)
        return QString(); // key left out (see below)
    // These include an empty but not null string. The caller leaves out null values alone, so ""
    // is stored as a key with nothing after its "=".
    if (kind == 1)
        return QStringList{"abc", "", "x7", "-", "1,5"}.at(random.bounded(5));
    // generateDouble() is below 1, so before rounding the result runs from low up to, but not
    // including, high. With -1, 101 and two decimals a draw of 0.5 gives "50.00".
    const auto number = [&](double low, double high, int decimals) {
        return QString::number(low + random.generateDouble() * (high - low), 'f', decimals);
    };
    if (key == "StartNumber") {
        QString digits;
        // Builds 1 to 22 digits, leading zeros included. With kind 2 a letter is added at the end,
        // so the text is no longer a number although it starts like one.
        for (int i = random.bounded(1, 23); i > 0; --i)
            digits += QChar('0' + random.bounded(10));
        return kind == 2 ? digits + "a" : digits;
    }
    if (key == "Driver")
        return QStringList{"Native", "native", "PDF", "x"}.at(random.bounded(4));
    // Of these three only the Cyrillic caption for portrait selects portrait; the English word
    // ends as landscape, as storedValuesAsRead_data() also expects.
    if (key == "Orientation")
        return QStringList{QString::fromUtf8("Портрет"), QString::fromUtf8("Альбом"), "Portrait"}
            .at(random.bounded(3));
    // The mask keeps 24 bits, which name() writes as "#" and six hex digits. The damaged list
    // mixes a colour name that does convert with texts that do not, among them one of five digits.
    if (key == "FontColor")
        return kind == 2 ? QStringList{"red", "#12345", "", "nocolour"}.at(random.bounded(4))
                         : QColor::fromRgb(random.generate() & 0xffffff).name();
    // Covers a family as it is spelled, one in another letter case, an empty value and a name that
    // is not expected to be installed.
    if (key == "FontFamily")
        return QStringList{"DejaVu Sans", "liberation serif", "", "Нет такого шрифта"}.at(
            random.bounded(4));
    // Gives -1 to 5. A negative order after settling means the profile names none, and the form's
    // list then stays where it was; the comparing test allows for that.
    if (key == "Order")
        return QString::number(random.bounded(-1, 6));
    // The last value is the largest unsigned 64-bit number, too large for a signed 64-bit integer,
    // so conversion and clamping are both exercised.
    if (key == "Step")
        return QStringList{"0", "1", "7", "1000000001", "18446744073709551615"}.at(
            random.bounded(5));
    if (key == "SheetCopies")
        return QString::number(random.bounded(-1, 101));
    // The text with a comma matters because QSettings splits an unquoted value at commas into a
    // list; it must come back as one string. The row of 45 letters tries a long text.
    if (key == "Prefix" || key == "Suffix")
        return QStringList{QString::fromUtf8("Серия АА №"), "", "a, b", "/2026",
                           QString(45, QLatin1Char('x'))}
            .at(random.bounded(5));
    // The order of the branches matters: FontColor and FontFamily have returned above, and
    // FontName and FontSize are excluded by name, so "Font" here catches just the on/off font
    // keys.
    if (key == "ZeroFill" || key == "ShowPrintDialog" || key == "ReverseSheets" ||
        (key.startsWith("Font") && key != "FontName" && key != "FontSize") || key.startsWith("chk"))
        return QStringList{"true", "false", "1", "0", "yes", "False"}.at(random.bounded(6));
    if (key == "FontName")
        return QString::number(random.bounded(-2, 8));
    if (key.startsWith("Rot"))
        return QString::number(random.bounded(-2, 10));
    // Zero to three decimals are drawn, more than the offset boxes keep, so rounding is tried
    // along with the limits: 5.256 has to settle as 5.26 on both sides of the comparison.
    if (key.startsWith("Size") || key.startsWith("Disp"))
        return number(-1, 101, random.bounded(4));
    if (key.startsWith("Koeff"))
        return number(-1, 1001, random.bounded(4));
    if (key == "FontSize" || key == "NumDigits")
        return QString::number(random.bounded(-1, 102));
    // A key without a branch above ends here, so one newly added to the format is stored as a
    // whole number from -1 to 10000 until it gets a case of its own.
    return QString::number(random.bounded(-1, 10001)); // sheets, objects across and down
}

} // namespace

// Qt Test runs the private slots as tests in the order declared; a slot whose name ends in _data
// fills the table for the slot it is named after and is not run by itself. There are no shared
// fields and no init() or cleanup(): a test creates its own directory, answerer and dialog, so
// tests can be added or moved freely, but a new one must be declared here to run.
class TestProfiles : public QObject
{
    Q_OBJECT

private slots:
    void fileAsWritten_data();
    void fileAsWritten();
    void roundTripRestoresEveryControl();
    void calibrationSetsTheCoefficients_data();
    void calibrationSetsTheCoefficients();
    void listFilledAtStartWithoutApplying();
    void storedValuesAsRead_data();
    void storedValuesAsRead();
    void missingKeysTakeTheirDefaults();
    void extraKeysSurviveALaterSave();
    void malformedFileReadsAsNoProfiles();
    void applyingAnUnstoredNameChangesNothing_data();
    void applyingAnUnstoredNameChangesNothing();
    void storedDigitCountWinsOverInterlock();
    void storedPositionChecksDisabledBox();
    void printDialogChoiceDisablesPrinterGroups();
    void saveRefused_data();
    void saveRefused();
    void newNameIsAddedAndCurrent();
    void savingAgainOverwritesAndKeepsList();
    void deleteAnswered_data();
    void deleteAnswered();
    void deleteRefused_data();
    void deleteRefused();
    void storeStaysInFirstWorkingDirectory();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void returnInProfileField_data();
    void returnInProfileField();
    void savingUnderTypedStoredName();
    void fileMatchesEarlierVersion();
    void missingFontFamilyWarns_data();
    void missingFontFamilyWarns();
    void symbolFontWarns();
    void formAgreesWithTheFormat_data();
    void runSettingsAgreeWithTheFormat();
    void codesTypedIntoTheirDialogAreKept();
    void formAgreesWithTheFormat();
    void fontListWithoutWidgets();
    void jobReadFromFormEqualsJobFromProfile();
};

void TestProfiles::fileAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    QTest::addRow("plain") << "Tickets"
                           << "[Tickets]";
    // QSettings escapes section names: a character beyond Latin-1 becomes %U and four hex digits,
    // a blank becomes %20. "Мой" is thus %U041C%U043E%U0439, while digits and Latin letters stay
    // as they are.
    QTest::addRow("blanks and Cyrillic")
        << "Мой профиль 2"
        << "[%U041C%U043E%U0439%20%U043F%U0440%U043E%U0444%U0438%U043B%U044C%202]";
    // A name made of one blank is not empty and is accepted as typed, so the name must not be
    // trimmed on the way to the file.
    QTest::addRow("blank only") << " "
                                << "[%20]";
}

// Saves a nearly untouched form and checks the header, the set of keys and a selection of default
// values in the raw file.
void TestProfiles::fileAsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, header);
    WorkDir dir;
    ModalAnswerer answerer;
    // No box is expected. The queued OK keeps an unexpected warning from blocking the run, and the
    // empty seen() below then reports it. Several tests here use the same device.
    answerer.thenPress(QMessageBox::Ok);
    {
        // The scope destroys the dialog before the file is read, so the checks see what remains on
        // disk after it has gone.
        ArtNum dialog;
        control<QDoubleSpinBox>(dialog, "sboxSizeX")->setValue(7.5);
        save(dialog, name);
        QCOMPARE(listedProfiles(dialog), QStringList{name});
        QCOMPARE(profileList(dialog)->currentText(), name);
    }
    QVERIFY(answerer.seen().isEmpty());

    const QByteArray file = readStore();
    // No later section start, together with the header at the very beginning, proves that the file
    // holds exactly one section with nothing before it.
    QCOMPARE(file.count("\n["), 0);
    QVERIFY(file.startsWith(header.toLatin1() + '\n'));
    const QStringList lines = sectionLines(file, header);
    QStringList written = keysOf(lines);
    QStringList expected = allKeys();
    // Both lists are sorted because the set of keys is the point here; the order of the lines is
    // compared in fileMatchesEarlierVersion().
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
    // SizeX is the one value changed above; the rest are defaults. Doubles without a fraction are
    // written as whole numbers, hence "SizeY=0". The raw string keeps the backslashes of the file:
    // the \x codes spell the caption "Портрет".
    for (const char *line :
         {"StartNumber=1", "ZeroFill=false", "NumDigits=2", "KoeffX=36", "KoeffY=38", "SizeX=7.5",
          "SizeY=0", "FontColor=#000000", "Driver=Native", "FontBold=true", "chk1=true",
          "chk2=false", "DispX12=0", "Rot1=0",
          R"(Orientation=\x41f\x43e\x440\x442\x440\x435\x442)"})
        QVERIFY2(lines.contains(line), qPrintable(line));
}

// «Тираж…» → «Калибровка…»: the rulers of 10 cm measured on the test sheet
// printed with the form's coefficients give those that make them true;
// «Применить» hands them to «Тираж…», whose OK puts them into the form and
// whose «Отмена» keeps the old ones. A length no ruler of 10 cm can have, in
// the unit chosen, and a coefficient the form cannot hold are refused.
void TestProfiles::calibrationSetsTheCoefficients_data()
{
    // The new coefficient is the old one times 10 cm divided by the measured length, rounded to
    // one decimal: 36 × 10 / 9.6 = 37.5 and 38 × 10 / 10.2 = 37.25, shown as 37.3. In the refused
    // rows the expected coefficients equal the ones the form started with.
    QTest::addColumn<QString>("measuredX");
    QTest::addColumn<QString>("measuredY");
    QTest::addColumn<bool>("millimetres");
    QTest::addColumn<double>("printedX"); // the form's X coefficient; Y is 38,0
    QTest::addColumn<bool>("accepted");   // «Тираж…» closed with OK
    QTest::addColumn<double>("coefficientX");
    QTest::addColumn<double>("coefficientY");
    QTest::addColumn<QString>("refusal"); // how the result line starts, if refused
    const QString none;
    QTest::addRow("centimetres, comma") << "9,6"
                                        << "10,2" << false << 36.0 << true << 37.5 << 37.3 << none;
    QTest::addRow("centimetres, full stop")
        << "9.6"
        << "10" << false << 36.0 << true << 37.5 << 38.0 << none;
    // The same rulers in millimetres: 96 mm is 9.6 cm and gives 37.5 again, and 95 mm gives 38 ×
    // 100 / 95 = 40.
    QTest::addRow("millimetres") << "96"
                                 << "95" << true << 36.0 << true << 37.5 << 40.0 << none;
    QTest::addRow("«Тираж…» cancelled: the form keeps its own")
        << "9,6"
        << "10,2" << false << 36.0 << false << 36.0 << 38.0 << none;
    // Both limits themselves are still accepted: 36 × 10 / 7 is about 51.4 and 38 × 10 / 13 about
    // 29.2. The rows with 6,9 cm and 131 mm lie just outside them.
    QTest::addRow("30 per cent off either way: still a ruler")
        << "7"
        << "13" << false << 36.0 << true << 51.4 << 29.2 << none;
    QTest::addRow("not a length") << "9,6"
                                  << "abc" << false << 36.0 << true << 36.0 << 38.0
                                  << "Введите обе длины числом";
    // The numbers are good as centimetres, but 9,6 mm is nowhere near a 10 cm ruler, so a wrong
    // unit is caught by the same limit instead of giving a coefficient ten times too large.
    QTest::addRow("centimetres typed, millimetres chosen")
        << "9,6"
        << "10,2" << true << 36.0 << true << 36.0 << 38.0
        << "Шкала по ширине: 9,6 мм — так далеко от 10 см";
    QTest::addRow("more than 30 per cent short")
        << "6,9"
        << "10" << false << 36.0 << true << 36.0 << 38.0 << "Шкала по ширине: 6,9 см";
    QTest::addRow("more than 30 per cent long, millimetres")
        << "100"
        << "131" << true << 36.0 << true << 36.0 << 38.0 << "Шкала по высоте: 131 мм";
    QTest::addRow("far too short")
        << "0,001"
        << "10" << false << 36.0 << true << 36.0 << 38.0 << "Шкала по ширине: 0,001 см";
    // The text converts to a finite number close to the largest a double can hold, so the distance
    // check has to refuse it, not the conversion.
    QTest::addRow("far too long") << "10"
                                  << "1e308" << false << 36.0 << true << 36.0 << 38.0
                                  << "Шкала по высоте: 1e308 см";
    // The length is acceptable, but 999 × 10 / 7 is about 1427, more than the form can hold. The
    // expected text stops after the first digit, as the result line is compared by its beginning.
    QTest::addRow("beyond the form's coefficients")
        << "7"
        << "10" << false << 999.0 << true << 999.0 << 38.0 << "Коэффициент X получился бы 1";
}

// Two modal windows are nested here, so two answers are queued: the first for «Тираж…», the second
// for the calibration that opens over it.
void TestProfiles::calibrationSetsTheCoefficients()
{
    QFETCH(QString, measuredX);
    QFETCH(QString, measuredY);
    QFETCH(bool, millimetres);
    QFETCH(double, printedX);
    QFETCH(bool, accepted);
    QFETCH(double, coefficientX);
    QFETCH(double, coefficientY);
    QFETCH(QString, refusal);
    WorkDir dir;
    ArtNum dialog;
    control<QDoubleSpinBox>(dialog, "sboxKoeffX")->setValue(printedX);
    ModalAnswerer answerer;
    QString result;
    bool applicable = false;
    // The calibration opens over «Тираж…»: clicked from a timer of its own,
    // so that the answerer goes on polling while it is open.
    answerer.then([accepted](QWidget *run) {
        // The click inside the timer returns when the calibration has closed, so «Тираж…» is
        // accepted or rejected after the new coefficients have reached it. With run as the context
        // object the timer is dropped if that window goes first.
        QTimer::singleShot(0, run, [run, accepted] {
            QTest::mouseClick(control<QPushButton>(run, QStringLiteral("btnCalibration")),
                              Qt::LeftButton);
            if (accepted)
                qobject_cast<QDialog *>(run)->accept();
            else
                qobject_cast<QDialog *>(run)->reject();
        });
    });
    // The locals captured by reference are still alive when this runs, because the click that
    // starts it all returns after both windows have closed.
    answerer.then([&](QWidget *calibration) {
        QTest::keyClicks(control<QLineEdit>(calibration, QStringLiteral("txtMeasuredX")),
                         measuredX);
        QTest::keyClicks(control<QLineEdit>(calibration, QStringLiteral("txtMeasuredY")),
                         measuredY);
        // The flag serves as the list index: false is 0 for centimetres, true is 1 for
        // millimetres.
        control<QComboBox>(calibration, QStringLiteral("cmbUnit"))->setCurrentIndex(millimetres);
        // Read before the apply button is touched, while the dialog is still open and shows the
        // outcome of the typed lengths.
        result = control<QLabel>(calibration, QStringLiteral("labResult"))->text();
        auto *apply = control<QPushButton>(calibration, QStringLiteral("btnApplyCalibration"));
        applicable = apply->isEnabled();
        if (applicable)
            QTest::mouseClick(apply, Qt::LeftButton);
        // If the dialog is still open, because applying was disabled or did not close it, it is
        // rejected here; otherwise the nested event loop would never end.
        if (calibration->isVisible())
            qobject_cast<QDialog *>(calibration)->reject();
    });
    click(dialog, "btnRunSettings");

    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "sboxKoeffX")->value(), coefficientX);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "sboxKoeffY")->value(), coefficientY);
    // A refusal and a usable apply button must exclude each other, so the button's state is
    // checked against the row's refusal text.
    QCOMPARE(applicable, refusal.isEmpty());
    // The accepted line starts with the old coefficient in Russian notation, so 36.0 is expected
    // as "36,0" before the arrow.
    const QString expected = refusal.isEmpty()
                                 ? QStringLiteral("Коэффициент X: %1 → ")
                                       .arg(QLocale(QLocale::Russian).toString(printedX, 'f', 1))
                                 : refusal;
    QVERIFY2(result.startsWith(expected), qPrintable(result));
}

// «Коды…» over «Тираж…», typed into with keys as an operator types under
// ru_RU: the profile keeps the codes, and applying it shows them again.
void TestProfiles::codesTypedIntoTheirDialogAreKept()
{
    WorkDir dir;
    ModalAnswerer answerer;
    // Ctrl+A selects the old content so that the typed text replaces it. Real keys are used
    // instead of setValue() so that the field's own validation and number format take part; below,
    // both "1,25" and "0.5" have to be understood.
    const auto typeInto = [](QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    };
    // Queues two answers at once: one for «Тираж…», which opens the codes dialog from a timer and
    // then accepts, and one that works in the codes dialog itself. The click in the timer returns
    // once the codes dialog is closed, so what it handed over is included in the accept.
    const auto openCodes = [&answerer](const std::function<void(QWidget *)> &inCodes) {
        answerer.then([](QWidget *run) {
            QCOMPARE(run->objectName(), QStringLiteral("RunSettingsDialog"));
            QTimer::singleShot(0, run, [run] {
                QTest::mouseClick(control<QPushButton>(run, QStringLiteral("btnCodes")),
                                  Qt::LeftButton);
                qobject_cast<QDialog *>(run)->accept();
            });
        });
        answerer.then(inCodes);
    };
    {
        ArtNum dialog;
        openCodes([&](QWidget *codes) {
            QCOMPARE(codes->objectName(), QStringLiteral("CodesDialog"));
            auto *kind = control<QComboBox>(codes, QStringLiteral("cmbCode2"));
            kind->setFocus();
            QTest::keyClick(kind, Qt::Key_Down); // нет → Code 128
            QTest::keyClick(kind, Qt::Key_Down); // → QR
            typeInto(control<QDoubleSpinBox>(codes, QStringLiteral("sboxCodeX2")), "1,25");
            typeInto(control<QDoubleSpinBox>(codes, QStringLiteral("sboxCodeY2")), "0.5");
            typeInto(control<QDoubleSpinBox>(codes, QStringLiteral("sboxCodeSize2")), "2,5");
            auto *turn = control<QComboBox>(codes, QStringLiteral("cmbCodeRot2"));
            turn->setFocus();
            QTest::keyClick(turn, Qt::Key_Down); // 90°
            // The number's place is there already: the address goes before it.
            auto *content = control<QLineEdit>(codes, QStringLiteral("txtCodeContent2"));
            content->setFocus();
            // Home puts the cursor in front of the placeholder for the number, so the typed
            // address ends up before it, as the comparison at the end of the test expects.
            QTest::keyClick(content, Qt::Key_Home);
            QTest::keyClicks(content, "https://example.org/t/");
            // Position 1 stays without a code: its fields are not to be typed in.
            QVERIFY(!control<QDoubleSpinBox>(codes, QStringLiteral("sboxCodeSize1"))->isEnabled());
            // Return closes the codes dialog the way an operator would; the click waiting in the
            // timer then returns and «Тираж…» is accepted.
            QTest::keyClick(codes, Qt::Key_Return);
        });
        click(dialog, "btnRunSettings");
        // Shows that both queued callbacks really ran. Without it, a dialog that failed to open
        // would leave the checks inside them unexecuted and unnoticed.
        QCOMPARE(answerer.pendingCount(), 0);
        save(dialog, "Билет");
    }
    const QStringList lines = sectionLines(readStore(), "[%U0411%U0438%U043B%U0435%U0442]");
    for (const char *line :
         {"Code1=none", "Code2=qr", "CodeX2=1.25", "CodeY2=0.5", "CodeSize2=2.5", "CodeRot2=90"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);

    // A second dialog starts with its own defaults, so the codes it shows can come from nowhere
    // but the stored profile.
    ArtNum fresh;
    chooseProfile(fresh, QString::fromUtf8("Билет"));
    CodeSettings shown;
    openCodes([&shown](QWidget *codes) {
        // Index 1 is the second position, the one filled in above. The value is copied before the
        // dialog is rejected, so merely looking at the codes changes nothing.
        shown = qobject_cast<CodesDialog *>(codes)->positions()[1];
        qobject_cast<QDialog *>(codes)->reject();
    });
    click(fresh, "btnRunSettings");
    QCOMPARE(answerer.pendingCount(), 0);
    QCOMPARE(shown, (CodeSettings{codes::Symbology::Qr, 1.25, 0.5, 2.5, 90,
                                  QString::fromUtf8("https://example.org/t/{номер}")}));
}

// Moves the controls away from their defaults, saves, and compares the complete form state with
// that of a fresh dialog to which the profile is applied. A setting that is not stored or not
// restored shows as a differing line.
void TestProfiles::roundTripRestoresEveryControl()
{
    WorkDir dir;
    ModalAnswerer answerer;
    QStringList savedState;
    {
        ArtNum dialog;
        control<QLineEdit>(dialog, "txtStartNum")->setText("00042");
        control<QCheckBox>(dialog, "chkZeroFill")->setChecked(true);
        control<QSpinBox>(dialog, "sboxRazr")->setValue(9);
        control<QSpinBox>(dialog, "sboxNumLists")->setValue(17);
        control<QDoubleSpinBox>(dialog, "sboxSizeX")->setValue(3.4);
        control<QDoubleSpinBox>(dialog, "sboxSizeY")->setValue(5.6);
        control<QDoubleSpinBox>(dialog, "sboxKoeffX")->setValue(40.5);
        control<QDoubleSpinBox>(dialog, "sboxKoeffY")->setValue(999);
        control<QSpinBox>(dialog, "sboxNumWidth")->setValue(3);
        control<QSpinBox>(dialog, "sboxNumHeigth")->setValue(4);
        control<QRadioButton>(dialog, "rbPdf")->setChecked(true);
        control<QRadioButton>(dialog, "rbLandscape")->setChecked(true);
        control<QCheckBox>(dialog, "chkPrintDialog")->setChecked(true);
        auto *fonts = control<QFontComboBox>(dialog, "cmbFont");
        QVERIFY2(fonts->count() > 1, "needs two fonts to tell them apart");
        fonts->setCurrentIndex(fonts->count() - 1);
        control<QSpinBox>(dialog, "sboxFontSize")->setValue(23);
        control<QCheckBox>(dialog, "chkBold")->setChecked(false);
        control<QCheckBox>(dialog, "chkItalic")->setChecked(true);
        control<QCheckBox>(dialog, "chkUnderline")->setChecked(true);
        // Each position gets values of its own: position 1 has X 1.5, Y 97.9 and rotation index 1,
        // position 12 has X 12.5, Y 86.9 and index 4. A mix-up between two positions therefore
        // cannot go unnoticed.
        for (int position = 1; position <= 12; ++position) {
            const QString n = QString::number(position);
            control<QCheckBox>(dialog, "chk" + n)->setChecked(true);
            control<QDoubleSpinBox>(dialog, "sboxX" + n)->setValue(position + 0.5);
            control<QDoubleSpinBox>(dialog, "sboxY" + n)->setValue(98.9 - position);
            control<QComboBox>(dialog, "cmbRot" + n)->setCurrentIndex(position % 8);
        }
        // Confirms that no dependency between the boxes has cleared the last one, so the saved
        // profile really has all twelve positions on.
        QVERIFY(control<QCheckBox>(dialog, "chk12")->isChecked());
        // The answer is queued before the button is clicked, since the colour dialog holds up the
        // click until it is closed.
        answerer.then([](QWidget *modal) {
            auto *colours = qobject_cast<QColorDialog *>(modal);
            colours->setCurrentColor(QColor(0x12, 0xab, 0x34));
            colours->accept();
        });
        click(dialog, "btnFontColor");
        QCOMPARE(swatchColour(dialog), QColor(0x12, 0xab, 0x34));
        control<QComboBox>(dialog, "cmbOrder")->setCurrentIndex(3);
        answerer.then([](QWidget *modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("RunSettingsDialog"));
            modal->findChild<QSpinBox *>("sboxStep")->setValue(3);
            modal->findChild<QSpinBox *>("sboxStackSheets")->setValue(5);
            modal->findChild<QSpinBox *>("sboxSheetCopies")->setValue(2);
            modal->findChild<QCheckBox *>("chkReverseSheets")->setChecked(true);
            modal->findChild<QLineEdit *>("txtPrefix")->setText(QString::fromUtf8("Серия АА №"));
            QTest::keyClicks(modal->findChild<QLineEdit *>("txtSuffix"), "/2026");
            // Key by key, as a Russian keyboard sends the letters.
            for (const QChar c : QString::fromUtf8("Касса 2027"))
                QTest::sendKeyEvent(QTest::Click, modal->findChild<QLineEdit *>("txtSeries"),
                                    c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode()))
                                                       : Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
            for (const char *spin : {"sboxSetParts", "sboxSetPart"}) {
                auto *box = modal->findChild<QSpinBox *>(spin);
                // Selecting the old value makes the typed digit replace it; otherwise the digit
                // would be added to the number already in the box.
                box->selectAll();
                QTest::keyClicks(box, spin == QByteArray("sboxSetParts") ? "3" : "2");
            }
            QTest::keyClick(modal->findChild<QCheckBox *>("chkDescending"), Qt::Key_Space);
            qobject_cast<QDialog *>(modal)->accept();
        });
        click(dialog, "btnRunSettings");

        save(dialog, "Всё");
        // Taken while the first dialog still exists and after the save, so it also covers any
        // change that saving itself might make to the form.
        savedState = formState(dialog);
    }
    // Makes sure the saved state really contains the run settings; if they had not been taken
    // over, both sides below could agree on defaults. The message prints the whole state on a
    // mismatch.
    QVERIFY2(savedState.contains(
                 QString::fromUtf8("production=3 5 2 1 [Серия АА №] [/2026] [Касса 2027] 2/3 1")),
             qPrintable(savedState.join('\n')));

    ArtNum fresh;
    const QStringList freshState = formState(fresh);
    // Moves the order off its starting entry and away from the saved index 3, so the profile has
    // to set it.
    control<QComboBox>(fresh, "cmbOrder")->setCurrentIndex(1);
    chooseProfile(fresh, "Всё");
    const QStringList applied = formState(fresh);
    // Guards against an empty comparison: if the profile held nothing but defaults, the next line
    // would pass even if applying did nothing.
    QVERIFY(applied != freshState);
    QCOMPARE(applied, savedState); // the order and the run settings too
    // The colour dialog and «Тираж…» are the two windows seen; a third would mean that saving or
    // applying had raised a warning.
    QCOMPARE(answerer.seen().size(), 2);
}

// Nothing is current until the user picks or types a name: a Save right
// after the start must not write the form's defaults over the first profile.
void TestProfiles::listFilledAtStartWithoutApplying()
{
    WorkDir dir;
    // Beta stands first in the file, so the expected list also proves that names are sorted. Both
    // start numbers differ from the form's own 1, so a profile applied by mistake at the start
    // would show.
    const QByteArray file = "[Beta]\nStartNumber=77\n[Alpha]\nStartNumber=55\n";
    writeStore(file);
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    ArtNum dialog;
    QCOMPARE(listedProfiles(dialog), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(profileList(dialog)->currentIndex(), -1);
    QCOMPARE(profileList(dialog)->currentText(), QString());
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), QStringLiteral("1"));
    QVERIFY(!control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
    QVERIFY(control<QPushButton>(dialog, "btnSaveProfile")->isEnabled());

    click(dialog, "btnSaveProfile");
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, saveTitle);
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Введите имя профиля!"));
    // The file is compared byte by byte, so even a rewrite with equal content in another order
    // would be noticed.
    QCOMPARE(readStore(), file);

    chooseProfile(dialog, "Beta");
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), QStringLiteral("77"));

    // Typing over the name keeps the entry current; the save button stays
    // enabled even for an empty name, whose save is answered by a warning.
    typeName(dialog, QString());
    QVERIFY(control<QPushButton>(dialog, "btnSaveProfile")->isEnabled());
    QVERIFY(control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
}

// Each row first applies a profile that moves the control away from the
// expected result (or, where the control must stay, away from its form
// default), then a profile holding one hand-written line.
void TestProfiles::storedValuesAsRead_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QVariant>("expected");

    // The escaped form QSettings uses for the caption "Портрет"; the raw string keeps the
    // backslashes as they stand in the file.
    const QByteArray portrait = R"(Orientation=\x41f\x43e\x440\x442\x440\x435\x442)";
    const QByteArray blue = "FontColor=#0000ff";
    const QVariant blueColour = QColor(Qt::blue);
    // Any text counts as true except an empty one, "0" and "false" in any letter case, which is
    // how QVariant turns a string into a bool. The five ZeroFill rows cover both sides.
    QTest::addRow("ZeroFill yes") << QByteArray("ZeroFill=false") << QByteArray("ZeroFill=yes")
                                  << "chkZeroFill" << QVariant(true);
    QTest::addRow("ZeroFill 1") << QByteArray("ZeroFill=false") << QByteArray("ZeroFill=1")
                                << "chkZeroFill" << QVariant(true);
    QTest::addRow("ZeroFill 0") << QByteArray("ZeroFill=true") << QByteArray("ZeroFill=0")
                                << "chkZeroFill" << QVariant(false);
    QTest::addRow("ZeroFill False") << QByteArray("ZeroFill=true") << QByteArray("ZeroFill=False")
                                    << "chkZeroFill" << QVariant(false);
    QTest::addRow("ZeroFill empty") << QByteArray("ZeroFill=true") << QByteArray("ZeroFill=")
                                    << "chkZeroFill" << QVariant(false);
    // The driver name is compared with its letter case, so "native" is not the native driver and
    // the PDF button ends up checked.
    QTest::addRow("Driver native")
        << QByteArray("Driver=Native") << QByteArray("Driver=native") << "rbPdf" << QVariant(true);
    QTest::addRow("Orientation caption")
        << QByteArray("Orientation=x") << portrait << "rbPortrait" << QVariant(true);
    QTest::addRow("Orientation other")
        << portrait << QByteArray("Orientation=Portrait") << "rbLandscape" << QVariant(true);
    // Zero is below the control's minimum and is raised to 1. The next row gets there in two
    // steps: "x7" converts to 0, which is then raised to 1.
    QTest::addRow("NumLists 0") << QByteArray("NumLists=5") << QByteArray("NumLists=0")
                                << "sboxNumLists" << QVariant(1);
    QTest::addRow("NumLists garbage")
        << QByteArray("NumLists=5") << QByteArray("NumLists=x7") << "sboxNumLists" << QVariant(1);
    QTest::addRow("NumDigits above range")
        << QByteArray("NumDigits=7") << QByteArray("NumDigits=150") << "sboxRazr" << QVariant(99);
    QTest::addRow("SizeX garbage")
        << QByteArray("SizeX=5") << QByteArray("SizeX=abc") << "sboxSizeX" << QVariant(0.0);
    QTest::addRow("SizeX fraction")
        << QByteArray("SizeX=5") << QByteArray("SizeX=2.5") << "sboxSizeX" << QVariant(2.5);
    QTest::addRow("SizeX half an A4")
        << QByteArray("SizeX=5") << QByteArray("SizeX=14.85") << "sboxSizeX" << QVariant(14.85);
    // The control keeps two decimals, so 5.256 is rounded to 5.26 on the way in.
    QTest::addRow("X1 to two decimals")
        << QByteArray("DispX1=5") << QByteArray("DispX1=5.256") << "sboxX1" << QVariant(5.26);
    // A place beyond the end of the list selects nothing instead of falling back to the first
    // font, hence -1. The same holds for a rotation index of 8.
    QTest::addRow("FontName outside list")
        << QByteArray("FontName=1") << QByteArray("FontName=99999") << "cmbFont" << QVariant(-1);
    const QStringList fonts = proportionalFontFamilies();
    // The place of this font is looked up at run time, since it differs between machines. In the
    // two rows that use it, the family name must win over the stored place 0, whatever its letter
    // case.
    const int dejaVu = int(fonts.indexOf("DejaVu Sans"));
    QTest::addRow("FontFamily listed elsewhere")
        << QByteArray("FontName=0") << QByteArray("FontName=0\nFontFamily=DejaVu Sans") << "cmbFont"
        << QVariant(dejaVu);
    QTest::addRow("FontFamily in another case")
        << QByteArray("FontName=0") << QByteArray("FontName=0\nFontFamily=dejavu sans") << "cmbFont"
        << QVariant(dejaVu);
    QTest::addRow("Rot outside list")
        << QByteArray("Rot1=2") << QByteArray("Rot1=8") << "cmbRot1" << QVariant(-1);
    QTest::addRow("Rot in list") << QByteArray("Rot1=2") << QByteArray("Rot1=3") << "cmbRot1"
                                 << QVariant(3);
    QTest::addRow("FontColor red")
        << blue << QByteArray("FontColor=red") << "colour" << QVariant(QColor(Qt::red));
    // A colour that cannot be read leaves the swatch as it was, unlike numbers, which fall back to
    // a value. The profile applied before therefore sets blue, and blue is expected to remain.
    QTest::addRow("FontColor five digits")
        << blue << QByteArray("FontColor=#12345") << "colour" << blueColour;
    QTest::addRow("FontColor empty") << blue << QByteArray("FontColor=") << "colour" << blueColour;
}

void TestProfiles::storedValuesAsRead()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, line);
    QFETCH(QString, controlName);
    QFETCH(QVariant, expected);
    WorkDir dir;
    // Both profiles go into one file, and the dialog is created after it is written. A row may
    // hold several lines, as the FontFamily rows do with their embedded line break.
    writeStore("[Before]\n" + before + "\n[Row]\n" + line + "\n");
    ArtNum dialog;
    chooseProfile(dialog, "Before");
    chooseProfile(dialog, "Row");
    QCOMPARE(observed(dialog, controlName), expected);
}

// Applying a profile with a single key must reset what the previous profile and the user have set;
// keys that are missing do not mean "leave as is", with the colour as the exception checked last.
void TestProfiles::missingKeysTakeTheirDefaults()
{
    WorkDir dir;
    writeStore("[Blue]\nFontColor=#0000ff\n[Sparse]\nFontSize=20\n");
    ArtNum dialog;
    chooseProfile(dialog, "Blue");
    // These controls are moved away from the values expected below, so that one left untouched by
    // the second profile would be noticed.
    control<QDoubleSpinBox>(dialog, "sboxX1")->setValue(4);
    control<QSpinBox>(dialog, "sboxNumWidth")->setValue(6);
    control<QFontComboBox>(dialog, "cmbFont")->setCurrentIndex(1);
    control<QCheckBox>(dialog, "chk2")->setChecked(true);
    control<QComboBox>(dialog, "cmbRot2")->setCurrentIndex(5);
    chooseProfile(dialog, "Sparse");

    QCOMPARE(control<QSpinBox>(dialog, "sboxFontSize")->value(), 20);
    // The defaults for missing keys are not those of a new form: the start number becomes empty
    // instead of 1 and the coefficient 0 instead of 36. The object count becomes 1.
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), QString());
    QCOMPARE(control<QSpinBox>(dialog, "sboxRazr")->value(), 2);
    QCOMPARE(control<QSpinBox>(dialog, "sboxNumWidth")->value(), 1);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "sboxKoeffX")->value(), 0.0);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "sboxX1")->value(), 0.0);
    QVERIFY(control<QRadioButton>(dialog, "rbPdf")->isChecked());
    QVERIFY(control<QRadioButton>(dialog, "rbLandscape")->isChecked());
    QCOMPARE(control<QFontComboBox>(dialog, "cmbFont")->currentIndex(), 0);
    QVERIFY(!control<QCheckBox>(dialog, "chkBold")->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, "chk1")->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, "chk2")->isChecked());
    QCOMPARE(control<QComboBox>(dialog, "cmbRot2")->currentIndex(), 0);
    // A missing colour is handled like an unreadable one: the blue of the earlier profile stays.
    QCOMPARE(swatchColour(dialog), QColor(Qt::blue));
}

// Saving must update the section key by key instead of clearing it first, or a line the program
// does not know would be lost.
void TestProfiles::extraKeysSurviveALaterSave()
{
    WorkDir dir;
    writeStore("[Old]\nStartNumber=9\nComment=kept by hand\n");
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        chooseProfile(dialog, "Old");
        control<QSpinBox>(dialog, "sboxNumLists")->setValue(3);
        click(dialog, "btnSaveProfile");
    }
    QVERIFY(answerer.seen().isEmpty());
    const QStringList lines = sectionLines(readStore(), "[Old]");
    // The full set of keys plus the foreign one: the two keys of the hand-written profile have
    // grown to a complete profile, with nothing duplicated.
    QCOMPARE(lines.size(), allKeys().size() + 1);
    QVERIFY(lines.contains("Comment=kept by hand"));
    QVERIFY(lines.contains("StartNumber=9"));
    QVERIFY(lines.contains("NumLists=3"));
}

// A broken section header makes the store's status an error for ever; saving
// must still work and must not be reported as failed. The damage itself is
// reported once, at the start.
void TestProfiles::malformedFileReadsAsNoProfiles()
{
    WorkDir dir;
    writeStore("[Broken");
    ModalAnswerer answerer;
    // One answer for the warning at the start and one in reserve. If the save were reported as
    // failed, the second would be used and the count after the scope would be 2.
    answerer.thenPress(QMessageBox::Ok);
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Файл профилей..."));
        QCOMPARE(listedProfiles(dialog), QStringList());
        QVERIFY(!control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
        save(dialog, "Fresh");
        QCOMPARE(listedProfiles(dialog), QStringList{"Fresh"});
    }
    QCOMPARE(answerer.seen().size(), 1);
    // The damaged content must be kept unchanged in a copy beside the store before the first save
    // replaces it.
    QCOMPARE(readStore(storeName + ".bak"), QByteArray("[Broken"));
    QCOMPARE(sectionLines(readStore(), "[Fresh]").size(), allKeys().size());
}

void TestProfiles::applyingAnUnstoredNameChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("empty") << QString();
    QTest::addRow("unknown") << "Nope";
    // Names are compared with their letter case, so "alpha" must not apply the stored "Alpha".
    QTest::addRow("other letter case") << "alpha";
}

void TestProfiles::applyingAnUnstoredNameChangesNothing()
{
    QFETCH(QString, name);
    WorkDir dir;
    writeStore("[Alpha]\nStartNumber=55\n");
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    ArtNum dialog;
    const QStringList before = formState(dialog);
    // The slot is called by its name through the meta-object system, which allows a name that the
    // list itself would not offer. invokeMethod() returns false if no slot matches, so a rename
    // shows as a failure here.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SetProfile", Q_ARG(QString, name)));
    QCOMPARE(formState(dialog), before);
    QVERIFY(answerer.seen().isEmpty());
}

void TestProfiles::storedDigitCountWinsOverInterlock()
{
    WorkDir dir;
    // The start number has six digits but the stored count is 3. Entering the number raises the
    // count to 6 through the interlock, so the stored count has to be set after it, or must
    // otherwise prevail.
    writeStore("[Long]\nStartNumber=123456\nZeroFill=true\nNumDigits=3\n");
    ArtNum dialog;
    chooseProfile(dialog, "Long");
    auto *digits = control<QSpinBox>(dialog, "sboxRazr");
    QCOMPARE(digits->value(), 3);
    QVERIFY(digits->isEnabled());

    // The interlock is live: one more digit raises the count again.
    control<QLineEdit>(dialog, "txtStartNum")->setText("1234567");
    QCOMPARE(digits->value(), 7);
}

// A position's box is enabled by the one before it, while its fields follow its own check state.
// With position 2 off and 3 on, box 3 is checked yet disabled, its fields are usable, box 4 is
// enabled and the fields of 2 are not.
void TestProfiles::storedPositionChecksDisabledBox()
{
    WorkDir dir;
    writeStore("[Gap]\nchk1=true\nchk2=false\nchk3=true\nDispX3=4.5\nRot3=2\n");
    ArtNum dialog;
    chooseProfile(dialog, "Gap");
    auto *third = control<QCheckBox>(dialog, "chk3");
    QVERIFY(third->isChecked());
    QVERIFY(!third->isEnabled());
    QVERIFY(control<QDoubleSpinBox>(dialog, "sboxX3")->isEnabled());
    QVERIFY(control<QDoubleSpinBox>(dialog, "sboxY3")->isEnabled());
    QVERIFY(control<QComboBox>(dialog, "cmbRot3")->isEnabled());
    QCOMPARE(control<QDoubleSpinBox>(dialog, "sboxX3")->value(), 4.5);
    QCOMPARE(control<QComboBox>(dialog, "cmbRot3")->currentIndex(), 2);
    QVERIFY(control<QCheckBox>(dialog, "chk4")->isEnabled());
    QVERIFY(!control<QDoubleSpinBox>(dialog, "sboxX2")->isEnabled());
}

void TestProfiles::printDialogChoiceDisablesPrinterGroups()
{
    WorkDir dir;
    writeStore("[Dialog]\nShowPrintDialog=true\n[Direct]\nShowPrintDialog=false\n");
    ArtNum dialog;
    auto *driver = control<QGroupBox>(dialog, "grpDriver");
    auto *orientation = control<QGroupBox>(dialog, "grpOrient");
    chooseProfile(dialog, "Dialog");
    QVERIFY(control<QCheckBox>(dialog, "chkPrintDialog")->isChecked());
    QVERIFY(!driver->isEnabled());
    QVERIFY(!orientation->isEnabled());
    // Applied second so that the groups have to be enabled again; a one-way dependency would pass
    // the first half of the test.
    chooseProfile(dialog, "Direct");
    QVERIFY(driver->isEnabled());
    QVERIFY(orientation->isEnabled());
}

void TestProfiles::saveRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString() << "Введите имя профиля!";
    // QSettings uses the slash to separate a group from what lies in it, so "a/b" would mean
    // something inside profile "a". A backslash is treated as a slash there, which is why both are
    // refused.
    QTest::addRow("slash") << "a/b"
                           << "Имя профиля не может содержать символы «/» и «\\». Введите "
                              "другое имя.";
    QTest::addRow("backslash") << "a\\b"
                               << "Имя профиля не может содержать символы «/» и «\\». Введите "
                                  "другое имя.";
}

void TestProfiles::saveRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    WorkDir dir;
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    {
        ArtNum dialog;
        // The dialog is shown and made active because focus is part of this test; saves that check
        // values alone work without showing it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
        // Focus starts elsewhere, so finding it in the profile list afterwards proves that the
        // refusal moved it there for the name to be corrected.
        control<QLineEdit>(dialog, "txtStartNum")->setFocus();
        QCOMPARE(dialog.focusWidget(), control<QLineEdit>(dialog, "txtStartNum"));
        save(dialog, name);
        QCOMPARE(answerer.pendingCount(), 0);
        // The offscreen platform activates no window once the box has gone;
        // the dialog's focus widget is the one that gets the keyboard.
        QCOMPARE(dialog.focusWidget(), profileList(dialog));
        QCOMPARE(listedProfiles(dialog), QStringList());
    }
    QCOMPARE(answerer.seen().size(), 1);
    const SeenModal &box = answerer.seen().first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, saveTitle);
    QCOMPARE(box.text, text);
    QCOMPARE(box.buttons, QStringList{"OK"});
    // A refused save must not even create the file, hence a check for its existence instead of its
    // content.
    QVERIFY(!QFile::exists(storeName));
}

// The new name is inserted in its sorted place, index 1 between the other two, and becomes
// current. The start number still reads 5, which shows that becoming current did not apply
// anything to the form.
void TestProfiles::newNameIsAddedAndCurrent()
{
    WorkDir dir;
    writeStore("[Alpha]\nStartNumber=55\n[Gamma]\nStartNumber=66\n");
    ArtNum dialog;
    control<QLineEdit>(dialog, "txtStartNum")->setText("5");
    save(dialog, "Beta");
    QCOMPARE(listedProfiles(dialog), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(profileList(dialog)->currentIndex(), 1);
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), QStringLiteral("5"));
    QVERIFY(control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
}

void TestProfiles::savingAgainOverwritesAndKeepsList()
{
    WorkDir dir;
    writeStore("[Alpha]\nStartNumber=55\n[Beta]\nStartNumber=66\n");
    ArtNum dialog;
    chooseProfile(dialog, "Beta");
    control<QLineEdit>(dialog, "txtStartNum")->setText("67");
    // The spies are set after the profile has been chosen, so they record just what the save does.
    // Clearing and refilling the list would change the index and remove rows, even if the list
    // looked the same in the end. QOverload picks the variant with the int argument.
    QSignalSpy listChanges(profileList(dialog),
                           QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy removedRows(profileList(dialog)->model(), &QAbstractItemModel::rowsRemoved);
    click(dialog, "btnSaveProfile");
    QCOMPARE(listChanges.count(), 0);
    QCOMPARE(removedRows.count(), 0);
    QCOMPARE(listedProfiles(dialog), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(profileList(dialog)->currentText(), QStringLiteral("Beta"));
    const QStringList lines = sectionLines(readStore(), "[Beta]");
    QCOMPARE(lines.size(), allKeys().size());
    QVERIFY(lines.contains("StartNumber=67"));
    QVERIFY(sectionLines(readStore(), "[Alpha]").contains("StartNumber=55"));
}

void TestProfiles::deleteAnswered_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("listAfter");

    const QByteArray two = "[Alpha]\nStartNumber=55\n[Beta]\nStartNumber=66\n";
    QTest::addRow("no") << two << "no" << QStringList{"Alpha", "Beta"};
    QTest::addRow("closed") << two << "close" << QStringList{"Alpha", "Beta"};
    QTest::addRow("yes") << two << "yes" << QStringList{"Alpha"};
    // With the only profile gone the list must be empty; the other rows keep at least one entry.
    QTest::addRow("yes, last one")
        << QByteArray("[Beta]\nStartNumber=66\n") << "yes" << QStringList();
}

void TestProfiles::deleteAnswered()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, answer);
    QFETCH(QStringList, listAfter);
    WorkDir dir;
    writeStore(file);
    ModalAnswerer answerer;
    if (answer == "close")
        answerer.thenReject();
    else
        answerer.thenPress(answer == "yes" ? QMessageBox::Yes : QMessageBox::No);
    // A spare answer for a second box. A deletion that works reports nothing, so the count of 1
    // below proves that this one was not used.
    answerer.thenPress(QMessageBox::Ok);
    ArtNum dialog;
    chooseProfile(dialog, "Beta");
    const QStringList formBefore = formState(dialog);
    click(dialog, "btnDeleteProfile");

    QCOMPARE(answerer.seen().size(), 1);
    const SeenModal &box = answerer.seen().first();
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, deleteTitle);
    QCOMPARE(box.text, QStringLiteral("Удалить профиль 'Beta'?"));
    QCOMPARE(box.buttons.size(), 2);
    QVERIFY(box.defaultButton.contains("Yes"));

    QCOMPARE(listedProfiles(dialog), listAfter);
    // formState() leaves out the profile list, so this says that deleting a profile keeps what the
    // user has set in the form, whichever answer was given.
    QCOMPARE(formState(dialog), formBefore);
    QCOMPARE(sectionLines(readStore(), "[Beta]").isEmpty(), answer == "yes");
    // The other profile must be there afterwards exactly if it was there before, which covers the
    // row whose file never had it.
    QVERIFY(readStore().contains("[Alpha]") == file.contains("[Alpha]"));
    // As at the start, no remaining profile is made current: its name in the
    // field would have the next Save write the form over it.
    if (answer == "yes") {
        QCOMPARE(profileList(dialog)->currentIndex(), -1);
        QCOMPARE(profileList(dialog)->currentText(), QString());
        QVERIFY(!control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
    }
}

void TestProfiles::deleteRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString() << "Выберите в списке профиль, который нужно удалить.";
    // Passed on as it is, this text would address one key inside the stored profile, so the
    // deletion would damage Alpha without removing it.
    QTest::addRow("key inside a profile")
        << "Alpha/StartNumber"
        << "Имя профиля не может содержать символы «/» и «\\». Введите другое имя.";
    QTest::addRow("backslash") << "Alpha\\x"
                               << "Имя профиля не может содержать символы «/» и «\\». Введите "
                                  "другое имя.";
}

// An empty name handed to the store's remove() would wipe every profile.
void TestProfiles::deleteRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    WorkDir dir;
    const QByteArray file = "[Alpha]\nStartNumber=55\n[Beta]\nStartNumber=66\n";
    writeStore(file);
    ModalAnswerer answerer;
    // Two answers are queued for a reason: if a bad name got as far as the confirmation, Yes would
    // be pressed, the deletion would happen, and the comparison of the file at the end would fail.
    acceptNextBox(answerer);
    acceptNextBox(answerer);
    {
        ArtNum dialog;
        // Choosing a stored profile first enables the delete button; typing over the name leaves
        // it enabled, which is how an unsuitable name can reach the deletion at all.
        chooseProfile(dialog, "Alpha");
        typeName(dialog, name);
        QVERIFY(control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled());
        click(dialog, "btnDeleteProfile");
        QCOMPARE(listedProfiles(dialog), (QStringList{"Alpha", "Beta"}));
    }
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen().first().title, deleteTitle);
    QCOMPARE(answerer.seen().first().text, text);
    QCOMPARE(readStore(), file);
}

void TestProfiles::storeStaysInFirstWorkingDirectory()
{
    WorkDir first;
    ArtNum dialog;
    // Entered after the dialog was created, so the relative store name now points elsewhere. The
    // dialog must keep the path it had at its start and write into the first directory.
    WorkDir second;
    save(dialog, "Moved");
    QVERIFY(!QFile::exists(second.file(storeName)));
    QCOMPARE(sectionLines(readStore(first.file(storeName)), "[Moved]").size(), allKeys().size());
}

// The write fails: on Unix on a full disk (root ignores permission bits); on
// Windows another program holds the file open and shares it with no one,
// which is found before the store takes the change. Once there is room
// again, or the file is let go, the next write works and is not reported,
// although the store keeps its first error.
void TestProfiles::failedWriteIsReported_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("title");
    // The %1 in these texts is filled in by the test with the absolute path of the store, in the
    // platform's notation.
    QTest::addColumn<QString>("text");
#ifdef Q_OS_WIN
    QTest::addRow("save") << false << saveTitle
                          << "Профиль «Gone» не записан. Файл профилей %1 открыт в другой "
                             "программе — закройте его и повторите.";
    QTest::addRow("delete") << true << deleteTitle
                            << "Профиль «Gone» не удалён. Файл профилей %1 открыт в другой "
                               "программе — закройте его и повторите.";
#else
    QTest::addRow("save") << false << saveTitle
                          << "Профиль «Gone» не записан в файл %1"
                             ".\nПроверьте, что файл и его папка доступны для записи и на "
                             "диске есть свободное место.";
    QTest::addRow("delete") << true << deleteTitle
                            << "Профиль «Gone» не удалён из файла %1"
                               ".\nПроверьте, что файл и его папка доступны для записи.";
#endif
}

void TestProfiles::failedWriteIsReported()
{
    QFETCH(bool, deleting);
    QFETCH(QString, title);
    QFETCH(QString, text);
    WorkDir dir;
#ifndef Q_OS_WIN
    // The size is small so that filling it takes a few writes: 64 KiB is at most 16 blocks of 4096
    // bytes. Where mounting is not permitted the test is skipped, with the reason, instead of
    // failing.
    SmallDisk disk(dir.file(QStringLiteral("disk")), QStringLiteral("64k"));
    if (!disk.isMounted())
        QSKIP(qPrintable("a tmpfs cannot be mounted here (" + disk.whyNot() + ")"));
#endif
    // Written while there is still room, so the store holds a valid profile whose survival can be
    // checked after the failed write.
    writeStore("[Gone]\nStartNumber=5\n");
    ModalAnswerer answerer;
    ArtNum dialog;
    chooseProfile(dialog, "Gone");
#ifdef Q_OS_WIN
    // A share mode of 0 denies other attempts to open the file until the handle is closed. The
    // wide literal must stay the same as storeName.
    const HANDLE held = CreateFileW(L"profiles.conf", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
#else
    QFile filler(QStringLiteral("filler"));
    // Unbuffered, so that the result of each write reports at once whether the disk took the
    // block; a buffer would accept data that does not fit.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    // The loop ends when a whole block no longer fits. It therefore depends on the current
    // directory lying on the small disk; anywhere else it would fill the real one.
    while (filler.write(block) == block.size()) {
    }
    filler.close();
#endif

    if (deleting) {
        // Deleting asks for confirmation first, so it needs one answer more than saving. The
        // failure is thus the last box seen in both cases, which is the one examined below.
        answerer.thenPress(QMessageBox::Yes);
        answerer.thenPress(QMessageBox::Ok);
        click(dialog, "btnDeleteProfile");
    } else {
        answerer.thenPress(QMessageBox::Ok);
        save(dialog, "Gone");
    }
    QCOMPARE(answerer.pendingCount(), 0);
    const SeenModal &box = answerer.seen().last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text.arg(QDir::toNativeSeparators(QFileInfo(storeName).absoluteFilePath())));

#ifdef Q_OS_WIN
    QVERIFY(CloseHandle(held));
#else
    QVERIFY(filler.remove());
#endif
    // The failed attempt must leave the old content complete, neither cut short nor missing the
    // profile.
    QCOMPARE(readStore(), QByteArray("[Gone]\nStartNumber=5\n"));
    // This answer must still be pending afterwards: now that the write works again, no box may
    // appear. The complete section in the file proves that the save did more than stay silent.
    answerer.thenPress(QMessageBox::Ok);
    save(dialog, "Later");
    QCOMPARE(answerer.pendingCount(), 1);
    QCOMPARE(sectionLines(readStore(), "[Later]").size(), allKeys().size());
}

void TestProfiles::returnInProfileField_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    // The value "1" stands for "nothing applied", as that is the form's own start number; the test
    // derives from it whether a profile matched. A row whose profile stored 1 could not be told
    // apart.
    QTest::addColumn<QString>("applied"); // the start number the form ends with

    const QByteArray both = "[Keep]\nStartNumber=5\n[keep]\nStartNumber=6\n";
    const int enter = Qt::Key_Return;
#ifndef Q_OS_WIN // the Windows store reads [Keep] and [keep] as one profile
    // Both spellings exist, so Return has to pick the entry with exactly the typed letter case and
    // not the first similar one.
    QTest::addRow("exact name") << both << "keep" << enter << "6";
    QTest::addRow("exact name, capital") << both << "Keep" << enter << "5";
#endif
    const QByteArray one = "[Keep]\nStartNumber=5\n";
    QTest::addRow("keypad Enter") << one << "Keep" << int(Qt::Key_Enter) << "5";
    QTest::addRow("other letter case") << one << "keep" << enter << "1";
    QTest::addRow("new name") << both << "Typed" << enter << "1";
    // The blank counts: the typed text is looked up untrimmed, finds no profile and stays in the
    // field as it is.
    QTest::addRow("trailing blank") << both << "Keep " << enter << "1";
    QTest::addRow("empty") << both << "" << enter << "1";
}

// Typed and entered as a user does: the keys go to the window that has the
// keyboard focus, as the platform delivers them, not to the line edit (whose
// focus proxy is the combo box). Return never adds an entry (it would look
// saved) and never reaches the dialog's default button, Print.
void TestProfiles::returnInProfileField()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, applied);
    WorkDir dir;
    writeStore(file);
    ModalAnswerer answerer;
    // If Return reached the Print button, its confirmation would be answered with No and recorded,
    // so the test would fail without printing anything.
    answerer.thenPress(QMessageBox::No);
    ArtNum dialog;
    dialog.show();
    // On an X display without a window manager nothing else gives the
    // window the keyboard.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
    const QStringList listed = listedProfiles(dialog);
    QLineEdit *field = profileList(dialog)->lineEdit();
    field->setFocus();
    QVERIFY(field->hasFocus());
    // What the field held after each key, and whether the window still had
    // the keyboard: a completion lost on the way shows where.
    QStringList afterEachKey;
    for (const QChar letter : typed) {
        // toLatin1() yields one byte per letter, so the typed names in the rows have to stay
        // within plain Latin letters and blanks.
        QTest::keyClick(dialog.windowHandle(), letter.toLatin1());
        afterEachKey << QStringLiteral("%1[%2]%3")
                            .arg(field->text(), field->selectedText(),
                                 dialog.isActiveWindow() ? "" : " inactive");
    }
    QVERIFY2(field->text() == typed, qPrintable(afterEachKey.join(QStringLiteral(", "))));
    // An open completion popup would receive the Return in place of the field, and the checks
    // below would then be about the popup.
    QVERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(dialog.windowHandle(), Qt::Key(key));
    // Gives anything the key may have started with a delay time to show up before its absence is
    // checked.
    QTest::qWait(100);
    QVERIFY2(answerer.seen().isEmpty(), "the key started the print confirmation");

    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), applied);
    QCOMPARE(listedProfiles(dialog), listed);
    const bool matched = applied != "1";
    QCOMPARE(profileList(dialog)->currentText(), typed);
    // indexOf() compares with letter case, so with both spellings listed the current entry must be
    // the very one typed. Without a match nothing is current, though the text remains.
    QCOMPARE(profileList(dialog)->currentIndex(), matched ? listed.indexOf(typed) : -1);
    QCOMPARE(control<QPushButton>(dialog, "btnDeleteProfile")->isEnabled(), matched);
    // Return loads at most; it must never write to the store.
    QCOMPARE(readStore(), file);
}

// The file written for a default form and for a form with every setting away
// from its default, against the bytes that earlier versions wrote; a change of
// a stored type (an int written as a double, a bool as text) shows here.
void TestProfiles::fileMatchesEarlierVersion()
{
    WorkDir dir;
    ModalAnswerer answerer;
    {
        ArtNum dialog;
        // The default font's place in the list depends on the fonts installed.
        control<QFontComboBox>(dialog, "cmbFont")->setCurrentIndex(0);
        save(dialog, "Defaults");
        control<QLineEdit>(dialog, "txtStartNum")->setText("000123");
        control<QCheckBox>(dialog, "chkZeroFill")->setChecked(true);
        control<QSpinBox>(dialog, "sboxRazr")->setValue(11);
        control<QSpinBox>(dialog, "sboxNumLists")->setValue(250);
        control<QDoubleSpinBox>(dialog, "sboxSizeX")->setValue(2.5);
        control<QDoubleSpinBox>(dialog, "sboxSizeY")->setValue(12.3);
        control<QDoubleSpinBox>(dialog, "sboxKoeffX")->setValue(37.8);
        control<QDoubleSpinBox>(dialog, "sboxKoeffY")->setValue(100);
        control<QSpinBox>(dialog, "sboxNumWidth")->setValue(4);
        control<QSpinBox>(dialog, "sboxNumHeigth")->setValue(9999);
        control<QRadioButton>(dialog, "rbPdf")->setChecked(true);
        control<QRadioButton>(dialog, "rbLandscape")->setChecked(true);
        control<QCheckBox>(dialog, "chkPrintDialog")->setChecked(true);
        control<QFontComboBox>(dialog, "cmbFont")->setCurrentIndex(1);
        control<QSpinBox>(dialog, "sboxFontSize")->setValue(31);
        control<QCheckBox>(dialog, "chkBold")->setChecked(false);
        control<QCheckBox>(dialog, "chkItalic")->setChecked(true);
        control<QCheckBox>(dialog, "chkUnderline")->setChecked(true);
        // Positions 2 to 7 get differing values, for example X 2.2, Y 97 and rotation index 2 for
        // position 2.
        for (int position = 2; position <= 7; ++position) {
            const QString n = QString::number(position);
            control<QCheckBox>(dialog, "chk" + n)->setChecked(true);
            control<QDoubleSpinBox>(dialog, "sboxX" + n)->setValue(position * 1.1);
            control<QDoubleSpinBox>(dialog, "sboxY" + n)->setValue(99 - position);
            control<QComboBox>(dialog, "cmbRot" + n)->setCurrentIndex(position);
        }
        // Position 12 stays unchecked but its offset is changed: the values of a position that is
        // switched off are stored as well.
        control<QDoubleSpinBox>(dialog, "sboxX12")->setValue(0.7);
        answerer.then([](QWidget *modal) {
            auto *colours = qobject_cast<QColorDialog *>(modal);
            colours->setCurrentColor(QColor(0xfe, 0x0a, 0x7b));
            colours->accept();
        });
        click(dialog, "btnFontColor");
        save(dialog, "Всё иначе");
    }
    QCOMPARE(answerer.seen().size(), 1);
    // The earlier file names the families at places 0 and 1 of the list of
    // the machine that wrote it; those lines are this machine's. Besides the
    // keys newer than that file, which a form that never opened «Тираж…»
    // writes with their defaults, the rest is the same line for line, and on
    // Windows too with LF line ends.
    const QStringList fonts = proportionalFontFamilies();
    QList<QByteArray> expected;
    // Counts section headers from -1, so lines of the first profile see 0 and those of the second
    // see 1. These are the font places chosen above, so fonts.at(section) is the family each
    // profile was saved with.
    int section = -1;
    const QByteArray earlier =
        readStore(QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/profiles-golden.conf"));
    for (const QByteArray &line : earlier.split('\n')) {
        section += line.startsWith('[');
        expected << (line.startsWith("FontFamily=") ? "FontFamily=" + fonts.at(section).toUtf8()
                                                    : line);
    }
    const QStringList earlierKeys = keysOf(sectionLines(earlier, QStringLiteral("[Defaults]")));
    QList<QByteArray> written = readStore().split('\n');
    int newer = 0;
    for (const QString &line : sectionLines(
             readStore(QStringLiteral(ARTNUM_SOURCE_DIR "/tests/data/profiles-written.conf")),
             QStringLiteral("[Defaults]"))) {
        if (earlierKeys.contains(line.section(QLatin1Char('='), 0, 0)))
            continue;
        // Takes the default line of each newer key out of the written file. It has to occur
        // exactly twice, once per profile, because neither profile changes these settings; fewer
        // would mean a changed default or format.
        QCOMPARE(written.removeAll(line.toLatin1()), 2);
        ++newer;
    }
    // At least one newer key must have been found, otherwise the two data files would not differ
    // in their keys and the loop above would have checked nothing.
    QVERIFY(newer > 0);
    // Compared as lists in file order, including the empty piece after the last line break, so a
    // changed order of keys or sections fails as well.
    QCOMPARE(written, expected);
}

// A profile saved where its font was installed, applied where it is not:
// one warning naming the profile and the family, and the stored place in the
// font list chooses the font as before.
// A symbol font chosen in the list, or by a profile: one warning each time,
// and the font stays chosen; a font with digits passes without a word.
void TestProfiles::symbolFontWarns()
{
    WorkDir dir;
    const QStringList fonts = proportionalFontFamilies();
    QString symbols;
    // Takes the first symbol font this machine lists. Without one the test fails with a hint
    // instead of passing untested.
    for (const QString &family : fonts)
        if (isSymbolFont(family) && symbols.isEmpty())
            symbols = family;
    QVERIFY2(!symbols.isEmpty(), "needs a symbol font (fonts-urw-base35)");
    QVERIFY(!isSymbolFont("DejaVu Sans"));
    writeStore("[Signs]\nFontFamily=" + symbols.toLatin1() +
               "\n[Digits]\nFontFamily=DejaVu Sans\n");
    const QString warning = "Шрифт «" + symbols +
                            "» — символьный: номера будут напечатаны значками, а не цифрами. "
                            "Выберите другой шрифт.";

    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    ArtNum dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
    auto *fontList = control<QFontComboBox>(dialog, "cmbFont");
    // The ordinary font is picked first and the symbol font second, with a single answer queued,
    // so the count of 1 afterwards says that the first choice raised no warning.
    for (const QString &family : {QStringLiteral("DejaVu Sans"), symbols}) {
        fontList->showPopup();
        QAbstractItemView *view = fontList->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), eventWaitMs);
        // The place in the plain list of families serves as the row of the popup;
        // fontListWithoutWidgets() holds the two lists to the same order.
        view->setCurrentIndex(view->model()->index(fonts.indexOf(family), 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), eventWaitMs);
        QCOMPARE(fontList->currentText(), family);
    }
    // Retried because the warning may appear after the popup has closed and need not be there when
    // the key click returns.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, eventWaitMs);
    QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Шрифт..."));
    QCOMPARE(answerer.seen().at(0).text, warning);

    answerer.thenPress(QMessageBox::Ok);
    // Goes through the profile with the ordinary font first, so that the next one really changes
    // the font back to the symbol font.
    chooseProfile(dialog, "Digits");
    chooseProfile(dialog, "Signs");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 2, eventWaitMs);
    QCOMPARE(answerer.seen().at(1).text, warning);
    QCOMPARE(fontList->currentText(), symbols);
    // A short wait before counting again catches a second warning for the same profile that
    // arrives late.
    QTest::qWait(100);
    QCOMPARE(answerer.seen().size(), 2);
}

void TestProfiles::missingFontFamilyWarns_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chosen");

    const QString font1 = proportionalFontFamilies().at(1);
    // With the family unknown the stored place decides: 1 selects whatever font is second on this
    // machine, so its name is looked up. A place of 99999 selects none, and the message says so.
    QTest::addRow("stored place")
        << QByteArray("FontName=1\nFontFamily=No Such Family") << 1
        << QStringLiteral("Выбран шрифт «%1» — по его месту в списке шрифтов.").arg(font1);
    QTest::addRow("stored place outside the list")
        << QByteArray("FontName=99999\nFontFamily=No Such Family") << -1
        << QStringLiteral("Шрифт в списке не выбран.");
}

void TestProfiles::missingFontFamilyWarns()
{
    QFETCH(QByteArray, section);
    QFETCH(int, index);
    QFETCH(QString, chosen);
    WorkDir dir;
    writeStore("[Tickets]\n" + section + "\n");
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    ArtNum dialog;
    chooseProfile(dialog, "Tickets");
    // The box need not be open yet when the profile has been chosen, so the count is awaited; the
    // wait further down then makes sure that it stays at one.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, eventWaitMs);
    const SeenModal &box = answerer.seen().first();
    QCOMPARE(box.title, QStringLiteral("Загрузка профиля..."));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, "Шрифт «No Such Family» профиля «Tickets» не установлен.\n" + chosen +
                           "\nПроверьте шрифт перед печатью.");
    QCOMPARE(control<QFontComboBox>(dialog, "cmbFont")->currentIndex(), index);
    QTest::qWait(200);
    QCOMPARE(answerer.seen().size(), 1);
}

// The profile format settles stored values as the controls would, from its
// own copy of their ranges; each range against the control.
void TestProfiles::formAgreesWithTheFormat_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");

    // Names each row after its control, so a failure says which one differs. The name goes in
    // through "%s", so it is not itself read as a format.
    const auto add = [](const QString &name, const profileformat::Range &range) {
        QTest::addRow("%s", qPrintable(name))
            << name << range.minimum << range.maximum << range.decimals;
    };
    namespace range = profileformat::range;
    add("sboxRazr", range::digits);
    add("sboxNumLists", range::sheets);
    add("sboxNumWidth", range::objects);
    add("sboxNumHeigth", range::objects);
    add("sboxSizeX", range::size);
    add("sboxSizeY", range::size);
    add("sboxKoeffX", range::coefficient);
    add("sboxKoeffY", range::coefficient);
    add("sboxFontSize", range::fontSize);
    for (int position = 1; position <= 12; ++position) {
        add("sboxX" + QString::number(position), range::offset);
        add("sboxY" + QString::number(position), range::offset);
    }
}

// «Тираж…» holds its ranges in its form alone; the format settles a stored
// production setting with its own copy of them.
void TestProfiles::runSettingsAgreeWithTheFormat()
{
    namespace range = profileformat::range;
    // The dialog is built but never run: its limits can be read from the controls straight away,
    // so no answers have to be queued.
    RunSettingsDialog dialog{ProductionSettings(), PrintJob()};
    const QList<std::pair<const char *, profileformat::Range>> spins = {
        {"sboxStep", range::step},
        {"sboxStackSheets", range::stackSheets},
        {"sboxSheetCopies", range::sheetCopies},
        {"sboxBackdropOpacity", range::backdropOpacity},
        {"sboxSetParts", range::setParts},
    };
    for (const auto &[name, limits] : spins) {
        auto *spin = control<QSpinBox>(dialog, QLatin1String(name));
        QCOMPARE(double(spin->minimum()), limits.minimum);
        QCOMPARE(double(spin->maximum()), limits.maximum);
        // These are whole-number controls, so a range with decimals would let the format keep a
        // fraction the control cannot show.
        QCOMPARE(limits.decimals, 0);
    }
    for (const char *name : {"txtPrefix", "txtSuffix", "txtSeries"})
        QCOMPARE(control<QLineEdit>(dialog, QLatin1String(name))->maxLength(),
                 range::labelTextLength);
}

void TestProfiles::formAgreesWithTheFormat()
{
    QFETCH(QString, controlName);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    ArtNum dialog;
    // findChild() yields null when the control is not a whole-number spin box; the row is then
    // checked as a double spin box, where the decimals count too.
    if (auto *spin = dialog.findChild<QSpinBox *>(controlName)) {
        QCOMPARE(double(spin->minimum()), minimum);
        QCOMPARE(double(spin->maximum()), maximum);
        QCOMPARE(decimals, 0);
    } else {
        auto *doubleSpin = control<QDoubleSpinBox>(dialog, controlName);
        QCOMPARE(doubleSpin->minimum(), minimum);
        QCOMPARE(doubleSpin->maximum(), maximum);
        QCOMPARE(doubleSpin->decimals(), decimals);
    }

    // The checks below do not depend on the row, so they run for this single control instead of
    // being repeated for each of them. If its row were removed from the table, they would silently
    // stop running.
    if (controlName != QLatin1String("sboxRazr"))
        return;
    // The rest once: captions, list items, the start number's length.
    QCOMPARE(control<QRadioButton>(dialog, "rbNative")->text(),
             profileformat::nativeDriverCaption());
    QCOMPARE(control<QRadioButton>(dialog, "rbPdf")->text(), profileformat::pdfDriverCaption());
    QCOMPARE(control<QRadioButton>(dialog, "rbPortrait")->text(), profileformat::portraitCaption());
    QCOMPARE(control<QRadioButton>(dialog, "rbLandscape")->text(),
             profileformat::landscapeCaption());
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->maxLength(),
             profileformat::range::startNumberLength);
    for (int position = 1; position <= 12; ++position) {
        auto *rotation = control<QComboBox>(dialog, "cmbRot" + QString::number(position));
        QCOMPARE(rotation->count(), profileformat::range::rotationItems);
        for (int item = 0; item < rotation->count(); ++item)
            QCOMPARE(profileformat::rotationAngle(item), rotation->itemText(item).toInt());
    }
}

void TestProfiles::fontListWithoutWidgets()
{
    ArtNum dialog;
    auto *fonts = control<QFontComboBox>(dialog, "cmbFont");
    QStringList listed;
    for (int i = 0; i < fonts->count(); ++i)
        listed << fonts->itemText(i);
    QVERIFY(listed.size() > 1);
    // The order counts as much as the names: a profile stores the font's place in this list, so
    // code without the widget must find the same family at the same place.
    QCOMPARE(proportionalFontFamilies(), listed);
}

// The batch printer builds its job from the profile alone; the dialog reads it
// from the form the profile was applied to. For random profiles (values in
// and out of range, unreadable, missing) both must agree, and the profile the
// dialog then saves must describe the same job again.
void TestProfiles::jobReadFromFormEqualsJobFromProfile()
{
    WorkDir dir;
    const QStringList families = proportionalFontFamilies();
    // The fixed seed makes each run draw the same profiles, so a failing round can be repeated.
    // Adding a draw anywhere shifts the values of everything drawn after it.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 60; ++round) {
        {
            // The scope destroys this store, which writes the file, before the context text and
            // the dialog read it. clear() also removes the "Saved" profile left by the previous
            // round.
            QSettings store(storeName, QSettings::IniFormat);
            store.clear();
            store.beginGroup("Random");
            for (const QString &key : allKeys()) {
                const QString value = randomStoredValue(random, key);
                // Null means that the key is left out; an empty string is stored, so a missing key
                // and an empty value are tried as separate cases.
                if (!value.isNull())
                    store.setValue(key, value);
            }
            store.endGroup();
        }
        const int orderIndex = random.bounded(numbering::orderCount());
        // The complete file goes into the failure message, so the profile that caused a mismatch
        // can be read there.
        const QString context =
            QStringLiteral("round %1:\n").arg(round) + QString::fromUtf8(readStore());

        QSettings store(storeName, QSettings::IniFormat);
        const ProfileSettings stored = profileformat::read(store, "Random");
        // One warning for a font not installed or one whose digits are signs.
        const bool fontWarned =
            !profileformat::missingFontFamily(stored, families).isEmpty() ||
            isSymbolFont(profileformat::settledInForm(stored, families).fontFamily);
        // A value of «Тираж…» outside what the program writes is damage,
        // warned of at the start; the form still clamps it.
        const bool damageWarned = !profileformat::outOfRangeKeys(store, "Random").isEmpty();
        ModalAnswerer answerer;
        // Answers are queued in the order of the boxes: damage is reported while the dialog is
        // being created, the font when the profile is applied.
        if (damageWarned)
            answerer.thenPress(QMessageBox::Ok);
        if (fontWarned)
            answerer.thenPress(QMessageBox::Ok);

        ArtNum dialog;
        // Set before the profile is applied, because a profile without a usable order must leave
        // this random choice standing, whereas one with an order has to replace it.
        control<QComboBox>(dialog, "cmbOrder")->setCurrentIndex(orderIndex);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "SetProfile", Q_ARG(QString, "Random")));
        QVERIFY2(answerer.seen().size() == int(fontWarned) + int(damageWarned),
                 qPrintable(context));
        const PrintJob fromForm = dialog.ReadPrintJob();
        // A profile without an order (or with one the list lacks) leaves the
        // list as it was.
        ProfileSettings settled = profileformat::settledInForm(stored, families);
        if (settled.order < 0)
            settled.order = orderIndex;

        QVERIFY2(printJobFromProfile(settled, families) == fromForm, qPrintable(context));

        save(dialog, "Saved");
        // The dialog wrote the new profile through a store of its own; sync() makes this one pick
        // up the change before reading it.
        store.sync();
        const ProfileSettings saved = profileformat::read(store, "Saved");
        QVERIFY2(printJobFromProfile(saved, families) == fromForm, qPrintable(context));
        // An unreadable colour leaves the form's black swatch alone, and black is what the form
        // then saves. The settled profile has no valid colour at this point, so it is filled in
        // before the two are compared whole.
        if (!settled.color.isValid())
            settled.color = Qt::black;
        QVERIFY2(saved == settled, qPrintable(context));
    }
}

// The user changes the form, types the name of a stored profile and clicks
// Save to overwrite it: the form is saved, not the stored profile applied
// first when the field loses the focus to the button.
void TestProfiles::savingUnderTypedStoredName()
{
    WorkDir dir;
    writeStore("[Keep]\nStartNumber=5\n");
    ModalAnswerer answerer;
    ArtNum dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
    control<QLineEdit>(dialog, "txtStartNum")->setText("9");
    QLineEdit *field = profileList(dialog)->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, "Keep");
    auto *saveButton = control<QPushButton>(dialog, "btnSaveProfile");
    // The click goes to the window instead of the button, as a real one would, so the centre of
    // the button is converted to the dialog's coordinates.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      saveButton->mapTo(&dialog, saveButton->rect().center()));
    // Makes sure that focus did leave the profile field, since that is the moment at which the
    // stored profile could have been applied. The start number must then still be 9 and not the
    // stored 5.
    QCOMPARE(dialog.focusWidget(), saveButton);
    QCOMPARE(control<QLineEdit>(dialog, "txtStartNum")->text(), QStringLiteral("9"));
    QVERIFY(sectionLines(readStore(), "[Keep]").contains("StartNumber=9"));
    QVERIFY(answerer.seen().isEmpty());
}

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT is
// defined in this source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
