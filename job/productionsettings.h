#ifndef PRODUCTIONSETTINGS_H
#define PRODUCTIONSETTINGS_H

#include "checkdigit.h"
#include "codesettings.h"

#include <QString>

#include <tuple>

// What a print shop sets beyond the form's own controls: the step between
// numbers, lifts, sets, the last sheet first, and text around the number.
// A profile keeps them and the job prints with them as they are; files
// without these keys read as these defaults.
struct ProductionSettings
{
    quint64 step = 1;           // consecutive numbers differ by this
    int stackSheets = 0;        // orders that take lifts: sheets of a lift; 0: the whole job
    int sheetCopies = 1;        // pages of every sheet, one after another (carbonless sets)
    bool reverseSheets = false; // the last sheet's pages first
    QString prefix;             // printed before every number
    QString suffix;             // and after it
    QString backdrop;           // the pre-printed form shown under the preview; never printed
    int backdropOpacity = 50;   // per cent
    checkdigit::Method checkDigit = checkdigit::Method::None; // after the digits, before the suffix
    CodePositions codes;                                      // barcodes and QR codes of the number
    bool cutMarks = false; // marks on the continuations of the grid's lines
};

// Every field, for comparing field by field: binding them all fails to
// compile when a field is added to the struct and not here.
inline auto settingsFields(const ProductionSettings &p)
{
    const auto &[step, stackSheets, sheetCopies, reverseSheets, prefix, suffix, backdrop,
                 backdropOpacity, checkDigit, codes, cutMarks] = p;
    return std::tie(step, stackSheets, sheetCopies, reverseSheets, prefix, suffix, backdrop,
                    backdropOpacity, checkDigit, codes, cutMarks);
}

inline bool operator==(const ProductionSettings &a, const ProductionSettings &b)
{
    return settingsFields(a) == settingsFields(b);
}
inline bool operator!=(const ProductionSettings &a, const ProductionSettings &b)
{
    return !(a == b);
}

#endif // PRODUCTIONSETTINGS_H
