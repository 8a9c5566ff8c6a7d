#ifndef PROGRESSWATCH_H
#define PROGRESSWATCH_H

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts once on a print run of `window`, in the first pass of the run's event
// processing whose progress shows sheet `sheet` or a later one. The run lets
// its events through every few tens of milliseconds, not before every sheet,
// so the sheet shown then may be any one from `sheet` on: `shown()` tells
// which (0 while none has been). A cancel pressed then stops the run before
// that sheet.
class ProgressWatch
{
public:
    ProgressWatch(QWidget *window, int sheet, std::function<void(QProgressDialog &)> act)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, window, sheet, act] {
            auto *progress = window->findChild<QProgressDialog *>();
            if (shownSheet != 0 || !progress || progress->value() < sheet)
                return;
            shownSheet = progress->value();
            act(*progress);
        });
        timer.start();
    }

    int shown() const { return shownSheet; }

private:
    QTimer timer;
    int shownSheet = 0;
};

// What a watch does to cancel the run: presses its Cancel.
inline std::function<void(QProgressDialog &)> cancelRun()
{
    return [](QProgressDialog &progress) { progress.cancel(); };
}

#endif // PROGRESSWATCH_H
