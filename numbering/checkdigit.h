#ifndef CHECKDIGIT_H
#define CHECKDIGIT_H

#include <QString>
#include <QStringView>

// Check digits computed from the digits of a number, as a scanner or a
// cashier checks them. Plain arithmetic on the decimal text.
namespace checkdigit {

// The items of the check digit list, by index.
enum class Method
{
    None = 0,
    Luhn = 1,  // mod 10, every second digit doubled from the right
    Mod11 = 2, // weights 2 to 7 from the right; 10 is written «X»
    Ean = 3,   // mod 10, weights 3 and 1 from the right (EAN-13, UPC)
    Mod97 = 4, // ISO 7064 mod 97-10: two digits
};

constexpr int methodCount = 5;

// The name a profile and the batch printer use (`none`, `luhn`, `mod11`,
// `ean`, `mod97`), and back; an unknown name gives false.
QString name(Method method);
bool fromName(const QString &name, Method &method);

// The caption of the list in «Тираж…» and of the journal, UTF-8.
QString caption(Method method);

// Characters the method appends: 0, 1 or 2.
int length(Method method);

// Appends the check characters of `digits` (decimal digits only, as the
// zero-filled number prints) to `text`; `digits` may be a view of `text`.
void append(Method method, QStringView digits, QString &text);

// The check characters alone.
QString of(Method method, QStringView digits);

} // namespace checkdigit

#endif // CHECKDIGIT_H
