/*
 * Drives the about box from the main dialog as a user would and checks its looks, its closing and
 * its links. Before each test init() enters a fresh working folder and shows a new main dialog;
 * cleanup() takes both down in reverse. The tests get their box from openAbout(), which clicks the
 * button and picks out the window that was not there before, so the click has to return while the
 * box is still open. For the links, the desktop's URL handling is routed to the test object, which
 * collects what would have been opened.
 */
#include "aboutdialog.h"
#include "aboutlinks.h"
#include "artnum.h"
#include "eventwait.h"
#include "formdriver.h"
#include "version.h"
#include "workdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>

// Hidden boxes are listed too: a closed box counts until it is really deleted, which
// closedBoxIsDeleted() relies on.
static QList<AboutDialog *> aboutBoxes()
{
    QList<AboutDialog *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<AboutDialog *>(window))
            boxes << box;
    return boxes;
}

// The site as the box shows it: without the scheme and a trailing slash.
static QString siteAsShown()
{
    static const QRegularExpression schemeOrEndSlash(QStringLiteral("^[a-z]+://|/$"));
    return QString::fromUtf8(ARTNUM_HOMEPAGE).remove(schemeOrEndSlash);
}

static QString linkTarget(const QLabel *label)
{
    // Gives an empty string if the label has no link written in just this form, with href as the
    // first attribute in double quotes.
    static const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\">"));
    return href.match(label->text()).captured(1);
}

class TestAbout : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the desktop's mail program and browser.
    void openedByDesktop(const QUrl &url) { openedUrls << url; }

private slots:
    void init();
    void cleanup();

    void boxAsShown();
    void texts_data();
    void texts();
    void eachClickBuildsANewBox();
    void closedBoxIsDeleted_data();
    void closedBoxIsDeleted();
    void mainDialogWaitsForTheBox();
    void closing_data();
    void closing();
    void links_data();
    void links();

private:
    // Clicks btnAbout and returns the box it opened.
    AboutDialog *openAbout();
    // Clicks chk2 through the window system, as a real mouse would.
    void clickPositionTwoThroughWindow();

    // Declared before dialog, so that even without cleanup() the dialog is destroyed first, while
    // its folder still exists.
    std::unique_ptr<WorkDir> workDir;
    std::unique_ptr<ArtNum> dialog;
    QList<QUrl> openedUrls;
};

void TestAbout::init()
{
    // The folder comes first, so the dialog is built with it as the working directory.
    workDir = std::make_unique<WorkDir>();
    dialog = std::make_unique<ArtNum>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), eventWaitMs));
    openedUrls.clear();
}

void TestAbout::cleanup()
{
    // URL handlers belong to the whole process and would outlast the test. links() sets one of
    // these three; unsetting the others does nothing.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // A box still open when a test ends is closed by the test.
    qDeleteAll(aboutBoxes());
    dialog.reset();
    workDir.reset();
}

// Returns null if no new box is visible and exposed in time, so callers check the result.
// Comparing with the list from before the click keeps a box that is closed but not yet deleted
// from being taken for the new one.
AboutDialog *TestAbout::openAbout()
{
    const QList<AboutDialog *> before = aboutBoxes();
    QTest::mouseClick(control<QPushButton>(dialog.get(), "btnAbout"), Qt::LeftButton);
    for (AboutDialog *box : aboutBoxes())
        if (!before.contains(box) && box->isVisible() &&
            QTest::qWaitForWindowExposed(box, eventWaitMs))
            return box;
    return nullptr;
}

// A mouse event sent to the check box itself would reach it past any modal window. Sent to the
// dialog's window, it is subject to Qt's modal blocking, which mainDialogWaitsForTheBox() is
// about.
void TestAbout::clickPositionTwoThroughWindow()
{
    auto *box = control<QCheckBox>(dialog.get(), "chk2");
    QStyleOptionButton option;
    option.initFrom(box);
    // The style decides where the indicator sits, so its centre is asked for, then mapped to the
    // dialog's coordinates, which the window expects.
    const QPoint indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      box->mapTo(dialog.get(), indicator));
}

void TestAbout::boxAsShown()
{
    AboutDialog *box = openAbout();
    QVERIFY(box);

    QVERIFY(box->isWindow());
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(box));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // With the window type masked out, the remaining flags must be exactly these two: an added
    // close button or help hint fails the test.
    QCOMPARE(box->windowFlags() & ~Qt::WindowType_Mask,
             Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(box->windowTitle(), QStringLiteral(" О программе..."));
    QCOMPARE(box->size(), QSize(335, 190));
    // Minimum and maximum both equal the size, so the user cannot resize the box.
    QCOMPARE(box->minimumSize(), QSize(335, 190));
    QCOMPARE(box->maximumSize(), QSize(335, 190));
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white));

    auto *logo = control<QLabel>(box, "labOstrel");
    QCOMPARE(logo->geometry(), QRect(2, 10, 130, 134));
    QCOMPARE(logo->pixmap(Qt::ReturnByValue).size(), QSize(130, 134));

    auto *close = control<QPushButton>(box, "btnClose");
    QVERIFY(close->isDefault());
    QCOMPARE(close->geometry(), QRect(130, 160, 71, 24));
}

void TestAbout::texts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family"); // empty: the application's default family
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");

    QTest::addRow("title") << "labTitle"
                           << "Листомер"
                           << "Arial" << 16 << true;
    QTest::addRow("version") << "labVersionContent" << ARTNUM_VERSION << "Arial" << 9 << true;
    QTest::addRow("version caption") << "labVersion"
                                     << "Версия:"
                                     << "" << 9 << false;
    QTest::addRow("developer caption") << "labCoder"
                                       << "Разработчик:"
                                       << "" << 9 << false;
    QTest::addRow("site caption") << "labHomepage"
                                  << "Сайт:"
                                  << "" << 9 << false;
    QTest::addRow("developer link")
        << "labCoderContent" << QString::fromUtf8(ARTNUM_DEVELOPER_NAME) << "Arial" << 9 << false;
    QTest::addRow("site link") << "labCoderContent_2" << siteAsShown() << "Arial" << 9 << false;
}

void TestAbout::texts()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);

    AboutDialog *box = openAbout();
    QVERIFY(box);
    auto *label = control<QLabel>(box, objectName);

    // Rich text and plain labels take the same path: the document drops the markup, and only the
    // words a user reads are compared.
    QTextDocument shown;
    shown.setHtml(label->text());
    QCOMPARE(shown.toPlainText(), text);
    QCOMPARE(label->font().family(), family.isEmpty() ? QApplication::font().family() : family);
    QCOMPARE(label->font().pointSize(), pointSize);
    QCOMPARE(label->font().bold(), bold);
    QVERIFY(!label->font().underline());
}

void TestAbout::eachClickBuildsANewBox()
{
    // A QPointer turns null when the box is deleted. With a plain pointer, a second box allocated
    // at the freed address would look like the first.
    QPointer<AboutDialog> first = openAbout();
    QVERIFY(first);
    // A press with no release: the next line checks at once, so the press alone must hide the box.
    QTest::mousePress(control<QPushButton>(first, "btnClose"), Qt::LeftButton);
    QVERIFY(!first->isVisible());

    AboutDialog *second = openAbout();
    QVERIFY(second);
    QVERIFY(second != first);
    QCOMPARE(control<QLabel>(second, "labTitle")->text(), QStringLiteral("Листомер"));
}

// Above 0 the key is a Qt::Key to type, and -1 closes the window by close().
void TestAbout::closedBoxIsDeleted_data()
{
    QTest::addColumn<int>("key"); // 0: a mouse press on Close

    QTest::addRow("mouse press on Close") << 0;
    QTest::addRow("Return") << int(Qt::Key_Return);
    QTest::addRow("window closed") << -1;
}

void TestAbout::closedBoxIsDeleted()
{
    QFETCH(int, key);
    for (int opening = 0; opening < 3; ++opening) {
        QPointer<AboutDialog> box = openAbout();
        QVERIFY(box);
        if (key == 0)
            QTest::mousePress(control<QPushButton>(box, "btnClose"), Qt::LeftButton);
        else if (key > 0)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->close();
        // Deletion may be put off to the event loop, so this keeps events running until the
        // pointer turns null or the time is up.
        QTRY_VERIFY2_WITH_TIMEOUT(box.isNull(), "a closed box stays allocated", eventWaitMs);
    }
    QVERIFY(aboutBoxes().isEmpty());
}

void TestAbout::mainDialogWaitsForTheBox()
{
    auto *positionTwo = control<QCheckBox>(dialog.get(), "chk2");
    AboutDialog *box = openAbout();
    QVERIFY(box);

    clickPositionTwoThroughWindow();
    QVERIFY2(!positionTwo->isChecked(), "the main dialog took a click while the box was open");

    QTest::mousePress(control<QPushButton>(box, "btnClose"), Qt::LeftButton);
    // Clicking while the box is still modal would be blocked again, so wait until it has let go.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, eventWaitMs);
    // The same click landing now shows that the first was held back by the box and did not just
    // miss its aim.
    clickPositionTwoThroughWindow();
    QVERIFY2(positionTwo->isChecked(), "the main dialog ignores clicks after the box closed");
}

void TestAbout::closing_data()
{
    QTest::addColumn<int>("key"); // 0: a mouse press on Close

    QTest::addRow("mouse press on Close") << 0;
    QTest::addRow("Return") << int(Qt::Key_Return);
    QTest::addRow("Enter") << int(Qt::Key_Enter);
}

void TestAbout::closing()
{
    QFETCH(int, key);

    AboutDialog *box = openAbout();
    QVERIFY(box);
    auto *close = control<QPushButton>(box, "btnClose");

    // The box must be gone while the mouse button is still down.
    if (key == 0)
        QTest::mousePress(close, Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key(key));
    // No waiting here, unlike in closedBoxIsDeleted(): the box must be hidden and no longer modal
    // by the time the event has been handled.
    QVERIFY(!box->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAbout::links_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("visibleText");
    QTest::addColumn<QUrl>("target");

    QTest::addRow("developer") << "labCoderContent" << QString::fromUtf8(ARTNUM_DEVELOPER_NAME)
                               << QUrl(QStringLiteral("mailto:") +
                                       QString::fromUtf8(ARTNUM_DEVELOPER_MAIL));
    QTest::addRow("site") << "labCoderContent_2" << siteAsShown()
                          << QUrl(QString::fromUtf8(ARTNUM_HOMEPAGE));
}

void TestAbout::links()
{
    QFETCH(QString, objectName);
    QFETCH(QString, visibleText);
    QFETCH(QUrl, target);

    // These are the schemes that cleanup() unsets; a handler for another one would stay behind for
    // later tests.
    QVERIFY(target.scheme() == "mailto" || target.scheme() == "https" || target.scheme() == "http");
    // Set before the click, so no real mail program or browser starts. The slot is found by name
    // at run time, so the compiler does not notice if it is renamed.
    QDesktopServices::setUrlHandler(target.scheme(), this, "openedByDesktop");

    AboutDialog *box = openAbout();
    QVERIFY(box);
    auto *label = control<QLabel>(box, objectName);
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->openExternalLinks());
    QCOMPARE(QUrl(linkTarget(label)), target);

    // Aim at the middle of the link's visible text.
    const int textWidth = label->fontMetrics().horizontalAdvance(visibleText);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier,
                      QPoint(textWidth / 2, label->height() / 2));
    // The whole list is compared, and init() emptied it, so one click must open the target once
    // and nothing else.
    QCOMPARE(openedUrls, QList<QUrl>{target});
}

// The test class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
