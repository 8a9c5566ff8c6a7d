/*
 * Walks a window's descendants and compares the size each text needs with the size it has.
 * shortfalls() filters the widgets and hands each one to measure(), which chooses by widget class
 * how both sizes are found and returns false where there is nothing to check. The helpers work
 * from the widget's own font metrics and style, so the result depends on the font and style in
 * use. Sizes are read as they stand at the call and nothing is laid out here, so the window needs
 * its final layout beforehand.
 */
#include "fitcheck.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace fit {
namespace {

// QLineEdit keeps this margin on both sides of its text inside its contents.
constexpr int lineEditTextMargin = 2;

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Takes the ampersands out so that the width counts only drawn characters. A doubled one stands
// for a literal & and is parked as \x01 while the single ones go: "Save && E&xit" becomes "Save &
// Exit".
QString withoutMnemonic(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The style adds a minimum width of its own to buttons with a caption; the
// caption itself needs only its text, its icon and the button's margins.
QSize pushButtonNeed(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QFontMetrics metrics = button->fontMetrics();
    QSize contents(metrics.horizontalAdvance(withoutMnemonic(button->text())), metrics.height());
    // The icon adds its width and a gap of 4 pixels: a 60 px caption with a 16 px icon needs 80 px
    // before margins. Its height is not counted.
    if (!button->icon().isNull())
        contents.rwidth() += button->iconSize().width() + 4;
    const QStyle *style = button->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                             style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button));
    // Margins go on the width only; the height asked for is that of one text line.
    return QSize(contents.width() + margins, contents.height());
}

// Width and height of the line where a line edit draws its text.
QSize lineEditTextRoom(const QLineEdit *edit)
{
    const QMargins margins = edit->textMargins();
    const QRect contents = edit->contentsRect();
    return QSize(contents.width() - margins.left() - margins.right() - 2 * lineEditTextMargin,
                 contents.height() - margins.top() - margins.bottom());
}

QSize shownTextNeed(const QWidget *widget, const QString &text)
{
    const QFontMetrics metrics = widget->fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// The style alone knows how much of the box its arrow and frame take, so it is asked for the
// rectangle left for the text.
QSize comboTextRoom(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return field.size();
}

// Sets `need` and `room` and returns true if the widget has text to check; after false, neither
// may be used. The room is the whole widget unless a branch narrows it.
bool measure(const QWidget *widget, QSize &need, QSize &room)
{
    room = widget->size();
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return false;
        need = label->sizeHint();
        return true;
    }
    // Must come before the QAbstractButton branch, which a push button would match too and then be
    // measured by its size hint.
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        if (button->text().isEmpty())
            return false;
        need = pushButtonNeed(button);
        return true;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return false;
        need = button->sizeHint();
        return true;
    }
    if (auto *group = qobject_cast<const QGroupBox *>(widget)) {
        if (group->title().isEmpty())
            return false;
        // Only the title's width matters; a needed height of 0 fits whatever the group's height
        // is.
        need = QSize(group->minimumSizeHint().width(), 0);
        return true;
    }
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget)) {
        const auto *edit = spin->findChild<const QLineEdit *>();
        if (!edit)
            return false;
        need = shownTextNeed(edit, edit->text());
        room = lineEditTextRoom(edit);
        return true;
    }
    if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
        // An editable combo draws its text in a line edit, not in the field measured here, so it
        // is passed over.
        if (combo->isEditable() || combo->currentText().isEmpty())
            return false;
        need = shownTextNeed(combo, combo->currentText());
        room = comboTextRoom(combo);
        return true;
    }
    return false;
}

} // namespace

QList<Shortfall> shortfalls(const QWidget *window, int slack)
{
    QList<Shortfall> found;
    for (const QWidget *widget : window->findChildren<const QWidget *>()) {
        // isVisibleTo() asks whether the widget would show if the window did, so the window itself
        // may still be hidden. Widgets of child windows, such as a dialog owned by this one, are
        // left out.
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        QSize need;
        QSize room;
        if (!measure(widget, need, room))
            continue;
        // One direction is enough to report. A need of 92 px in a room of 85 is reported with a
        // slack of 6 (92 > 91) but not with 7.
        if (need.width() > room.width() + slack || need.height() > room.height() + slack)
            found.append({nameOf(widget), need, room});
    }
    return found;
}

QString describe(const Shortfall &shortfall)
{
    return QStringLiteral("%1 needs %2×%3 px, has %4×%5 px")
        .arg(shortfall.widget)
        .arg(shortfall.need.width())
        .arg(shortfall.need.height())
        .arg(shortfall.room.width())
        .arg(shortfall.room.height());
}

} // namespace fit
