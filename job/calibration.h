#ifndef CALIBRATION_H
#define CALIBRATION_H

#include <QString>

// The test sheet's rulers and what their measured length says about the
// form's coefficients (printer units per centimetre).
namespace calibration {

// The length of each ruler of the test sheet as the program means it.
constexpr double rulerCentimetres = 10.0;

// A measured ruler is believed within this share of its length either way:
// further off, the length is mistyped or in the other unit (9,6 typed with
// millimetres chosen), and its coefficient would print nothing true.
constexpr double lengthTolerance = 0.3;
constexpr double shortestRuler = rulerCentimetres * (1 - lengthTolerance);
constexpr double longestRuler = rulerCentimetres * (1 + lengthTolerance);

// Whether a measured length, in centimetres, can be a ruler of the test sheet.
bool plausibleLength(double centimetres);

// A length the operator typed: a number with "," or "." for the decimal
// separator, in centimetres or, with `millimetres`, in millimetres. False
// when the text is no positive length.
bool readLength(const QString &text, bool millimetres, double &centimetres);

// The coefficient that makes the ruler come out true: the one it was printed
// with × 10 cm / the length measured, rounded to the coefficient field's one
// decimal.
double trueCoefficient(double printedWith, double measuredCentimetres);

// The line the test sheet prints beside its rulers: the coefficients it was
// printed with, as the form shows them.
QString rulerCaption(double coefficientX, double coefficientY);

} // namespace calibration

#endif // CALIBRATION_H
