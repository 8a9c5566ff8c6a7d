#ifndef FORMDRIVER_H
#define FORMDRIVER_H

#include "printjob.h"

#include <QString>
#include <QWidget>

class ArtNum;

// Finds a control of a form by its object name, as a user finds it by its
// place on the screen. A missing control is a broken form: the program ends.
template <typename T> T *control(const QWidget *form, const QString &name)
{
    T *found = form->findChild<T *>(name);
    if (!found)
        qFatal("%s has no control %s", form->metaObject()->className(), qPrintable(name));
    return found;
}

template <typename T> T *control(const QWidget &form, const QString &name)
{
    return control<T>(&form, name);
}

// The coefficients the form gets: device units per centimetre.
struct FormScale
{
    double unitsPerCmX = 40.0;
    double unitsPerCmY = 40.0;
};

// Fills the main dialog's form from a job through the controls' ordinary
// setters, as a user would: the job's copies become positions 1, 2, … and
// the colour is chosen in the colour dialog, the production settings in
// «Тираж…». The print-dialog switch is left
// as it is. Returns false, with a warning, unless the dialog then reads back
// exactly this job (a length the one-decimal fields cannot hold, a font
// family the font list lacks).
bool fillForm(ArtNum &dialog, const PrintJob &job, FormScale scale = FormScale());

#endif // FORMDRIVER_H
