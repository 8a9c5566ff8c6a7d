// Return and Enter typed, as the platform delivers them, into every field of
// every window the operator reaches on the way to a print: none of them may
// close the window or start a print. CTest runs it under both kinds of locale.

#include "dialogfixture.h"
#include "formdriver.h"
#include "qttranslation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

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

// The letter after a single «&» of a caption, in lower case; none without one.
QChar mnemonicOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i; // «&&» is a «&» shown
    }
    return QChar();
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
    // The standard buttons as the program shows them.
    void initTestCase() { QVERIFY(installQtTranslation()); }
    void init() { QVERIFY(openDialog()); }
    void cleanup() { closeDialog(); }

    void keyInEveryField_data();
    void keyInEveryField();
    void mnemonicsUnique_data();
    void mnemonicsUnique();

private:
    void visit(const QString &window, const std::function<void(QWidget *)> &inside);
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

// Opens `window` as a user does, runs `inside` on it and closes it, and the
// windows it was opened from, without printing.
void TestReturnKey::visit(const QString &window, const std::function<void(QWidget *)> &inside)
{
    // A window opened from another one is closed with it.
    const auto insideAndClose = [inside](QWidget *modal) {
        inside(modal);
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
        inside(dialog.get());
    } else if (window == "preview" || window == "reprint") {
        answerWithPreview();
        if (window == "reprint")
            answerer->then(openFrom("btnPreviewPrintShown"));
        answerer->then(insideAndClose);
        answerer->thenPress(QMessageBox::No); // the question again
        clickIn(dialog.get(), "btnPrint");
    } else {
        if (window == "calibration")
            answerer->then(openFrom("btnCalibration"));
        if (window == "journal")
            answerer->then(openFrom("btnJournal"));
        answerer->then(insideAndClose);
        clickIn(dialog.get(), "btnRunSettings");
    }
}

void TestReturnKey::keyInEveryField()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    fieldsPressed.clear();
    faults.clear();
    visit(window, [this, key](QWidget *modal) { pressInEveryField(modal, key); });

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(!fieldsPressed.isEmpty(), "no field was reached");
    QVERIFY2(!QFile::exists(workDir->file(QStringLiteral("print.pdf"))), "a print started");
    QCOMPARE(answerer->pendingCount(), window == "main" ? 1 : 0);
}

void TestReturnKey::mnemonicsUnique_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window :
         {"main", "preview", "reprint", "run settings", "calibration", "journal"})
        QTest::addRow("%s", window) << window;
}

// Every Alt shortcut of a window, over its visible captions (labels with a
// field, buttons, check boxes, group titles), once: two captions of one
// letter make Alt+letter go to the first only.
void TestReturnKey::mnemonicsUnique()
{
    QFETCH(QString, window);
    QMap<QChar, QStringList> captions;
    visit(window, [&captions](QWidget *shown) {
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(shown))
                continue;
            QString text;
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->buddy() ? label->text() : QString();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                text = button->text();
            else if (auto *group = qobject_cast<QGroupBox *>(widget))
                text = group->title();
            const QChar letter = mnemonicOf(text);
            if (!letter.isNull())
                captions[letter] << text;
        }
    });
    QStringList shared;
    for (auto caption = captions.cbegin(); caption != captions.cend(); ++caption)
        if (caption.value().size() > 1)
            shared << QStringLiteral("Alt+%1: %2")
                          .arg(caption.key(), caption.value().join(QStringLiteral(", ")));
    QVERIFY2(!captions.isEmpty() || window == "preview", "no shortcut found");
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestReturnKey)
#include "tst_returnkey.moc"
