// Return and Enter typed, as the platform delivers them, into every field of
// every window the operator reaches on the way to a print: none of them may
// close the window or start a print. CTest runs it under both kinds of locale.

#include "dialogfixture.h"
#include "formdriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The fields of `window` a user can put the keyboard on: the line edits of
// spin boxes and combo boxes are theirs.
QList<QWidget *> fieldsOf(QWidget *window)
{
    QList<QWidget *> fields;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const bool entry = qobject_cast<QAbstractSpinBox *>(widget) ||
                           qobject_cast<QComboBox *>(widget) || qobject_cast<QCheckBox *>(widget) ||
                           (qobject_cast<QLineEdit *>(widget) &&
                            !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) &&
                            !qobject_cast<QComboBox *>(widget->parentWidget()));
        if (entry && widget->isVisibleTo(window) && widget->isEnabled() &&
            widget->focusPolicy() != Qt::NoFocus)
            fields << widget;
    }
    return fields;
}

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

} // namespace

class TestReturnKey : public QObject, private DialogFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(openDialog()); }
    void cleanup() { closeDialog(); }

    void keyInEveryField_data();
    void keyInEveryField();

private:
    void pressInEveryField(QWidget *window, int key);
    void clickIn(QWidget *window, const char *button);
    void answerWithPreview();

    QStringList fieldsPressed;
    QStringList faults;
};

// Gives `window` the keyboard, then puts the focus on each field in turn and
// types the key to the window; a field after which the window is gone, or
// after which any other window asks something, is a fault.
void TestReturnKey::pressInEveryField(QWidget *window, int key)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, eventWaitMs)) {
        faults << QStringLiteral("%1: never active").arg(window->windowTitle());
        return;
    }
    const int seenBefore = answerer->seen().size();
    for (QWidget *field : fieldsOf(window)) {
        // The window activated last may take the focus back for a moment.
        const bool focused = QTest::qWaitFor(
            [field] {
                field->setFocus();
                return field->hasFocus();
            },
            eventWaitMs);
        if (!focused) {
            faults << QStringLiteral("%1: no focus").arg(nameOf(field));
            continue;
        }
        QTest::keyClick(window->windowHandle(), Qt::Key(key));
        fieldsPressed << nameOf(field);
        if (!window->isVisible() || answerer->seen().size() != seenBefore) {
            faults << QStringLiteral("%1 in %2").arg(nameOf(field), window->windowTitle());
            return;
        }
    }
}

void TestReturnKey::clickIn(QWidget *window, const char *button)
{
    QTest::mouseClick(control<QPushButton>(window, QLatin1String(button)), Qt::LeftButton);
}

void TestReturnKey::answerWithPreview()
{
    answerer->then([](QWidget *question) {
        for (QAbstractButton *button : question->findChildren<QAbstractButton *>())
            if (button->text() == QStringLiteral("Просмотр…"))
                button->click();
    });
}

void TestReturnKey::keyInEveryField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    for (const char *window :
         {"main", "preview", "reprint", "run settings", "calibration", "journal"}) {
        QTest::addRow("%s, Return", window) << window << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", window) << window << int(Qt::Key_Enter);
    }
}

void TestReturnKey::keyInEveryField()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    fieldsPressed.clear();
    faults.clear();
    const auto pressHere = [this, key](QWidget *modal) { pressInEveryField(modal, key); };
    // A window opened from another one is closed with it.
    const auto pressAndClose = [pressHere](QWidget *modal) {
        pressHere(modal);
        for (QWidget *open = modal; qobject_cast<QDialog *>(open) && open->isModal();
             open = open->parentWidget())
            qobject_cast<QDialog *>(open)->reject();
    };
    // The answer to a window runs from a timer, which does not run again
    // until it returns: a window opened from another is opened after it.
    const auto openFrom = [this](const char *button) {
        return [this, button](QWidget *opener) {
            QTimer::singleShot(0, opener, [this, opener, button] { clickIn(opener, button); });
        };
    };

    if (window == "main") {
        answerer->thenPress(QMessageBox::No); // the question, should a key ask it
        pressHere(dialog.get());
    } else if (window == "preview" || window == "reprint") {
        answerWithPreview();
        if (window == "reprint")
            answerer->then(openFrom("btnPreviewPrintShown"));
        answerer->then(pressAndClose);
        answerer->thenPress(QMessageBox::No); // the question again
        clickIn(dialog.get(), "btnPrint");
    } else {
        if (window == "calibration")
            answerer->then(openFrom("btnCalibration"));
        if (window == "journal")
            answerer->then(openFrom("btnJournal"));
        answerer->then(pressAndClose);
        clickIn(dialog.get(), "btnRunSettings");
    }

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(!fieldsPressed.isEmpty(), "no field was reached");
    QVERIFY2(!QFile::exists(workDir->file(QStringLiteral("print.pdf"))), "a print started");
    QCOMPARE(answerer->pendingCount(), window == "main" ? 1 : 0);
}

QTEST_MAIN(TestReturnKey)
#include "tst_returnkey.moc"
