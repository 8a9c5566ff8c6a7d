/*
 * Drives the real ArtNum form with clicks and typed keys and checks which controls that enables,
 * changes or leaves alone. Three tests cover the chain of twelve positions, the printer choices
 * under the print dialog box and the digit count under zero fill; a fourth follows the number
 * colour through the colour dialog. init() builds a fresh dialog for each data row, so a row
 * starts from the form's defaults and the clicks of one row never reach the next. Helpers find the
 * widgets by object name.
 */
#include "artnum.h"
#include "eventwait.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "workdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

// Clicks a check box on its indicator, where a user aims.
static void clickCheckBox(QCheckBox *box)
{
    // The style works out the indicator's place from the box's current size and state. A click at
    // the middle of the widget could miss: a box wider than its text ignores clicks beyond the
    // text.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// Pointers into the current dialog, so a row must not be kept past cleanup().
struct PositionRow
{
    QCheckBox *check;
    QDoubleSpinBox *x;
    QDoubleSpinBox *y;
    QComboBox *rotation;
};

static PositionRow positionRow(const QWidget *dialog, int n)
{
    const QString number = QString::number(n);
    // The values follow the order of the members. x and y have the same type, so swapping them
    // would still compile. For n = 3 the names are chk3, sboxX3, sboxY3 and cmbRot3.
    return {control<QCheckBox>(dialog, "chk" + number),
            control<QDoubleSpinBox>(dialog, "sboxX" + number),
            control<QDoubleSpinBox>(dialog, "sboxY" + number),
            control<QComboBox>(dialog, "cmbRot" + number)};
}

static QColor swatchColour(const QWidget *dialog)
{
    const auto *swatch = control<QLabel>(dialog, "labFontColorValue");
    // Asks for the role the label paints its background with, so the result is the colour on
    // screen whichever role that is.
    return swatch->palette().color(swatch->backgroundRole());
}

class TestInterlocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void positionChain_data();
    void positionChain();
    void printerGroupsFollowPrintDialog();
    void digitCount_data();
    void digitCount();
    void colourChoice_data();
    void colourChoice();

private:
    // Opens the colour dialog with btnFontColor, lets answer() act on it and
    // returns the colour the dialog offered when it opened.
    QColor runColourDialog(std::function<void(QColorDialog *)> answer);

    // Members are destroyed in reverse order, so the dialog goes before the WorkDir here too, as
    // in cleanup().
    std::unique_ptr<WorkDir> workDir;
    std::unique_ptr<ArtNum> dialog;
};

void TestInterlocks::initTestCase()
{
    // The answerer needs Qt's own colour dialog; a desktop's native one is no widget.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestInterlocks::init()
{
    workDir = std::make_unique<WorkDir>();
    dialog = std::make_unique<ArtNum>();
    dialog->show();
    // Waits until the window is on screen, so that the layout is settled before a click aims at a
    // position in it. If this fails, the test function is not run.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), eventWaitMs));
}

void TestInterlocks::cleanup()
{
    // The dialog was built while the WorkDir existed and must be gone before it is.
    dialog.reset();
    workDir.reset();
}

using Clicks = QList<int>;

void TestInterlocks::positionChain_data()
{
    QTest::addColumn<Clicks>("clicks");
    // Positions 1 to onUpTo must be checked; positions 2 to offeredUpTo must have a box that can
    // be clicked. The two differ by one until position 12 is on, as there is no 13 to offer.
    QTest::addColumn<int>("onUpTo");
    QTest::addColumn<int>("offeredUpTo");

    const Clicks twoToTwelve = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::addRow("fresh form") << Clicks{} << 1 << 2;
    QTest::addRow("position 1 cannot be switched off") << Clicks{1} << 1 << 2;
    // Both clicks land on disabled boxes and do nothing, so the form stays as it was when fresh.
    QTest::addRow("position 3 waits for 2") << Clicks{3, 4} << 1 << 2;
    QTest::addRow("2 on offers 3 unchecked") << Clicks{2} << 2 << 3;
    QTest::addRow("clicks reach 12") << twoToTwelve << 12 << 12;
    QTest::addRow("5 off clears 6 to 12") << twoToTwelve + Clicks{5} << 4 << 5;
    QTest::addRow("2 off clears 3 to 12") << twoToTwelve + Clicks{2} << 1 << 2;
    // The first click on 5 leaves 4 as the last one on; the second brings back 5 alone and offers
    // 6.
    QTest::addRow("5 on again leaves 6 to 12 off") << twoToTwelve + Clicks{5, 5} << 5 << 6;
    QTest::addRow("12 off keeps 11") << twoToTwelve + Clicks{12} << 11 << 12;
}

void TestInterlocks::positionChain()
{
    QFETCH(Clicks, clicks);
    QFETCH(int, onUpTo);
    QFETCH(int, offeredUpTo);

    // Gives each position its own place, such as 3.5 and 23 for position 3, before any click.
    // Setting values works on disabled fields too, and the last loop can then tell whether
    // switching positions on and off disturbed them.
    for (int n = 1; n <= 12; ++n) {
        const PositionRow row = positionRow(dialog.get(), n);
        row.x->setValue(n + 0.5);
        row.y->setValue(20 + n);
        row.rotation->setCurrentIndex(n % 8);
    }

    for (int n : clicks)
        clickCheckBox(positionRow(dialog.get(), n).check);

    for (int n = 1; n <= 12; ++n) {
        const PositionRow row = positionRow(dialog.get(), n);
        const bool on = n <= onUpTo;
        const QByteArray where = "position " + QByteArray::number(n);
        QVERIFY2(row.check->isChecked() == on, where);
        // Position 1 is checked but its box stays disabled, hence the lower bound of 2.
        QVERIFY2(row.check->isEnabled() == (n >= 2 && n <= offeredUpTo), where);
        QVERIFY2(row.x->isEnabled() == on && row.y->isEnabled() == on, where);
        QVERIFY2(row.rotation->isEnabled() == on, where);
        QCOMPARE(row.x->value(), n + 0.5);
        QCOMPARE(row.y->value(), 20.0 + n);
        QCOMPARE(row.rotation->currentIndex(), n % 8);
    }
}

void TestInterlocks::printerGroupsFollowPrintDialog()
{
    auto *printDialog = control<QCheckBox>(dialog.get(), "chkPrintDialog");
    const QList<QWidget *> printerChoices = {control<QGroupBox>(dialog.get(), "grpDriver"),
                                             control<QGroupBox>(dialog.get(), "grpOrient"),
                                             control<QRadioButton>(dialog.get(), "rbNative"),
                                             control<QRadioButton>(dialog.get(), "rbPdf"),
                                             control<QRadioButton>(dialog.get(), "rbPortrait"),
                                             control<QRadioButton>(dialog.get(), "rbLandscape")};
    auto *pdf = control<QRadioButton>(dialog.get(), "rbPdf");
    // Makes a known choice first, so that the last check can show it outlived the time the group
    // was disabled.
    pdf->setChecked(true);

    for (QWidget *choice : printerChoices)
        QVERIFY2(choice->isEnabled(), qPrintable(choice->objectName()));

    clickCheckBox(printDialog);
    // Shows that the click really landed, so the states below are its effect.
    QVERIFY(printDialog->isChecked());
    for (QWidget *choice : printerChoices)
        QVERIFY2(!choice->isEnabled(), qPrintable(choice->objectName()));

    clickCheckBox(printDialog);
    QVERIFY(!printDialog->isChecked());
    for (QWidget *choice : printerChoices)
        QVERIFY2(choice->isEnabled(), qPrintable(choice->objectName()));
    QVERIFY(pdf->isChecked());
}

void TestInterlocks::digitCount_data()
{
    QTest::addColumn<int>("digitsBefore");
    QTest::addColumn<bool>("zeroFillWhileTyping");
    QTest::addColumn<QString>("typed");
    // Backspaces are pressed after the whole text is typed; zeroFillAfter is applied last.
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<bool>("zeroFillAfter");
    QTest::addColumn<int>("expected");

    QTest::addRow("six digits") << 2 << true << "123456" << 0 << true << 6;
    QTest::addRow("a seventh digit") << 2 << true << "1234567" << 0 << true << 7;
    // Seven characters raise the count from 2 to 7; four backspaces leave "123", yet the count
    // stays at 7.
    QTest::addRow("deleting keeps the count") << 2 << true << "1234567" << 4 << true << 7;
    QTest::addRow("letters count too") << 2 << true << "A-0001" << 0 << true << 6;
    QTest::addRow("never lowered") << 9 << true << "123" << 0 << true << 9;
    QTest::addRow("zero fill off") << 2 << false << "1234567" << 0 << false << 2;
    // Three characters need less than the 9 already set, so 9 stays.
    QTest::addRow("zero fill switched on") << 2 << false << "12345" << 0 << true << 5;
    QTest::addRow("switched on, already enough") << 8 << false << "12345" << 0 << true << 8;
    QTest::addRow("switched off again") << 2 << true << "123" << 0 << false << 3;
}

void TestInterlocks::digitCount()
{
    QFETCH(int, digitsBefore);
    QFETCH(bool, zeroFillWhileTyping);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(bool, zeroFillAfter);
    QFETCH(int, expected);

    auto *zeroFill = control<QCheckBox>(dialog.get(), "chkZeroFill");
    auto *startNumber = control<QLineEdit>(dialog.get(), "txtStartNum");
    auto *digits = control<QSpinBox>(dialog.get(), "sboxRazr");

    digits->setValue(digitsBefore);
    // A single click switches zero fill on only because the fresh form has it off.
    if (zeroFillWhileTyping)
        clickCheckBox(zeroFill);
    startNumber->clear();
    QTest::keyClicks(startNumber, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(startNumber, Qt::Key_Backspace);
    // If the field had refused a character, the count below would belong to another text than the
    // row's.
    QCOMPARE(startNumber->text().size(), typed.size() - backspaces);
    if (zeroFillAfter != zeroFill->isChecked())
        clickCheckBox(zeroFill);

    QCOMPARE(digits->value(), expected);
    QCOMPARE(digits->isEnabled(), zeroFillAfter);
}

QColor TestInterlocks::runColourDialog(std::function<void(QColorDialog *)> answer)
{
    // Stays invalid unless a colour dialog appears, which is how the caller learns of a failure.
    QColor offered;
    ModalAnswerer answerer;
    answerer.then([&](QWidget *modal) {
        auto *colourDialog = qobject_cast<QColorDialog *>(modal);
        if (!colourDialog) {
            // Any other modal window is closed, since left open it would block the click below for
            // good.
            modal->close();
            return;
        }
        // Read before answer() runs, because the answer may change the current colour.
        offered = colourDialog->currentColor();
        answer(colourDialog);
    });
    // The answer must be queued before this click, which returns only after the modal dialog has
    // closed.
    QTest::mouseClick(control<QPushButton>(dialog.get(), "btnFontColor"), Qt::LeftButton);
    if (answerer.pendingCount() != 0 || answerer.seen().size() != 1 ||
        answerer.seen().first().className != "QColorDialog")
        return QColor();
    return offered;
}

using Answers = QList<QColor>; // an invalid colour stands for Cancel

void TestInterlocks::colourChoice_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QColor>("expected");

    const QColor cancel;
    QTest::addRow("red chosen") << Answers{Qt::red} << QColor(Qt::red);
    QTest::addRow("cancel keeps black") << Answers{cancel} << QColor(Qt::black);
    QTest::addRow("cancel keeps red") << Answers{Qt::red, cancel} << QColor(Qt::red);
    QTest::addRow("blue after red") << Answers{Qt::red, Qt::blue} << QColor(Qt::blue);
}

void TestInterlocks::colourChoice()
{
    QFETCH(Answers, answers);
    QFETCH(QColor, expected);

    // The rows that expect black after Cancel rest on this starting colour.
    QCOMPARE(swatchColour(dialog.get()), QColor(Qt::black));
    for (const QColor &answer : answers) {
        const QColor offered = runColourDialog([answer](QColorDialog *colourDialog) {
            if (!answer.isValid()) {
                colourDialog->reject();
                return;
            }
            colourDialog->setCurrentColor(answer);
            colourDialog->accept();
        });
        QVERIFY2(offered.isValid(), "the colour dialog did not open");
    }

    // For red then Cancel, the first dialog sets red, the second leaves it, and both the swatch
    // and a third dialog must show red.
    QCOMPARE(swatchColour(dialog.get()), expected);
    // The number colour itself is what the dialog offers the next time.
    const QColor offered =
        runColourDialog([](QColorDialog *colourDialog) { colourDialog->reject(); });
    QCOMPARE(offered, expected);
}

// Creates the QApplication that widgets need; a main without a GUI would not do.
QTEST_MAIN(TestInterlocks)
#include "tst_interlocks.moc"
