// The main dialog as the user first sees it: every control of the form with
// its class, place, range, texts and starting state, the keyboard order, the
// couplings the form makes by itself, and what construction adds to the form.

#include <QtPrintSupport>
#include <QtTest>
#include <QtWidgets>

#include "artnum.h"
#include "eventwait.h"
#include "numbering.h"

#include "qttranslation.h"
#include "workdir.h"

#include <memory>

namespace {

// One of the twelve rows of position controls and its place in the form. The table below feeds the
// checks of tree, geometry, ranges, texts, lists, row layouts and tab order, so a change to a row
// reaches them together.
struct PositionRow
{
    // Counts from 1 and is the number at the end of the row's widget names, as in chk1 or
    // cmbRot12.
    int n;
    const char *group;
    // The plain widget inside the group that carries the row's layout and is the parent of its
    // controls.
    const char *container;
    const char *layout;
    // Top edge of the container within its group. Its left edge, width and height are the same for
    // the twelve rows and stand in fixedGeometry_data.
    int y;
};

// Positions 1 to 6 fill the left group and 7 to 12 the right one, so y starts again at 10.
// Container and layout names follow no pattern in n and are therefore written out. The order of
// the rows matters to tabChain, which appends their controls in this order.
const PositionRow positionRows[] = {
    {1, "grpLeft", "layoutWidget10", "hboxLayout3", 10},
    {2, "grpLeft", "layoutWidget7", "hboxLayout", 40},
    {3, "grpLeft", "layoutWidget8", "hboxLayout1", 70},
    {4, "grpLeft", "layoutWidget9", "hboxLayout2", 100},
    {5, "grpLeft", "layoutWidget10_2", "hboxLayout4", 130},
    {6, "grpLeft", "layoutWidget7_2", "hboxLayout5", 160},
    {7, "grpRight", "layoutWidget8_2", "hboxLayout8", 10},
    {8, "grpRight", "layoutWidget9_2", "hboxLayout9", 40},
    {9, "grpRight", "layoutWidget9_3", "_2", 70},
    {10, "grpRight", "layoutWidget9_4", "_5", 100},
    {11, "grpRight", "layoutWidget9_5", "_6", 130},
    {12, "grpRight", "layoutWidget9_6", "_7", 160},
};

// positioned("sboxX", 3) gives "sboxX3".
QString positioned(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Listed from left to right as the row's layout holds them; rowLayouts compares the order as well
// as the names.
QStringList positionRowWidgets(int n)
{
    QStringList names;
    for (const char *prefix : {"chk", "labX", "sboxX", "labY", "sboxY", "labR", "cmbRot"})
        names << positioned(prefix, n);
    return names;
}

// Works on its own copy and returns it. Used where a set of names matters but the order in which
// findChildren meets them does not.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Widgets of the form itself, without the private parts of compound widgets
// (the line edit of a spin box, the popup of a combo box).
QList<QWidget *> formWidgets(QWidget *dialog)
{
    QList<QWidget *> widgets;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        // Qt gives inner parts names that begin with "qt_", such as the line edit of a spin box. A
        // popup is a window of its own, so its window() is not the dialog.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && widget->window() == dialog)
            widgets << widget;
    }
    return widgets;
}

// Turns the enum value into its key, for example "Expanding", so that a failed comparison can be
// read without looking up numbers.
QString policyName(QSizePolicy::Policy policy)
{
    return QLatin1String(QMetaEnum::fromType<QSizePolicy::Policy>().valueToKey(policy));
}

// One layout item as the tables below write it.
QString describeItem(QLayoutItem *item)
{
    // An item is a widget, a nested layout or a spacer. The accessors of the other kinds return
    // null, so the first one that does not decides.
    if (QWidget *widget = item->widget())
        return widget->objectName();
    if (QLayout *layout = item->layout())
        return layout->objectName();
    if (QSpacerItem *spacer = item->spacerItem()) {
        const QSize size = spacer->sizeHint();
        // A 21 by 20 spacer that expands sideways reads "spacer 21x20 Expanding/Minimum". The
        // tables in rowLayouts_data must use exactly this form.
        return QStringLiteral("spacer %1x%2 %3/%4")
            .arg(size.width())
            .arg(size.height())
            .arg(policyName(spacer->sizePolicy().horizontalPolicy()),
                 policyName(spacer->sizePolicy().verticalPolicy()));
    }
    return QStringLiteral("?");
}

// The widget that a user would name for a focus stop: a focus proxy inside a
// compound widget stands for that widget.
QWidget *focusOwner(QWidget *widget)
{
    // Climbs while the parent hands its focus to this very widget, through several levels if need
    // be. A widget whose parent does not do so is its own owner.
    while (widget->parentWidget() && widget->parentWidget()->focusProxy() == widget)
        widget = widget->parentWidget();
    return widget;
}

// The stops that Tab visits, in order, from the given widget round to it again;
// enabled or not, as the chain itself does not depend on that.
QStringList tabStopsFrom(QWidget *start)
{
    QStringList stops;
    QWidget *widget = start;
    do {
        // A widget with a focus proxy is passed over because the proxy takes the focus in its
        // place. Without this, the line edit inside a spin box could count as a second stop.
        if (!widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus)) {
            QWidget *owner = focusOwner(widget);
            // An unnamed stop is reported with its class instead of being dropped, so a stray
            // control in the chain makes tabChain fail with a hint of what it is.
            const QString name = owner->objectName().isEmpty()
                                     ? QStringLiteral("<unnamed %1>")
                                           .arg(QLatin1String(owner->metaObject()->className()))
                                     : owner->objectName();
            // Neighbouring stops with the same owner name are parts of one compound widget and
            // count once.
            if (stops.isEmpty() || stops.last() != name)
                stops << name;
        }
        // The focus chain is a ring, so coming back to the start ends the walk. The limit of 500
        // stops in the condition keeps a damaged chain from collecting names for ever; the form
        // has 77.
        widget = widget->nextInFocusChain();
    } while (widget && widget != start && stops.size() < 500);
    return stops;
}

// Gives layouts that leave their spacing to the style a value that no layout
// of the form sets itself, so that such a layout can be told from one set to 6.
class DistinctSpacingStyle : public QProxyStyle
{
public:
    // Must differ from the spacings that rowLayouts_data lists, which are 3 and 6. If the two
    // could be equal, rowLayouts could not tell a value set by the form from one left to the
    // style.
    static constexpr int spacing = 17;

    // A named base style keeps the results independent of the desktop the tests run on.
    DistinctSpacingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    // A horizontal box layout without a spacing of its own asks the style for this one metric.
    // Other metrics go on to Fusion unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_LayoutHorizontalSpacing)
            return spacing;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Comparing images also compares their formats, and a pixmap need not come back in the format of
// the loaded file. The conversion brings both to one format and makes fully transparent pixels
// equal, whatever colour they carried.
QImage premultiplied(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The slots run in the order of their declaration, and a slot with a _data partner runs once per
// row of it. The shared dialog is built once and serves the checks of the starting state; tests
// that operate controls mostly build a fresh ArtNum. numberColourAndPositionTables does change the
// shared dialog, so checks of the starting state belong before it.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void window();
    void regionsStackInCreationOrder();
    void widgetTree_data();
    void widgetTree();
    void fixedGeometry_data();
    void fixedGeometry();
    void spinBoxes_data();
    void spinBoxes();
    void sizeConstraints_data();
    void sizeConstraints();
    void sizePolicies_data();
    void sizePolicies();
    void controlDetails();
    void checkBoxFonts_data();
    void checkBoxFonts();
    void texts_data();
    void texts();
    void choiceLists_data();
    void choiceLists();
    void onlyProfileListIsEditable();
    void buddies();
    void rowLayouts_data();
    void rowLayouts();
    void tabChain();
    void icons_data();
    void icons();
    void startingCheckedState();
    void startingEnabledState();

    void positionRowFollowsItsCheckBox_data();
    void positionRowFollowsItsCheckBox();
    void zeroFillSwitchesDigitCount();
    void radioPairsAreIndependent();
    void closeButtonClosesDialog();
    void escapeLeavesDialogOpen();
    void decimalsAsTyped_data();
    void decimalsAsTyped();

    void swatchShowsBlack();
    void numberColourAndPositionTables();
    // Last: it installs Qt's translation into the test program.
    void qtTextsInRussian();

private:
    // Searches the whole tree under the dialog, layouts included. The result is null both when the
    // name is unknown and when the object is not a T, so callers check it before use.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        return dialog->findChild<T *>(name);
    }

    // Declared before the dialog, so it is constructed first and destroyed last.
    WorkDir workDir;
    // A pointer, because the dialog must not exist before initTestCase has set the style.
    std::unique_ptr<ArtNum> dialog;
};

void TestMainForm::initTestCase()
{
    // Set before the dialog is built, so that the form is created under the test style. The
    // application takes ownership of the style object.
    QApplication::setStyle(new DistinctSpacingStyle);
    dialog = std::make_unique<ArtNum>();
}

void TestMainForm::cleanupTestCase()
{
    dialog.reset();
}

void TestMainForm::window()
{
    // Minimum and maximum are equal, which is what fixes the size of the window.
    const QSize fixedSize(565, 510);
    QCOMPARE(dialog->objectName(), QStringLiteral("NumDialog"));
    QCOMPARE(dialog->size(), fixedSize);
    QCOMPARE(dialog->minimumSize(), fixedSize);
    QCOMPARE(dialog->maximumSize(), fixedSize);
    QVERIFY(dialog->autoFillBackground());
    // The dialog has no layout of its own: its regions stand at the coordinates listed in
    // fixedGeometry_data.
    QVERIFY(!dialog->layout());

    // A size outside the limits is cut back to them, so 800 by 600 ends as 565 by 510.
    dialog->resize(800, 600);
    QCOMPARE(dialog->size(), fixedSize);
}

void TestMainForm::regionsStackInCreationOrder()
{
    QStringList regions;
    // children() follows the stacking order of siblings: a later widget lies above an earlier one
    // where they overlap, and raise() or lower() would change the list. Layouts and other plain
    // objects are left out. A widget without a name would appear as an empty string and fail the
    // comparison too.
    for (QObject *child : dialog->children())
        if (child->isWidgetType())
            regions << child->objectName();
    QCOMPARE(regions,
             QStringList({"grpLeft", "grpFont", "groupBox_2", "grpRight", "groupBox_Geometry",
                          "groupBox_4", "grpProfiles", "btnRunSettings", "layoutWidget6"}));
}

// The row's tag is the object name, and the test reads it back with currentDataTag. Several other
// data functions here do the same, so a tag must match the name in the form letter for letter.
void TestMainForm::widgetTree_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");

    // Takes several names at once because many controls share a parent and a class.
    const auto add = [](const QString &parent, const char *className, const QStringList &names) {
        for (const QString &name : names)
            QTest::addRow("%s", qPrintable(name)) << QString::fromLatin1(className) << parent;
    };

    add("NumDialog", "QGroupBox",
        {"grpLeft", "grpFont", "groupBox_2", "grpRight", "groupBox_Geometry", "groupBox_4",
         "grpProfiles"});
    add("NumDialog", "QWidget", {"layoutWidget6"});

    add("groupBox_4", "QWidget",
        {"layoutWidget3", "layoutWidget14", "layoutWidget4", "layoutWidget5"});
    add("layoutWidget3", "QLabel", {"labNumLists"});
    add("layoutWidget3", "QSpinBox", {"sboxNumLists"});
    add("layoutWidget14", "QCheckBox", {"chkZeroFill"});
    add("layoutWidget14", "QLabel", {"labRazr"});
    add("layoutWidget14", "QSpinBox", {"sboxRazr"});
    add("layoutWidget4", "QLabel", {"labStartNum"});
    add("layoutWidget4", "QLineEdit", {"txtStartNum"});
    add("layoutWidget5", "QLabel", {"labOrder"});
    add("layoutWidget5", "QComboBox", {"cmbOrder"});

    add("groupBox_Geometry", "QWidget", {"layoutWidget15", "layoutWidget16", "layoutWidget17"});
    add("layoutWidget15", "QLabel", {"labSize", "labSizeX", "labSizeY"});
    // Every length and coefficient takes "," and "." for the decimal separator.
    add("layoutWidget15", "DecimalSpinBox", {"sboxSizeX", "sboxSizeY"});
    add("layoutWidget16", "QLabel", {"labKoeff", "labKoeffX", "labKoeffY"});
    add("layoutWidget16", "DecimalSpinBox", {"sboxKoeffX", "sboxKoeffY"});
    add("layoutWidget17", "QLabel", {"labNumWidth", "labNumHeigth"});
    add("layoutWidget17", "QSpinBox", {"sboxNumWidth", "sboxNumHeigth"});

    // Each position adds eight rows: the container, one check box, three labels, two spin boxes
    // and one combo box. Twelve positions make 96.
    for (const PositionRow &row : positionRows) {
        add(row.group, "QWidget", {row.container});
        add(row.container, "QCheckBox", {positioned("chk", row.n)});
        add(row.container, "QLabel",
            {positioned("labX", row.n), positioned("labY", row.n), positioned("labR", row.n)});
        add(row.container, "DecimalSpinBox",
            {positioned("sboxX", row.n), positioned("sboxY", row.n)});
        add(row.container, "QComboBox", {positioned("cmbRot", row.n)});
    }

    add("grpFont", "QWidget", {"layoutWidget13", "layoutWidget", "layoutWidget1", "layoutWidget2"});
    add("layoutWidget13", "QLabel", {"labFontName"});
    add("layoutWidget13", "QFontComboBox", {"cmbFont"});
    add("layoutWidget", "QLabel", {"labFontSize"});
    add("layoutWidget", "QSpinBox", {"sboxFontSize"});
    add("layoutWidget1", "QCheckBox", {"chkBold", "chkItalic", "chkUnderline"});
    add("layoutWidget2", "QLabel", {"labFontColor", "labFontColorValue"});
    add("layoutWidget2", "QPushButton", {"btnFontColor"});

    add("groupBox_2", "QLabel", {"labDriver", "labOrient"});
    add("groupBox_2", "QCheckBox", {"chkPrintDialog"});
    add("groupBox_2", "QGroupBox", {"grpDriver", "grpOrient"});
    add("grpDriver", "QWidget", {"layoutWidget11"});
    add("layoutWidget11", "QRadioButton", {"rbNative", "rbPdf"});
    add("grpOrient", "QWidget", {"layoutWidget12"});
    add("layoutWidget12", "QRadioButton", {"rbPortrait", "rbLandscape"});

    add("grpProfiles", "QPushButton", {"btnSaveProfile", "btnDeleteProfile"});
    add("grpProfiles", "QComboBox", {"cmbProfile"});

    add("layoutWidget6", "QPushButton", {"btnPrint", "btnClose", "btnAbout"});
}

void TestMainForm::widgetTree()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // Looked up as a plain QWidget, so that a widget of the wrong class is still found and the
    // next comparison can name the class it has.
    QWidget *widget = find(name);
    QVERIFY2(widget, "no such widget");
    // The exact class counts, not a base class: a plain QDoubleSpinBox would fail where
    // DecimalSpinBox is expected.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QVERIFY(widget->parentWidget());
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
}

void TestMainForm::fixedGeometry_data()
{
    // Coordinates are relative to the parent widget. Controls inside a row container are not
    // listed, since a layout places them and their size may depend on font and style.
    QTest::addColumn<QRect>("rect");

    const auto add = [](const QString &name, int x, int y, int w, int h) {
        QTest::addRow("%s", qPrintable(name)) << QRect(x, y, w, h);
    };

    add("grpLeft", 5, 270, 275, 197);
    add("grpFont", 285, 155, 275, 111);
    add("groupBox_2", 285, 50, 275, 100);
    add("grpRight", 285, 270, 275, 197);
    add("groupBox_Geometry", 5, 150, 275, 116);
    add("groupBox_4", 5, 7, 275, 136);
    add("grpProfiles", 285, 0, 275, 51);
    add("layoutWidget6", 175, 475, 386, 30);

    add("layoutWidget3", 10, 70, 161, 31);
    add("layoutWidget14", 9, 40, 221, 31);
    add("layoutWidget4", 11, 10, 221, 31);
    add("layoutWidget5", 10, 105, 251, 22);

    add("layoutWidget15", 10, 20, 243, 26);
    add("layoutWidget16", 10, 53, 226, 26);
    add("layoutWidget17", 10, 85, 254, 24);

    // 31 pixels high at a distance of 30, so neighbouring rows share one line of pixels.
    for (const PositionRow &row : positionRows)
        add(row.container, 10, row.y, 260, 31);

    add("layoutWidget13", 10, 20, 256, 31);
    add("layoutWidget", 11, 55, 124, 22);
    add("layoutWidget1", 10, 85, 256, 20);
    add("layoutWidget2", 160, 55, 106, 21);

    add("labDriver", 10, 40, 61, 22);
    add("chkPrintDialog", 10, 18, 211, 19);
    add("labOrient", 10, 70, 79, 22);
    add("grpDriver", 90, 40, 175, 24);
    add("grpOrient", 90, 70, 175, 24);
    add("layoutWidget11", 10, 3, 161, 21);
    add("layoutWidget12", 10, 3, 161, 21);

    add("btnSaveProfile", 215, 20, 22, 22);
    add("cmbProfile", 6, 21, 201, 20);
    add("btnDeleteProfile", 240, 20, 22, 22);
}

void TestMainForm::fixedGeometry()
{
    QFETCH(QRect, rect);

    QWidget *widget = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(widget, "no such widget");
    // The shared dialog has not been shown at this point, so these are the rectangles as
    // construction left them.
    QCOMPARE(widget->geometry(), rect);
}

void TestMainForm::spinBoxes_data()
{
    // Whole numbers are stored as double as well, so that integer and decimal boxes can share one
    // table.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals"); // -1: an integer spin box
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("centred");

    const auto add = [](const QString &name, double min, double max, int decimals, double step,
                        double value, bool centred) {
        QTest::addRow("%s", qPrintable(name)) << min << max << decimals << step << value << centred;
    };

    add("sboxNumLists", 1, 9999, -1, 1, 1, true);
    add("sboxRazr", 2, 99, -1, 1, 2, true);
    // Two decimals hold half an A4 (14,85 cm); offsets step by a millimetre.
    add("sboxSizeX", 0, 99, 2, 1, 0, false);
    add("sboxSizeY", 0, 99, 2, 1, 0, false);
    // The constructor replaces the form's coefficients.
    add("sboxKoeffX", 0, 999, 1, 1, 36.0, false);
    add("sboxKoeffY", 0, 999, 1, 1, 38.0, false);
    add("sboxNumWidth", 1, 9999, -1, 1, 1, true);
    add("sboxNumHeigth", 1, 9999, -1, 1, 1, true);
    add("sboxFontSize", 4, 99, -1, 1, 14, true);
    // Adds 24 rows, the X and Y offset of each position, with the same range and step throughout.
    for (const PositionRow &row : positionRows) {
        add(positioned("sboxX", row.n), 0, 99, 2, 0.1, 0, false);
        add(positioned("sboxY", row.n), 0, 99, 2, 0.1, 0, false);
    }
}

void TestMainForm::spinBoxes()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(double, step);
    QFETCH(double, value);
    QFETCH(bool, centred);

    // Found through the common base class and read by property name, which works alike for
    // QSpinBox and QDoubleSpinBox although their getters have different types.
    auto *box = find<QAbstractSpinBox>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(box, "no such spin box");
    QCOMPARE(box->property("minimum").toDouble(), minimum);
    QCOMPARE(box->property("maximum").toDouble(), maximum);
    QCOMPARE(box->property("singleStep").toDouble(), step);
    QCOMPARE(box->property("value").toDouble(), value);
    // An integer box has no decimals property, so -1 asks for the class instead. For the others a
    // missing property would read as 0 and fail, since the table expects 1 or 2.
    if (decimals < 0)
        QVERIFY(qobject_cast<QSpinBox *>(box));
    else
        QCOMPARE(box->property("decimals").toInt(), decimals);
    // Centred boxes must have exactly the centre alignment in both directions. For the rest it is
    // enough that the horizontal centre flag is absent; left or right is not checked.
    if (centred)
        QCOMPARE(box->alignment(), Qt::Alignment(Qt::AlignCenter));
    else
        QVERIFY(!(box->alignment() & Qt::AlignHCenter));
}

void TestMainForm::sizeConstraints_data()
{
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    // Qt's own default for the maximum size, so in this table it means that the form sets no
    // limit. A minimum of 0 likewise means none.
    const int none = QWIDGETSIZE_MAX;
    QTest::addRow("labOrder") << QSize(70, 0) << QSize(none, none);
    QTest::addRow("labSize") << QSize(85, 0) << QSize(none, none);
    QTest::addRow("labKoeffX") << QSize(0, 0) << QSize(6, none);
    QTest::addRow("labKoeffY") << QSize(0, 0) << QSize(6, none);
    QTest::addRow("sboxKoeffX") << QSize(0, 0) << QSize(50, none);
    QTest::addRow("sboxKoeffY") << QSize(0, 0) << QSize(50, none);
    QTest::addRow("labFontName") << QSize(70, 0) << QSize(none, none);
    QTest::addRow("labFontSize") << QSize(70, 0) << QSize(none, none);
    QTest::addRow("labFontColor") << QSize(60, 0) << QSize(none, none);
    // Equal minimum and maximum hold the swatch at 20 by 20 pixels inside a layout that could
    // otherwise stretch it.
    QTest::addRow("labFontColorValue") << QSize(20, 20) << QSize(20, 20);
    QTest::addRow("btnFontColor") << QSize(30, 0) << QSize(none, none);
    QTest::addRow("btnAbout") << QSize(0, 0) << QSize(24, 24);
}

void TestMainForm::sizeConstraints()
{
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    QWidget *widget = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(widget, "no such widget");
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
}

void TestMainForm::sizePolicies_data()
{
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");

    // A fixed horizontal policy holds the label to its size hint, but not below the minimum width
    // of 70 from sizeConstraints_data. A longer translation could therefore still widen it.
    QTest::addRow("labOrder") << QSizePolicy::Fixed << QSizePolicy::Preferred;
    QTest::addRow("labSize") << QSizePolicy::Fixed << QSizePolicy::Preferred;
    QTest::addRow("btnAbout") << QSizePolicy::Fixed << QSizePolicy::Fixed;
}

void TestMainForm::sizePolicies()
{
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);

    QWidget *widget = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(widget, "no such widget");
    const QSizePolicy policy = widget->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), horizontal);
    QCOMPARE(policy.verticalPolicy(), vertical);
    // A stretch factor in the size policy would change how a row shares its width, even with the
    // same policies.
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
}

void TestMainForm::controlDetails()
{
    auto *startNum = find<QLineEdit>("txtStartNum");
    QVERIFY(startNum);
    QCOMPARE(startNum->maxLength(), 99);
    // With neither validator nor input mask, the field takes free text, letters included, up to
    // its 99 characters.
    QVERIFY(!startNum->validator());
    QVERIFY(startNum->inputMask().isEmpty());

    auto *zeroFill = find<QCheckBox>("chkZeroFill");
    QVERIFY(zeroFill);
    // Puts the box to the right of its caption, next to the controls that follow in the row.
    QCOMPARE(zeroFill->layoutDirection(), Qt::RightToLeft);

    auto *swatch = find<QLabel>("labFontColorValue");
    QVERIFY(swatch);
    // The swatch shows its colour through its palette, as swatchShowsBlack reads it, and a label
    // paints that background only when it fills it itself.
    QVERIFY(swatch->autoFillBackground());
    QCOMPARE(swatch->frameShape(), QFrame::Box);

    // Enter in a dialog presses its default button. Listing the names shows both a missing default
    // and a second one.
    QStringList defaultButtons;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isDefault())
            defaultButtons << button->objectName();
    QCOMPARE(defaultButtons, QStringList{"btnPrint"});
}

void TestMainForm::checkBoxFonts_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");

    // Each box is drawn in the style it switches on, and the two other attributes must stay off.
    QTest::addRow("chkBold") << true << false << false;
    QTest::addRow("chkItalic") << false << true << false;
    QTest::addRow("chkUnderline") << false << false << true;
}

void TestMainForm::checkBoxFonts()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);

    QWidget *box = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(box, "no such check box");
    const QFont font = box->font();
    const QFont dialogFont = dialog->font();
    // Boxes that are not bold are compared with the dialog's weight and not with a fixed number,
    // since the default font comes from the system.
    QCOMPARE(font.weight(), bold ? int(QFont::Bold) : dialogFont.weight());
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.underline(), underline);
    // Family and size must be the dialog's: the form may change the one attribute and must not set
    // a font of its own.
    QCOMPARE(font.family(), dialogFont.family());
    QCOMPARE(font.pointSizeF(), dialogFont.pointSizeF());
}

void TestMainForm::texts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("text");

    // The tag joins name and property, as in "sboxX3 suffix", because one control may have several
    // rows. The name is therefore a column here and is not taken from the tag. The literals are
    // read as UTF-8, so the source has to be saved in that encoding.
    const auto add = [](const QString &name, const char *property, const QString &text) {
        QTest::addRow("%s %s", qPrintable(name), property) << name << QByteArray(property) << text;
    };

    // The leading space is part of the title and is compared too.
    add("NumDialog", "windowTitle", " Листомер");
    add("grpLeft", "title", "");
    add("grpRight", "title", "");
    add("grpFont", "title", "Шрифт");
    add("groupBox_2", "title", "Принтер");
    add("grpDriver", "title", "");
    add("grpOrient", "title", "");
    add("groupBox_Geometry", "title", "Геометрия");
    add("groupBox_4", "title", "");
    add("grpProfiles", "title", "Профили");

    // Nine texts for each position, 108 rows in all. The caption of the check box is the bare
    // number.
    for (const PositionRow &row : positionRows) {
        const int n = row.n;
        add(positioned("chk", n), "text", QString::number(n));
        add(positioned("labX", n), "text", "X");
        add(positioned("sboxX", n), "toolTip", "Смещение по ширине");
        add(positioned("sboxX", n), "suffix", "см");
        add(positioned("labY", n), "text", "Y");
        add(positioned("sboxY", n), "toolTip", "Смещение по высоте");
        add(positioned("sboxY", n), "suffix", "см");
        add(positioned("labR", n), "text", "R");
        add(positioned("cmbRot", n), "toolTip", "Поворот против часовой стрелки");
    }

    add("labFontName", "text", "Название:");
    add("labFontSize", "text", "Размер:");
    add("chkBold", "text", "жирный");
    add("chkItalic", "text", "курсив");
    add("chkUnderline", "text", "подчеркнутый");
    add("labFontColor", "text", "Цвет:");
    add("labFontColorValue", "text", "");
    add("btnFontColor", "text", "...");
    // An empty text is an expectation as well: this row fails if the box is given a suffix.
    add("sboxFontSize", "suffix", "");

    add("labDriver", "text", "Драйвер:");
    add("chkPrintDialog", "text", "Показывать диалог печати");
    add("labOrient", "text", "Ориентация:");
    add("rbNative", "toolTip", "Использовать родной драйвер");
    add("rbNative", "text", "Native");
    add("rbPdf", "toolTip", "Печать в pdf-файл print.pdf");
    add("rbPdf", "text", "PDF");
    add("rbPortrait", "text", "Портрет");
    add("rbLandscape", "text", "Альбом");

    add("labSize", "text", "Размер объекта:");
    add("labSizeX", "text", "X");
    add("sboxSizeX", "suffix", "см");
    add("labSizeY", "text", "Y");
    add("sboxSizeY", "suffix", "см");
    add("labKoeff", "text", "Коэффициент:");
    add("labKoeffX", "text", "X");
    add("sboxKoeffX", "toolTip", "Умножаем на него размер и смещение по X");
    add("sboxKoeffX", "suffix", "");
    add("labKoeffY", "text", "Y");
    add("sboxKoeffY", "toolTip", "Умножаем на него размер и смещение по Y");
    add("sboxKoeffY", "suffix", "");
    add("labNumWidth", "text", "Кол-во по ширине:");
    add("sboxNumWidth", "suffix", "");
    add("labNumHeigth", "text", "высоте:");
    add("sboxNumHeigth", "suffix", "");

    add("labNumLists", "text", "Кол-во листов:");
    add("sboxNumLists", "suffix", "");
    add("chkZeroFill", "toolTip", "Заполнение номера нулями слева");
    add("chkZeroFill", "text", "слева 0");
    add("labRazr", "text", "Разрядность:");
    add("sboxRazr", "suffix", "");
    add("labStartNum", "text", "Начальный №:");
    add("txtStartNum", "text", "1");
    add("labOrder", "text", "Порядок:");

    add("btnSaveProfile", "toolTip", "Сохранить профиль");
    add("btnSaveProfile", "text", "");
    add("cmbProfile", "toolTip", "Название профиля");
    add("btnDeleteProfile", "toolTip", "Удалить профиль");
    add("btnDeleteProfile", "text", "");

    // The ampersand marks the letter that works with Alt. property() returns it along with the
    // text, so it belongs in the expected value.
    add("btnPrint", "text", "&Печать");
    add("btnClose", "text", "&Выход");
    add("btnAbout", "toolTip", "О программе...");
    add("btnAbout", "text", "");
}

void TestMainForm::texts()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, property);
    QFETCH(QString, text);

    // findChild searches below the dialog and cannot return the dialog itself, so its own name is
    // handled apart.
    QObject *object = objectName == dialog->objectName() ? dialog.get() : find(objectName);
    QVERIFY2(object, "no such object");
    const QVariant value = object->property(property.constData());
    // An invalid value would turn into an empty string and pass the rows that expect an empty
    // text, for instance after a misspelt property name.
    QVERIFY2(value.isValid(), "no such property");
    QCOMPARE(value.toString(), text);
}

void TestMainForm::choiceLists_data()
{
    QTest::addColumn<QStringList>("items");

    // The angle is the index times 45, so index 3 is 135. numberColourAndPositionTables counts on
    // this order.
    const QStringList angles = {"0", "45", "90", "135", "180", "225", "270", "315"};
    for (const PositionRow &row : positionRows)
        QTest::addRow("%s", qPrintable(positioned("cmbRot", row.n))) << angles;
    // Taken from the table and not written out again, so a new order there is expected in the
    // combo box at the same place.
    QStringList orders; // the order list is the numbering's table of orders
    for (const numbering::OrderDefinition &order : numbering::orders())
        orders << QString::fromUtf8(order.caption);
    QTest::addRow("cmbOrder") << orders;
}

void TestMainForm::choiceLists()
{
    QFETCH(QStringList, items);

    auto *combo = find<QComboBox>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(combo, "no such combo box");
    // The whole list is compared, so a missing, additional or moved entry fails. The first entry
    // must be the selected one.
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(combo->currentIndex(), 0);
}

void TestMainForm::onlyProfileListIsEditable()
{
    QStringList editable;
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        if (combo->isEditable())
            editable << combo->objectName();
    // A font combo box is editable by default, so its absence from this list means that the form
    // has switched that off.
    QCOMPARE(editable, QStringList{"cmbProfile"});
    // Shows that cmbFont exists with this type; otherwise the list above would also pass without
    // it.
    QVERIFY(find<QFontComboBox>("cmbFont"));
}

void TestMainForm::buddies()
{
    QStringList pairs;
    // Labels without a buddy are skipped here, and an additional pair fails the test just like a
    // missing one. The X, Y and R labels of the position rows must therefore have none.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy())
            pairs << label->objectName() + " -> " + label->buddy()->objectName();

    QCOMPARE(sorted(pairs), sorted({
                                "labFontName -> cmbFont",
                                "labFontSize -> sboxFontSize",
                                "labFontColor -> btnFontColor",
                                "labSizeX -> sboxSizeX",
                                "labSizeY -> sboxSizeY",
                                "labKoeffX -> sboxKoeffX",
                                "labKoeffY -> sboxKoeffY",
                                "labNumWidth -> sboxNumWidth",
                                "labNumHeigth -> sboxNumHeigth",
                                "labNumLists -> sboxNumLists",
                                "labRazr -> sboxRazr",
                                "labStartNum -> txtStartNum",
                                "labOrder -> cmbOrder",
                            }));
}

void TestMainForm::rowLayouts_data()
{
    QTest::addColumn<QString>("container"); // empty for a layout nested in a row
    QTest::addColumn<int>("spacing");       // -1: left to the style
    QTest::addColumn<QStringList>("items");

    // Items are given as describeItem writes them, from left to right.
    const auto add = [](const QString &layout, const QString &container, int spacing,
                        const QStringList &items) {
        QTest::addRow("%s", qPrintable(layout)) << container << spacing << items;
    };

    add("hboxLayout10", "layoutWidget3", 6, {"labNumLists", "sboxNumLists"});
    add("hboxLayout11", "layoutWidget14", 6,
        {"chkZeroFill", "spacer 21x20 Expanding/Minimum", "labRazr", "sboxRazr"});
    add("hboxLayout12", "layoutWidget4", 6, {"labStartNum", "txtStartNum"});
    add("horizontalLayout_2", "layoutWidget5", -1, {"labOrder", "cmbOrder"});

    // The two nested layouts hold a label and its box 3 pixels apart, while 6 pixels separate the
    // pairs. Each nested layout gets a row of its own below, with an empty container.
    add("horizontalLayout_6", "layoutWidget15", 6,
        {"labSize", "spacer 16x20 Expanding/Minimum", "horizontalLayout_6_1",
         "horizontalLayout_6_2"});
    add("horizontalLayout_6_1", "", 3, {"labSizeX", "sboxSizeX"});
    add("horizontalLayout_6_2", "", 3, {"labSizeY", "sboxSizeY"});
    add("horizontalLayout_7", "layoutWidget16", 6,
        {"labKoeff", "horizontalLayout_7_1", "horizontalLayout_7_2"});
    add("horizontalLayout_7_1", "", 3, {"labKoeffX", "sboxKoeffX"});
    add("horizontalLayout_7_2", "", 3, {"labKoeffY", "sboxKoeffY"});
    add("horizontalLayout_8", "layoutWidget17", 6,
        {"labNumWidth", "sboxNumWidth", "labNumHeigth", "sboxNumHeigth"});

    for (const PositionRow &row : positionRows)
        add(row.layout, row.container, 6, positionRowWidgets(row.n));

    add("horizontalLayout_9", "layoutWidget13", 6, {"labFontName", "cmbFont"});
    add("horizontalLayout_3", "layoutWidget", -1, {"labFontSize", "sboxFontSize"});
    add("horizontalLayout_4", "layoutWidget1", -1, {"chkBold", "chkItalic", "chkUnderline"});
    add("horizontalLayout_5", "layoutWidget2", -1,
        {"labFontColor", "labFontColorValue", "btnFontColor"});

    add("hboxLayout6", "layoutWidget11", 3, {"rbNative", "rbPdf"});
    add("hboxLayout7", "layoutWidget12", 3, {"rbPortrait", "rbLandscape"});

    // Fixed spacers, not a stretch, set the distances between the three buttons.
    add("horizontalLayout", "layoutWidget6", -1,
        {"btnPrint", "spacer 43x20 Fixed/Minimum", "btnClose", "spacer 133x20 Fixed/Minimum",
         "btnAbout"});
}

void TestMainForm::rowLayouts()
{
    QFETCH(QString, container);
    QFETCH(int, spacing);
    QFETCH(QStringList, items);

    // Nested layouts are children of the layout around them, so the recursive search finds them by
    // name too.
    auto *layout = find<QHBoxLayout>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(layout, "no such horizontal box layout");
    if (!container.isEmpty()) {
        QWidget *owner = find(container);
        QVERIFY2(owner, "no such container");
        QCOMPARE(owner->layout(), layout);
    }
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));

    // Where the table says -1, the layout must report the 17 of the test style. If the form set 6
    // there, or left a 6 from the table to the style, the numbers would differ.
    QCOMPARE(layout->spacing(), spacing < 0 ? DistinctSpacingStyle::spacing : spacing);

    QStringList shown;
    for (int i = 0; i < layout->count(); ++i) {
        shown << describeItem(layout->itemAt(i));
        QCOMPARE(layout->stretch(i), 0);
        QCOMPARE(int(layout->itemAt(i)->alignment()), 0);
        // A nested layout reports the widget of the outermost layout as its parent, so this holds
        // for items at either depth: the controls are children of the row container.
        if (QWidget *widget = layout->itemAt(i)->widget())
            QCOMPARE(widget->parentWidget(), layout->parentWidget());
    }
    QCOMPARE(shown, items);
}

void TestMainForm::tabChain()
{
    // Disabled controls belong to the list, since the chain itself does not skip them. The counts
    // are 22 names here, 48 from the positions and 7 at the end, 77 together.
    QStringList expected = {"txtStartNum",      "chkZeroFill",    "sboxRazr",   "sboxNumLists",
                            "sboxSizeX",        "sboxSizeY",      "sboxKoeffX", "sboxKoeffY",
                            "sboxNumWidth",     "sboxNumHeigth",  "cmbProfile", "btnSaveProfile",
                            "btnDeleteProfile", "chkPrintDialog", "rbNative",   "rbPdf",
                            "rbPortrait",       "rbLandscape",    "cmbFont",    "sboxFontSize",
                            "chkBold",          "chkItalic"};
    // Four stops per position out of its seven widgets; the three labels take no focus from Tab.
    for (const PositionRow &row : positionRows)
        expected << positioned("chk", row.n) << positioned("sboxX", row.n)
                 << positioned("sboxY", row.n) << positioned("cmbRot", row.n);
    expected << "btnPrint"
             << "btnAbout"
             << "btnClose"
             << "cmbOrder"
             << "chkUnderline"
             << "btnFontColor"
             << "btnRunSettings"; // added last: the form's own chain stays as it was

    // The chain is a ring, so another starting widget would give the same stops in a rotated order
    // and fail the comparison.
    auto *start = find<QLineEdit>("txtStartNum");
    QVERIFY(start);
    QCOMPARE(tabStopsFrom(start), expected);
}

void TestMainForm::icons_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QSize>("iconSize"); // invalid: not fixed by the form

    // The dialog's row stands for its window icon; the other rows are buttons.
    QTest::addRow("NumDialog") << ":/images/images/view-calendar-workweek.png" << QSize();
    QTest::addRow("btnSaveProfile") << ":/images/images/save.png" << QSize(16, 16);
    QTest::addRow("btnDeleteProfile") << ":/images/images/stop.png" << QSize(16, 16);
    QTest::addRow("btnPrint") << ":/images/images/print.png" << QSize();
    QTest::addRow("btnClose") << ":/images/images/exit.png" << QSize();
    QTest::addRow("btnAbout") << ":/images/images/about_rb.png" << QSize(18, 18);
}

void TestMainForm::icons()
{
    QFETCH(QString, image);
    QFETCH(QSize, iconSize);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QIcon icon;
    if (name == dialog->objectName()) {
        icon = dialog->windowIcon();
    } else {
        auto *button = find<QAbstractButton>(name);
        QVERIFY2(button, "no such button");
        icon = button->icon();
        // Without a size in the table the style chooses it, so there is nothing to compare.
        if (iconSize.isValid())
            QCOMPARE(button->iconSize(), iconSize);
    }

    const QImage expected(image);
    // Tells a missing resource apart from a wrong icon, before the size of the image is used
    // below.
    QVERIFY2(!expected.isNull(), "image missing from the resources");
    QVERIFY(!icon.isNull());
    // Requested at the image's own size, so that no scaling changes the pixels.
    QCOMPARE(premultiplied(icon.pixmap(expected.size()).toImage()), premultiplied(expected));
}

void TestMainForm::startingCheckedState()
{
    QStringList checked;
    // The base class takes in check boxes, radio buttons and push buttons together, so any other
    // control that starts switched on fails the test as well.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->isChecked())
            checked << button->objectName();
    QCOMPARE(sorted(checked), sorted({"chk1", "chkBold", "rbNative", "rbPortrait"}));
}

void TestMainForm::startingEnabledState()
{
    QStringList disabled;
    // Inner parts are disabled along with their control and would only repeat it, so formWidgets
    // leaves them out.
    for (QWidget *widget : formWidgets(dialog.get()))
        if (!widget->isEnabled())
            disabled << widget->objectName();

    // chk1 is checked and disabled at once, so a user cannot switch position 1 off. sboxRazr waits
    // for chkZeroFill.
    QStringList expected = {"chk1", "sboxRazr", "btnDeleteProfile"};
    // Of the position check boxes only chk2 starts enabled. That makes 46 disabled widgets: 3 from
    // the line above, 33 row controls and 10 check boxes.
    for (int n = 2; n <= 12; ++n) {
        expected << positioned("sboxX", n) << positioned("sboxY", n) << positioned("cmbRot", n);
        if (n >= 3)
            expected << positioned("chk", n);
    }
    QCOMPARE(sorted(disabled), sorted(expected));
}

void TestMainForm::positionRowFollowsItsCheckBox_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("follows");

    // Position 1 is the exception: its controls stay enabled whatever its check box says.
    for (const PositionRow &row : positionRows)
        QTest::addRow("position %d", row.n) << row.n << (row.n != 1);
}

void TestMainForm::positionRowFollowsItsCheckBox()
{
    QFETCH(int, n);
    QFETCH(bool, follows);

    // A dialog of its own for each row, so the values set here do not reach the other tests.
    ArtNum fresh;
    auto *check = fresh.findChild<QCheckBox *>(positioned("chk", n));
    // findChild accepts subclasses, so the DecimalSpinBox is found through its base class.
    auto *x = fresh.findChild<QDoubleSpinBox *>(positioned("sboxX", n));
    auto *y = fresh.findChild<QDoubleSpinBox *>(positioned("sboxY", n));
    auto *rotation = fresh.findChild<QComboBox *>(positioned("cmbRot", n));
    QVERIFY(check && x && y && rotation);
    // Values unlike the starting ones, set while most rows are still disabled, which setValue
    // allows. A reset on switching the row off or on would show.
    x->setValue(12.3);
    y->setValue(4.5);
    rotation->setCurrentIndex(3);
    // Folds the three controls into one word. "mixed" shows that the row did not switch as a
    // whole.
    const auto rowState = [&] {
        const QList<bool> enabled = {x->isEnabled(), y->isEnabled(), rotation->isEnabled()};
        if (!enabled.contains(false))
            return QStringLiteral("enabled");
        return enabled.contains(true) ? QStringLiteral("mixed") : QStringLiteral("disabled");
    };
    const QString onState = QStringLiteral("enabled");
    const QString offState = follows ? QStringLiteral("disabled") : QStringLiteral("enabled");

    // Set in code and not by a click, because the check boxes from 3 on start disabled and would
    // ignore the mouse.
    check->setChecked(true);
    QCOMPARE(rowState(), onState);

    check->setChecked(false);
    QCOMPARE(rowState(), offState);
    // Switching a position off must keep what was typed, so it can be switched on again without
    // loss.
    QCOMPARE(x->value(), 12.3);
    QCOMPARE(y->value(), 4.5);
    QCOMPARE(rotation->currentIndex(), 3);

    check->setChecked(true);
    QCOMPARE(rowState(), onState);
    QCOMPARE(x->value(), 12.3);
}

void TestMainForm::zeroFillSwitchesDigitCount()
{
    ArtNum fresh;
    fresh.show();
    // The click below goes through the widget's real event handling, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&fresh, eventWaitMs));
    auto *zeroFill = fresh.findChild<QCheckBox *>("chkZeroFill");
    auto *digits = fresh.findChild<QSpinBox *>("sboxRazr");
    QVERIFY(zeroFill && digits);

    QTest::mouseClick(zeroFill, Qt::LeftButton);
    QVERIFY(zeroFill->isChecked());
    QVERIFY(digits->isEnabled());

    // 7 is neither the minimum nor the starting value of 2, so a box that is reset when it is
    // disabled fails the last comparison.
    digits->setValue(7);
    QTest::mouseClick(zeroFill, Qt::LeftButton);
    QVERIFY(!zeroFill->isChecked());
    QVERIFY(!digits->isEnabled());
    QCOMPARE(digits->value(), 7);
}

void TestMainForm::radioPairsAreIndependent()
{
    ArtNum fresh;
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh, eventWaitMs));
    auto *native = fresh.findChild<QRadioButton *>("rbNative");
    auto *pdf = fresh.findChild<QRadioButton *>("rbPdf");
    auto *portrait = fresh.findChild<QRadioButton *>("rbPortrait");
    auto *landscape = fresh.findChild<QRadioButton *>("rbLandscape");
    QVERIFY(native && pdf && portrait && landscape);

    // Radio buttons exclude each other among the children of one parent. The pairs sit in two
    // containers, layoutWidget11 and layoutWidget12; under a common parent this click would also
    // clear rbPortrait.
    QTest::mouseClick(pdf, Qt::LeftButton);
    QVERIFY(pdf->isChecked());
    QVERIFY(!native->isChecked());
    QVERIFY(portrait->isChecked());
    QVERIFY(!landscape->isChecked());

    // The same in the other direction: the choice of pdf made above must survive a change of
    // orientation.
    QTest::mouseClick(landscape, Qt::LeftButton);
    QVERIFY(landscape->isChecked());
    QVERIFY(!portrait->isChecked());
    QVERIFY(pdf->isChecked());
    QVERIFY(!native->isChecked());
}

void TestMainForm::closeButtonClosesDialog()
{
    ArtNum fresh;
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh, eventWaitMs));
    auto *close = fresh.findChild<QPushButton *>("btnClose");
    QVERIFY(close);

    QTest::mouseClick(close, Qt::LeftButton);
    // Checked without waiting, as the click is handled before mouseClick returns.
    QVERIFY(!fresh.isVisible());
}

// Escape closes the boxes the dialog opens, never the dialog itself with
// everything typed into it.
void TestMainForm::escapeLeavesDialogOpen()
{
    ArtNum fresh;
    fresh.show();
    // Active and not just exposed, since setFocus takes effect only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&fresh, eventWaitMs));
    // A line edit, a spin box, a combo box and a button, since each kind handles keys in its own
    // way before passing them to the dialog.
    for (const char *name : {"txtStartNum", "sboxSizeX", "cmbOrder", "btnPrint"}) {
        auto *widget = fresh.findChild<QWidget *>(QLatin1String(name));
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY2(fresh.isVisible(), name);
    }
    // Sent straight to the dialog, where a plain QDialog would take Escape as a rejection and
    // close.
    QTest::keyClick(&fresh, Qt::Key_Escape);
    QVERIFY(fresh.isVisible());

    QTest::mouseClick(fresh.findChild<QPushButton *>("btnAbout"), Qt::LeftButton);
    // The click has returned and the box is still open, so it runs without blocking its caller. A
    // blocking box would hold the test at the click.
    QWidget *about = QApplication::activeModalWidget();
    QVERIFY(about && about != &fresh);
    QTest::keyClick(about, Qt::Key_Escape);
    // Waits for the box to go, because closing may need a turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), eventWaitMs);
    QVERIFY(fresh.isVisible());
}

// Typed through key events into a fresh dialog under each locale. A comma
// and a full stop are both the decimal separator; a blank is refused like a
// letter, and the digits after it keep the field's range (99 for a size,
// 999 for a coefficient), so "1 000" never becomes 1000. A refused
// character is named in a tip under the field; `refused` is the last one.
void TestMainForm::decimalsAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("refused");

    // The same input must give the same value whether the locale's own separator is the comma or
    // the full stop.
    for (const char *locale : {"ru_RU", "C"}) {
        const auto add = [locale](const char *field, const char *typed, double value,
                                  const char *refused) {
            QTest::addRow("%s %s \"%s\"", locale, field, typed)
                << QString::fromLatin1(locale) << QString::fromLatin1(field)
                << QString::fromUtf8(typed) << value << QString::fromUtf8(refused);
        };
        add("sboxSizeX", "2.9", 2.9, "");
        add("sboxSizeX", "2,9", 2.9, "");
        // The letters of the field's suffix may be typed along with the number and are not
        // refused.
        add("sboxX1", "10.5см", 10.5, "");
        add("sboxY1", "0,25", 0.25, "");
        add("sboxSizeY", "14,85", 14.85, "");
        // Offsets have two decimals, so the third one is dropped, not rounded: the value is 14.85
        // and not 14.86.
        add("sboxY1", "14,857", 14.85, "7");
        // Coefficients have a single decimal, so the second 5 is already refused.
        add("sboxKoeffX", "37,55", 37.5, "5");
        add("sboxKoeffX", "37.8", 37.8, "");
        // The second separator is refused first and then the 5, as a decimal too many. The tip
        // names the later of the two.
        add("sboxKoeffY", "2,9.5", 2.9, "5");
        add("sboxX1", "4ж", 4, "ж");
        // The blank is refused, then 1 and 0 make 10. Another 0 would make 100, above 99, so the
        // last two zeros are refused as well.
        add("sboxSizeY", "1 000", 10, "0");
        // Here 100 still fits under 999 and just the last zero is refused.
        add("sboxKoeffX", "1 000", 100, "0");
        // The same with a no-break space, which some locales use to group digits.
        add("sboxKoeffY", "1\u00a0000", 100, "0");
        // The comma is a decimal separator and not a thousands mark: two zeros fill the decimals,
        // the third is refused and the value stays 1.
        add("sboxSizeX", "1,000", 1, "0");
    }
}

void TestMainForm::decimalsAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, refused);

    // A tip left over from the previous row would otherwise be taken for one of this row.
    QToolTip::hideText();
    // Widgets take the default locale when they are created, so it is changed just for the
    // construction. It is set back before the first check, because a failing check leaves the
    // function at once.
    QLocale::setDefault(QLocale(locale));
    ArtNum fresh;
    QLocale::setDefault(QLocale::system());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowActive(&fresh, eventWaitMs));
    auto *box = fresh.findChild<QDoubleSpinBox *>(field);
    QVERIFY(box);
    box->setFocus();
    // The first typed character replaces the starting value instead of being added to it.
    box->selectAll();
    for (const QChar c : typed) {
        // asciiToKey handles only ASCII. Cyrillic letters and the no-break space go out with an
        // unknown key, and the text of the event carries the character.
        const Qt::Key key =
            c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
    }
    QCOMPARE(box->value(), value);
    if (refused.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        // The tip may appear a little later than the key press, so this waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), eventWaitMs);
        const QString tip = QToolTip::text();
        // The tip must begin with the refused character in quotation marks, for example «7», and
        // must name the field's upper limit, as in " до 99,".
        QVERIFY2(tip.startsWith(QStringLiteral("«%1»").arg(refused)), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral(" до %1,").arg(box->maximum())), qPrintable(tip));
    }
    // Leaving the field makes the spin box settle its text. That must not change the value already
    // reached.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->value(), value);
    // The text without its suffix, in the locale of the row and with the decimals filled up: 2.9
    // in a size field reads "2,90" under ru_RU and "2.90" under C.
    QCOMPARE(box->cleanText(), QLocale(locale).toString(value, 'f', box->decimals()));
}

void TestMainForm::swatchShowsBlack()
{
    auto *swatch = find<QLabel>("labFontColorValue");
    QVERIFY(swatch);
    const QPalette palette = swatch->palette();
    // The three groups are checked so that the colour also holds when the window is inactive or
    // the label disabled. Text and frame use the foreground role, which must be black too.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {swatch->backgroundRole(), swatch->foregroundRole()}) {
            const QBrush brush = palette.brush(group, role);
            QCOMPARE(brush.style(), Qt::SolidPattern);
            QCOMPARE(brush.color(), QColor(Qt::black));
        }
    }
}

void TestMainForm::numberColourAndPositionTables()
{
    QCOMPARE(dialog->ReadPrintJob().color, QColor(Qt::black));

    // Seen through the job: every position on, each with offsets and a
    // rotation of its own, gives twelve copies in position order, each made
    // from the controls with that position's number.
    for (int n = 1; n <= 12; ++n) {
        // Works on disabled check boxes as well, so the positions can be switched on in code
        // without regard to their starting state.
        find<QCheckBox>(positioned("chk", n))->setCheckState(Qt::Checked);
        // X runs from 1 to 12 and Y from 21 to 32, so no two values are equal and exchanged axes
        // or rows would show.
        find<QDoubleSpinBox>(positioned("sboxX", n))->setValue(n);
        find<QDoubleSpinBox>(positioned("sboxY", n))->setValue(20 + n);
        // Eight angles for twelve positions: position 8 goes back to index 0, which is 0 degrees,
        // and position 11 has index 3, which is 135.
        find<QComboBox>(positioned("cmbRot", n))->setCurrentIndex(n % 8);
    }
    const PrintJob job = dialog->ReadPrintJob();
    QCOMPARE(job.copies.size(), 12);
    // Read from the form and not written as numbers, so the check holds if the starting
    // coefficients change.
    const double unitsPerCmX = find<QDoubleSpinBox>("sboxKoeffX")->value();
    const double unitsPerCmY = find<QDoubleSpinBox>("sboxKoeffY")->value();
    for (int i = 0; i < 12; ++i) {
        const int n = i + 1;
        // The expected offset comes from the numbering's own conversion, so this checks which
        // control feeds which copy, not the conversion itself.
        QCOMPARE(job.copies.at(i).offsetX, numbering::toDeviceUnits(n, unitsPerCmX));
        QCOMPARE(job.copies.at(i).offsetY, numbering::toDeviceUnits(20 + n, unitsPerCmY));
        QCOMPARE(job.copies.at(i).angle, n % 8 * 45);
    }
}

// Qt's own texts are Russian once the program has installed Qt's
// translation, as the program's are, under ru_RU.UTF-8 and C.UTF-8 alike.
void TestMainForm::qtTextsInRussian()
{
    // The translation stays installed for the rest of the run, hence the last place among the
    // slots. Both dialogs are built after it, because their buttons get their texts on creation.
    QVERIFY(installQtTranslation());

    QMessageBox question(QMessageBox::Question, "Печать...", "Начать печать?",
                         QMessageBox::Yes | QMessageBox::No);
    QProgressDialog progress;
    // The button of a default progress dialog is its cancel button, which has no accessor and is
    // found as a child.
    const QStringList shown = {question.button(QMessageBox::Yes)->text(),
                               question.button(QMessageBox::No)->text(),
                               progress.findChild<QPushButton *>()->text()};
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // further macro arguments.
    QCOMPARE(shown, (QStringList{"&Да", "&Нет", "Отменить"}));
}

// Creates the QApplication before the test object, which the widgets need. The moc output is
// included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
