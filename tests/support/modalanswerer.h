#ifndef MODALANSWERER_H
#define MODALANSWERER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// What a user saw in a modal window that the answerer handled.
struct SeenModal
{
    QString className;
    QString title;
    QString text; // message boxes only
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;   // texts of the message box buttons, grouped by their roles
    QString defaultButton; // text of the default button, empty if none
    QMessageBox::StandardButton defaultStandardButton = QMessageBox::NoButton;
};

// Watches QApplication::activeModalWidget() from a timer and hands each new
// modal window but a progress dialog, in turn, to the next queued action. Message boxes are
// recorded before their action runs, so tests assert on what the user saw.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Queue an action for the next modal window that appears.
    void then(Action action);
    // Queue a press of the given standard button of the next message box; a
    // modal window without that button is closed instead.
    void thenPress(QMessageBox::StandardButton button);
    // Queue a reject() of the next modal dialog (the Escape key of a user).
    void thenReject();

    int pendingCount() const { return actions.size(); }
    const QList<SeenModal> &seen() const { return seenModals; }

private:
    void poll();

    QTimer timer;
    QList<Action> actions;
    QList<SeenModal> seenModals;
    QPointer<QWidget> lastHandled;
};

#endif // MODALANSWERER_H
