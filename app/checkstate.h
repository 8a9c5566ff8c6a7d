#ifndef CHECKSTATE_H
#define CHECKSTATE_H

#include <QCheckBox>

// The form's check boxes as the settings read and write them: on means fully
// checked.
inline bool isOn(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

inline void setOn(QCheckBox *box, bool on)
{
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

#endif // CHECKSTATE_H
