#ifndef FITCHECK_H
#define FITCHECK_H

#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// Whether the texts of a window fit the room their widgets give them: the
// size hint of every visible caption (label, check box, radio button, push
// button, group title) and the shown text of every spin box and combo box.
namespace fit {

struct Shortfall
{
    QString widget; // object name, or the class of an unnamed widget
    QSize need;
    QSize room;
};

// Texts of `window` that need more than `slack` pixels beyond their room, in
// either direction.
QList<Shortfall> shortfalls(const QWidget *window, int slack);

// "labSize needs 92×17 px, has 85×26 px"
QString describe(const Shortfall &shortfall);

} // namespace fit

#endif // FITCHECK_H
