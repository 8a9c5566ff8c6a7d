#ifndef CALIBRATION_H
#define CALIBRATION_H

#include <QString>

// The test sheet's rulers and what their measured length says about the
// form's coefficients (printer units per centimetre).
namespace calibration {

// The length of each ruler of the test sheet as the program means it.
constexpr double rulerCentimetres = 10.0;

// A length the operator typed: a number with "," or "." for the decimal
// separator, in centimetres or, with `millimetres`, in millimetres. False
// when the text is no positive length.
bool readLength(const QString &text, bool millimetres, double &centimetres);

// The coefficient that makes the ruler come out true: the one it was printed
// with × 10 cm / the length measured, rounded to the coefficient field's one
// decimal.
double trueCoefficient(double printedWith, double measuredCentimetres);

} // namespace calibration

#endif // CALIBRATION_H
