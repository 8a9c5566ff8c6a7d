#include "returnkey.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Sees the key presses that reach the window: those its fields left to it.
// A focused push button has taken its Return before, so whatever arrives
// here would go to the default button.
class ReturnStopper : public QObject
{
public:
    explicit ReturnStopper(QDialog *watchedWindow) : QObject(watchedWindow), window(watchedWindow)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        key->accept();
        return true;
    }

private:
    QDialog *window;
};

} // namespace

void keepReturnInFields(QDialog *window)
{
    window->installEventFilter(new ReturnStopper(window));
}
