/*
 * Computes check characters from decimal text and maps each method to its stored name, caption and
 * length. One table holds those properties, and append picks the arithmetic and writes the result;
 * of is append into an empty string. Nothing here tests that the input is digits, so callers must
 * pass only 0 to 9.
 */
#include "checkdigit.h"

#include <QCoreApplication>

namespace checkdigit {

namespace {

struct Definition
{
    Method method;
    const char *name;
    const char *caption;
    int length;
};

// Indexed by the value of Method, so the rows must keep the enum's order.
const Definition definitions[methodCount] = {
    {Method::None, "none", "нет", 0},
    {Method::Luhn, "luhn", "Луна (mod 10)", 1},
    {Method::Mod11, "mod11", "mod 11 (веса 2–7, X)", 1},
    {Method::Ean, "ean", "EAN/UPC (mod 10, веса 3-1)", 1},
    {Method::Mod97, "mod97", "ISO 7064 mod 97-10 (две цифры)", 2},
};

// A value outside the table gets the first row, that of None.
const Definition &definition(Method method)
{
    const int index = int(method);
    return definitions[index >= 0 && index < methodCount ? index : 0];
}

int digitAt(QStringView digits, int fromRight)
{
    return digits[digits.size() - 1 - fromRight].unicode() - u'0';
}

int luhn(QStringView digits)
{
    int sum = 0;
    // The check digit takes the rightmost place, so the digit left of it is doubled.
    for (int i = 0; i < int(digits.size()); ++i) {
        int d = digitAt(digits, i);
        if (i % 2 == 0) {
            // A doubled digit counts as the sum of its own digits: 8 gives 16, then 7. For «18»
            // the sum is 7 + 1 = 8 and the check digit 2.
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

// 0 to 10.
int mod11(QStringView digits)
{
    int sum = 0;
    for (int i = 0; i < int(digits.size()); ++i)
        sum += digitAt(digits, i) * (2 + i % 6);
    // The outer modulo turns 11 into 0. «6» sums to 12, leaving 1, so the result is 10, which
    // append writes as X.
    return (11 - sum % 11) % 11;
}

int ean(QStringView digits)
{
    int sum = 0;
    for (int i = 0; i < int(digits.size()); ++i)
        sum += digitAt(digits, i) * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// The two digits that make the number followed by them 1 modulo 97.
int mod97(QStringView digits)
{
    int remainder = 0;
    for (const QChar c : digits)
        remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
    // Ranges from 2 to 98. For «1» it is 98 − 3 = 95, and 195 leaves 1 modulo 97.
    return 98 - remainder * 100 % 97;
}

QChar digit(int value)
{
    return QChar(u'0' + char16_t(value));
}

} // namespace

QString name(Method method)
{
    return QLatin1String(definition(method).name);
}

// Matches case exactly; `method` keeps its value when nothing matches.
bool fromName(const QString &text, Method &method)
{
    for (const Definition &d : definitions)
        if (text == QLatin1String(d.name)) {
            method = d.method;
            return true;
        }
    return false;
}

QString caption(Method method)
{
    return QCoreApplication::translate("checkdigit", definition(method).caption);
}

int length(Method method)
{
    return definition(method).length;
}

void append(Method method, QStringView digits, QString &text)
{
    switch (method) {
    case Method::None:
        return;
    case Method::Luhn:
        text.append(digit(luhn(digits)));
        return;
    case Method::Mod11: {
        const int check = mod11(digits);
        text.append(check == 10 ? QChar(u'X') : digit(check));
        return;
    }
    case Method::Ean:
        text.append(digit(ean(digits)));
        return;
    case Method::Mod97: {
        // Computed whole before the first append, which may move the text that `digits` views.
        // Both digits are written, so 2 becomes «02».
        const int check = mod97(digits);
        text.append(digit(check / 10));
        text.append(digit(check % 10));
        return;
    }
    }
}

QString of(Method method, QStringView digits)
{
    QString text;
    append(method, digits, text);
    return text;
}

} // namespace checkdigit
