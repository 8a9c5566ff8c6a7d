#ifndef CODESETTINGS_H
#define CODESETTINGS_H

#include <QString>

#include <array>
#include <tuple>

// The barcodes and QR codes of the number: up to four code positions in
// every object, beside the number's own positions.
namespace codes {

// The items of a position's symbology list, by index.
enum class Symbology
{
    None = 0,
    Code128 = 1,
    Qr = 2,
    DataMatrix = 3,
    Ean13 = 4, // twelve digits and the standard check digit
};

constexpr int symbologyCount = 5;
constexpr int positionCount = 4;

// The name a profile and the batch printer use (`none`, `code128`, `qr`,
// `datamatrix`, `ean13`), and back; an unknown name gives false.
QString name(Symbology symbology);
bool fromName(const QString &name, Symbology &symbology);
QString caption(Symbology symbology);

// Two-dimensional codes are square: their size is the side of the symbol;
// a linear code's size is the height of its bars.
bool isSquare(Symbology symbology);

// The place of the number in a content template.
QString numberPlaceholder(); // «{номер}»

// The text a code of `label` (the number as printed) holds.
QString content(const QString &contentTemplate, const QString &label);

} // namespace codes

// One code position as the profile keeps it.
struct CodeSettings
{
    codes::Symbology symbology = codes::Symbology::None;
    double offsetX = 0; // cm from the object's corner to the corner of the code's quiet zone
    double offsetY = 0; // cm
    double size = 1.5;  // cm: a square code's side, a linear code's height
    int angle = 0;      // 0, 90, 180 or 270 degrees counter-clockwise
    QString contentTemplate = codes::numberPlaceholder();
};

inline auto settingsFields(const CodeSettings &c)
{
    const auto &[symbology, offsetX, offsetY, size, angle, contentTemplate] = c;
    return std::tie(symbology, offsetX, offsetY, size, angle, contentTemplate);
}

inline bool operator==(const CodeSettings &a, const CodeSettings &b)
{
    return settingsFields(a) == settingsFields(b);
}
inline bool operator!=(const CodeSettings &a, const CodeSettings &b)
{
    return !(a == b);
}

using CodePositions = std::array<CodeSettings, codes::positionCount>;

#endif // CODESETTINGS_H
