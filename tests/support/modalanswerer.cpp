#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start();
}

void ModalAnswerer::then(Action action)
{
    actions.append(std::move(action));
}

void ModalAnswerer::thenPress(QMessageBox::StandardButton button)
{
    then([button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QAbstractButton *target = box ? box->button(button) : nullptr;
        if (target) {
            target->click();
            return;
        }
        // Not the box that was expected: close it, so the test fails on what
        // it recorded instead of hanging.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(-1);
    });
}

void ModalAnswerer::thenReject()
{
    then([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

static SeenModal describe(QWidget *modal)
{
    SeenModal seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        if (QPushButton *def = box->defaultButton()) {
            seen.defaultButton = def->text();
            seen.defaultStandardButton = box->standardButton(def);
        }
    }
    return seen;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == lastHandled || actions.isEmpty())
        return;
    // A run's progress dialog shows itself after a few seconds on a slow
    // machine; it asks nothing, and the box that follows it must still get
    // its answer.
    if (qobject_cast<QProgressDialog *>(modal))
        return;
    lastHandled = modal;
    seenModals.append(describe(modal));
    Action action = actions.takeFirst();
    action(modal);
}
