#ifndef RETURNKEY_H
#define RETURNKEY_H

class QDialog;

// Return (or Enter) typed in a field of `window` applies the field and goes
// no further: a dialog would otherwise press its default button, which in
// the windows that print starts a print the operator never chose. A push
// button with the keyboard focus still takes Return itself, so a print
// starts only from a click or from Return on the focused button.
void keepReturnInFields(QDialog *window);

#endif // RETURNKEY_H
