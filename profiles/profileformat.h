#ifndef PROFILEFORMAT_H
#define PROFILEFORMAT_H

#include "productionsettings.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <tuple>

class QSettings;

// The four controls of one number position.
struct PositionSettings
{
    bool enabled = false;
    double offsetX = 0; // cm
    double offsetY = 0; // cm
    int rotation = 0;   // index in the rotation list
};

// A profile as plain values, in the form's own terms: texts, check states,
// spin box values and list indexes. Read from a file, the values are those
// stored, not yet clamped to the ranges of the controls (see settledInForm).
struct ProfileSettings
{
    QString startNumber;
    bool zeroFill = false;
    int digits = 0;
    int sheets = 0;
    double sizeX = 0; // cm
    double sizeY = 0; // cm
    double coefficientX = 0;
    double coefficientY = 0;
    int across = 0;
    int down = 0;
    bool showPrintDialog = false;
    QString driver;      // caption of the checked driver button
    QString orientation; // caption of the checked orientation button
    int fontIndex = 0;   // place in the list of proportional font families
    QString fontFamily;  // that font's family name; empty in older files
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color; // invalid: the number colour stays as it is
    std::array<PositionSettings, 12> positions;
    int order = -1; // index in the order list; -1: not stored (older files), stays as it is
    ProductionSettings production;
};

// Every field, for comparing field by field: binding them all fails to
// compile when a field is added to the struct and not here.
inline auto settingsFields(const PositionSettings &p)
{
    const auto &[enabled, offsetX, offsetY, rotation] = p;
    return std::tie(enabled, offsetX, offsetY, rotation);
}

inline auto settingsFields(const ProfileSettings &s)
{
    const auto &[startNumber, zeroFill, digits, sheets, sizeX, sizeY, coefficientX, coefficientY,
                 across, down, showPrintDialog, driver, orientation, fontIndex, fontFamily,
                 fontSize, bold, italic, underline, color, positions, order, production] = s;
    return std::tie(startNumber, zeroFill, digits, sheets, sizeX, sizeY, coefficientX, coefficientY,
                    across, down, showPrintDialog, driver, orientation, fontIndex, fontFamily,
                    fontSize, bold, italic, underline, color, positions, order, production);
}

template <typename Settings>
auto operator==(const Settings &a, const Settings &b)
    -> decltype(settingsFields(a) == settingsFields(b))
{
    return settingsFields(a) == settingsFields(b);
}
template <typename Settings>
auto operator!=(const Settings &a, const Settings &b)
    -> decltype(settingsFields(a) == settingsFields(b))
{
    return !(a == b);
}

namespace profileformat {

// The captions the form gives the first button of each pair; a stored text
// chooses that button only when it equals the caption exactly.
QString nativeDriverCaption(); // "Native"
QString pdfDriverCaption();    // "PDF"
QString portraitCaption();     // "Портрет"
QString landscapeCaption();    // "Альбом"

// The keys of the profile group `profile_name`. A missing key or a value
// that does not convert reads as the empty text, false or 0, except the
// production settings, which read as their defaults, and the order, which
// reads as -1; a colour that QColor does not accept reads as an invalid
// colour.
ProfileSettings read(QSettings &store, const QString &profile_name);

// Writes the keys into the group `profile_name` (the order only when it is
// set); other keys of the group stay.
void write(QSettings &store, const QString &profile_name, const ProfileSettings &settings);

// The keys of the profile group `profile_name`, in file order, that the
// store read as a list of values where the key holds one: a comma outside
// quotes, as in a hand-edited "FontFamily=Liberation Sans,DejaVu Sans".
// Such a key reads as the empty text, false or 0, not as what was written.
QStringList listValuedKeys(const QSettings &store, const QString &profile_name);

// The keys of «Тираж…» of a profile whose stored text is none the program
// writes: a number that is not a whole number within its range, a yes/no
// other than true or false, a prefix or suffix longer than the form takes.
// Such a value would print changed (clamped, cut, or read as another), so it
// is damage, reported as the file's other damage is. A key not there is not.
QStringList outOfRangeKeys(const QSettings &store, const QString &profile_name);

// The ranges of the form's controls. Applying a value clamps it to its
// control's range and rounds it to the control's decimals.
struct Range
{
    double minimum;
    double maximum;
    int decimals;
};
namespace range {
constexpr Range digits{2, 99, 0};
constexpr Range sheets{1, 9999, 0};
constexpr Range objects{1, 9999, 0}; // across and down
constexpr Range size{0, 99, 2};
constexpr Range coefficient{0, 999, 1};
constexpr Range offset{0, 99, 2};
constexpr Range fontSize{4, 99, 0};
constexpr int startNumberLength = 99;
constexpr int rotationItems = 8; // 0, 45, … 315 degrees
constexpr Range step{1, 1000000000, 0};
constexpr Range stackSheets{0, 9999, 0};
constexpr Range sheetCopies{1, 99, 0};
constexpr int labelTextLength = 40; // prefix and suffix each
constexpr Range backdropOpacity{10, 100, 0};
constexpr Range setPart{0, 99, 0}; // 0: the whole set
constexpr Range setParts{2, 99, 0};
constexpr Range codeSize{0.1, 99, 2}; // cm
} // namespace range

// Degrees counter-clockwise of an item of the rotation list; 0 for an index
// outside the list.
int rotationAngle(int index);

// The settings as the form holds them once they are applied to a form whose
// font list is `fontFamilies`: values clamped and rounded like the controls
// do, list indexes outside their list made -1 (no current entry), the start
// number cut to the length of its line edit, a driver or orientation text
// that is not the first button's caption made the second's. A font family
// that is in the list chooses its place there; otherwise the stored index
// does, as it did before profiles named their font. The family then names
// the font at the settled index, or is empty where there is none.
ProfileSettings settledInForm(ProfileSettings settings, const QStringList &fontFamilies);

// The production settings clamped to their ranges, as a form takes them.
ProductionSettings settledProduction(ProductionSettings production);

// The place in `fontFamilies` the settings choose, as settledInForm settles
// it: the family's where it is listed, otherwise the stored index; -1 where
// that index is outside the list.
int settledFontIndex(const ProfileSettings &settings, const QStringList &fontFamilies);

// The font family the settings name that is not in `fontFamilies` (a font
// not installed here); empty when the family is listed or none is named.
QString missingFontFamily(const ProfileSettings &settings, const QStringList &fontFamilies);

} // namespace profileformat

#endif // PROFILEFORMAT_H
