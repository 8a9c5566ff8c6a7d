#ifndef PRODUCTIONSETTINGS_H
#define PRODUCTIONSETTINGS_H

#include "checkdigit.h"
#include "codesettings.h"

#include <QString>

#include <tuple>

// Where the customer's design is printed under the numbers: its first page
// in every object at its own size from the object's corner, fitted into the
// object keeping its proportions, or under the whole sheet from the paper's
// corner.
enum class DesignPlacement
{
    Object,
    ObjectFit,
    Sheet,
};

// The names of the profile file and the batch printer's option.
inline QString designPlacementName(DesignPlacement placement)
{
    switch (placement) {
    case DesignPlacement::ObjectFit:
        return QStringLiteral("object-fit");
    case DesignPlacement::Sheet:
        return QStringLiteral("sheet");
    case DesignPlacement::Object:
        break;
    }
    return QStringLiteral("object");
}

// False, and `placement` untouched, for a name of none.
inline bool designPlacementFromName(const QString &name, DesignPlacement &placement)
{
    for (const DesignPlacement each :
         {DesignPlacement::Object, DesignPlacement::ObjectFit, DesignPlacement::Sheet})
        if (name == designPlacementName(each)) {
            placement = each;
            return true;
        }
    return false;
}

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
    // The numbers a job is guarded against repeating: those of its series.
    // Empty: the profile's own, with the prefix and suffix it prints with;
    // profiles that name the same series share it.
    QString series;
    int setPart = 0;         // the part of a carbonless set this run prints, from 1; 0: every part
    int setParts = 2;        // the parts of that set
    bool descending = false; // the job's numbers from its last down to its first
    checkdigit::Method checkDigit = checkdigit::Method::None; // after the digits, before the suffix
    CodePositions codes;                                      // barcodes and QR codes of the number
    bool cutMarks = false; // marks on the continuations of the grid's lines
    // The customer's design printed under the numbers (a PDF's first page, a
    // PNG or JPEG at its dots per inch); empty: none.
    QString design;
    DesignPlacement designPlacement = DesignPlacement::Object;
};

// Every field, for comparing field by field: binding them all fails to
// compile when a field is added to the struct and not here.
inline auto settingsFields(const ProductionSettings &p)
{
    const auto &[step, stackSheets, sheetCopies, reverseSheets, prefix, suffix, backdrop,
                 backdropOpacity, series, setPart, setParts, descending, checkDigit, codes,
                 cutMarks, design, designPlacement] = p;
    return std::tie(step, stackSheets, sheetCopies, reverseSheets, prefix, suffix, backdrop,
                    backdropOpacity, series, setPart, setParts, descending, checkDigit, codes,
                    cutMarks, design, designPlacement);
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
