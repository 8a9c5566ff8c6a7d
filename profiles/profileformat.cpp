/*
 * Carries a ProfileSettings to and from one group of a QSettings store and brings its values into
 * the ranges the form accepts. read() and write() walk the same table from keys(), where each
 * entry holds a key's name and its conversion in both directions, so the two cannot drift apart.
 * read() does not clamp anything; settledInForm() does that on a copy, with settledProduction()
 * for the production part. listValuedKeys() and outOfRangeKeys() look at the store itself, because
 * the loaded settings no longer show what was written there.
 */
#include "profileformat.h"

#include "numbering.h"

#include <QSettings>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace profileformat {

// This text is also the value compared in settledInForm(). If it changed, a profile holding the
// old text would settle to the PDF driver.
QString nativeDriverCaption()
{
    return QStringLiteral("Native");
}

QString pdfDriverCaption()
{
    return QStringLiteral("PDF");
}

// Not passed through translation, since settledInForm() compares stored text with it and takes
// everything else for landscape.
QString portraitCaption()
{
    return QString::fromUtf8("Портрет");
}

QString landscapeCaption()
{
    return QString::fromUtf8("Альбом");
}

namespace {

// How one key travels between the settings and the file. The QVariant types
// decide the text in the file: a double is written without unneeded digits,
// an int as an integer, a bool as true or false.
struct Key
{
    QString name;
    // An invalid QVariant from here tells write() to leave the key out.
    std::function<QVariant(const ProfileSettings &)> stored;
    // Receives an invalid QVariant when the file has no such key, so each loader has its own
    // answer to a missing value.
    std::function<void(ProfileSettings &, const QVariant &)> load;
};

template <typename T> Key key(const char *name, T ProfileSettings::*field)
{
    // A missing key gives the empty value of T (0, false or empty text), not the default member
    // value of ProfileSettings, because value<T>() of an invalid QVariant is a default-constructed
    // T.
    return {QLatin1String(name), [field](const ProfileSettings &s) { return QVariant(s.*field); },
            [field](ProfileSettings &s, const QVariant &value) { s.*field = value.value<T>(); }};
}

// A production setting: files written before it existed read as its default.
template <typename T> Key productionKey(const char *name, T ProductionSettings::*field)
{
    return {QLatin1String(name),
            [field](const ProfileSettings &s) { return QVariant::fromValue(s.production.*field); },
            [field](ProfileSettings &s, const QVariant &value) {
                // Only a missing key gets the default. Text that does not convert, such as "abc"
                // for a number, gives 0 and is left to settledProduction().
                s.production.*field =
                    value.isValid() ? value.value<T>() : ProductionSettings().*field;
            }};
}

// A setting of code position `position` (from 0), stored under `prefix` and
// the position's number; files without it read as the default.
template <typename T> Key codeKey(const char *prefix, int position, T CodeSettings::*field)
{
    // Positions count from 0 in memory and from 1 in the file: prefix "CodeX" at position 0
    // becomes "CodeX1".
    return {QLatin1String(prefix) + QString::number(position + 1),
            [position, field](const ProfileSettings &s) {
                return QVariant(s.production.codes[size_t(position)].*field);
            },
            [position, field](ProfileSettings &s, const QVariant &value) {
                s.production.codes[size_t(position)].*field =
                    value.isValid() ? value.value<T>() : CodeSettings().*field;
            }};
}

// The symbology of code position `position`, by name; a name this version
// does not know reads as none.
Key symbologyKey(int position)
{
    // The name in the file keeps a profile independent of the numeric values of the enumeration.
    return {QStringLiteral("Code") + QString::number(position + 1),
            [position](const ProfileSettings &s) {
                return QVariant(codes::name(s.production.codes[size_t(position)].symbology));
            },
            [position](ProfileSettings &s, const QVariant &value) {
                codes::Symbology symbology = codes::Symbology::None;
                codes::fromName(value.toString(), symbology);
                s.production.codes[size_t(position)].symbology = symbology;
            }};
}

template <typename T> Key positionKey(const char *prefix, int position, T PositionSettings::*field)
{
    return {QLatin1String(prefix) + QString::number(position + 1),
            [position, field](const ProfileSettings &s) {
                return QVariant(s.positions[position].*field);
            },
            [position, field](ProfileSettings &s, const QVariant &value) {
                // Unlike codeKey(), there is no default for a missing key: an offset reads as 0
                // and a check box as off.
                s.positions[position].*field = value.value<T>();
            }};
}

// The keys in file order: the general settings, then each kind of position
// control for positions 1 to 12.
const std::vector<Key> &keys()
{
    // Built on the first call and shared by all later ones. The entries capture only member
    // pointers and positions, never a settings object, so one table serves every profile.
    static const std::vector<Key> table = [] {
        std::vector<Key> all = {
            key("StartNumber", &ProfileSettings::startNumber),
            key("ZeroFill", &ProfileSettings::zeroFill),
            key("NumDigits", &ProfileSettings::digits),
            key("NumLists", &ProfileSettings::sheets),
            key("SizeX", &ProfileSettings::sizeX),
            key("SizeY", &ProfileSettings::sizeY),
            key("KoeffX", &ProfileSettings::coefficientX),
            key("KoeffY", &ProfileSettings::coefficientY),
            key("NumX", &ProfileSettings::across),
            key("NumY", &ProfileSettings::down),
            key("ShowPrintDialog", &ProfileSettings::showPrintDialog),
            key("Driver", &ProfileSettings::driver),
            key("Orientation", &ProfileSettings::orientation),
            key("FontName", &ProfileSettings::fontIndex),
            key("FontFamily", &ProfileSettings::fontFamily),
            key("FontSize", &ProfileSettings::fontSize),
            key("FontBold", &ProfileSettings::bold),
            key("FontItalic", &ProfileSettings::italic),
            key("FontUnderline", &ProfileSettings::underline),
            {QStringLiteral("FontColor"),
             [](const ProfileSettings &s) { return QVariant(s.color.name()); },
             [](ProfileSettings &s, const QVariant &value) { s.color = QColor(value.toString()); }},
        };
        // The count comes from the array itself, so the keys follow its size.
        const int positions = int(ProfileSettings().positions.size());
        for (int p = 0; p < positions; ++p)
            all.push_back(positionKey("chk", p, &PositionSettings::enabled));
        for (int p = 0; p < positions; ++p)
            all.push_back(positionKey("DispX", p, &PositionSettings::offsetX));
        for (int p = 0; p < positions; ++p)
            all.push_back(positionKey("DispY", p, &PositionSettings::offsetY));
        for (int p = 0; p < positions; ++p)
            all.push_back(positionKey("Rot", p, &PositionSettings::rotation));
        // Keys newer than the form's own. An older file has no order: applying
        // it leaves the order list as it is.
        all.push_back(
            {QStringLiteral("Order"),
             [](const ProfileSettings &s) { return s.order >= 0 ? QVariant(s.order) : QVariant(); },
             [](ProfileSettings &s, const QVariant &value) {
                 bool converted = false;
                 // The conversion flag is needed because toInt() gives 0 for a missing or
                 // unreadable value, and 0 is a valid place in the order list. Such values become
                 // -1, which the entry's other half does not store.
                 const int order = value.toInt(&converted);
                 s.order = converted ? order : -1;
             }});
        all.push_back(productionKey("Step", &ProductionSettings::step));
        all.push_back(productionKey("StackSheets", &ProductionSettings::stackSheets));
        all.push_back(productionKey("SheetCopies", &ProductionSettings::sheetCopies));
        all.push_back(productionKey("ReverseSheets", &ProductionSettings::reverseSheets));
        all.push_back(productionKey("Prefix", &ProductionSettings::prefix));
        all.push_back(productionKey("Suffix", &ProductionSettings::suffix));
        all.push_back(productionKey("Backdrop", &ProductionSettings::backdrop));
        all.push_back(productionKey("BackdropOpacity", &ProductionSettings::backdropOpacity));
        all.push_back(productionKey("Series", &ProductionSettings::series));
        all.push_back(productionKey("SetPart", &ProductionSettings::setPart));
        all.push_back(productionKey("SetParts", &ProductionSettings::setParts));
        all.push_back(productionKey("Descending", &ProductionSettings::descending));
        // By name; a name this version does not know reads as none.
        all.push_back({QStringLiteral("CheckDigit"),
                       [](const ProfileSettings &s) {
                           return QVariant(checkdigit::name(s.production.checkDigit));
                       },
                       [](ProfileSettings &s, const QVariant &value) {
                           checkdigit::Method method = checkdigit::Method::None;
                           checkdigit::fromName(value.toString(), method);
                           s.production.checkDigit = method;
                       }});
        all.push_back(productionKey("CutMarks", &ProductionSettings::cutMarks));
        all.push_back(productionKey("Design", &ProductionSettings::design));
        // By name; a name this version does not know reads as on every object.
        all.push_back({QStringLiteral("DesignPlacement"),
                       [](const ProfileSettings &s) {
                           return QVariant(designPlacementName(s.production.designPlacement));
                       },
                       [](ProfileSettings &s, const QVariant &value) {
                           DesignPlacement placement = DesignPlacement::Object;
                           designPlacementFromName(value.toString(), placement);
                           s.production.designPlacement = placement;
                       }});
        // These keys go position by position, unlike the controls above: Code1, CodeX1 to
        // CodeContent1, then Code2 and so on.
        for (int p = 0; p < codes::positionCount; ++p) {
            all.push_back(symbologyKey(p));
            all.push_back(codeKey("CodeX", p, &CodeSettings::offsetX));
            all.push_back(codeKey("CodeY", p, &CodeSettings::offsetY));
            all.push_back(codeKey("CodeSize", p, &CodeSettings::size));
            all.push_back(codeKey("CodeRot", p, &CodeSettings::angle));
            all.push_back(codeKey("CodeContent", p, &CodeSettings::contentTemplate));
        }
        return all;
    }();
    return table;
}

int settled(int value, const Range &range)
{
    return qBound(int(range.minimum), value, int(range.maximum));
}

quint64 settled(quint64 value, const Range &range)
{
    // Compared as quint64, since a double cannot hold every whole number above 2^53.
    return qBound(quint64(range.minimum), value, quint64(range.maximum));
}

// A double spin box rounds to its decimals before it clamps.
double settled(double value, const Range &range)
{
    // Going through text rounds to the decimals of the range. With one decimal and a maximum of
    // 10, 10.04 becomes 10.0, while 10.06 becomes 10.1 and is then held at 10; clamping last keeps
    // the result within the bounds.
    const double rounded = QString::number(value, 'f', range.decimals).toDouble();
    return qBound(range.minimum, rounded, range.maximum);
}

// The nearest of 0, 90, 180 and 270 degrees.
int quarterTurn(int angle)
{
    // lround() takes halves away from zero, so 45 gives one quarter and 90 degrees. For -100 it
    // gives -1, and adding 4 before the second remainder turns that into 3, or 270 degrees; 450
    // gives 5 quarters and ends at 90.
    const int quarters = int(std::lround(angle / 90.0)) % 4;
    return (quarters + 4) % 4 * 90;
}

int settledIndex(int index, int count)
{
    // An index outside the list becomes -1, no selection, rather than the nearest entry: the
    // neighbour of a missing item would be an unrelated choice.
    return index >= 0 && index < count ? index : -1;
}

} // namespace

ProfileSettings read(QSettings &store, const QString &profile_name)
{
    ProfileSettings settings;
    // The names in the table are relative to this group. Each beginGroup() needs its endGroup(),
    // or the caller's next access to the store would land inside the profile.
    store.beginGroup(profile_name);
    // Every key is loaded, present or not, so a profile that does not exist gives settings too and
    // no error.
    for (const Key &key : keys())
        key.load(settings, store.value(key.name, QVariant()));
    store.endGroup();
    return settings;
}

void write(QSettings &store, const QString &profile_name, const ProfileSettings &settings)
{
    store.beginGroup(profile_name);
    for (const Key &key : keys()) {
        const QVariant value = key.stored(settings);
        // Skipping an invalid value, such as an order of -1, writes nothing for that key; a value
        // already in the group stays, as nothing is removed here.
        if (value.isValid())
            store.setValue(key.name, value);
    }
    store.endGroup();
}

QStringList listValuedKeys(const QSettings &store, const QString &profile_name)
{
    QStringList listed;
    for (const Key &key : keys()) {
        // The full path stands in for beginGroup(), which a const store does not allow. An INI
        // line such as Prefix=A,B comes back as a list of two texts, and converting that to one
        // string gives an empty text, so the value would be lost without notice. Only keys of the
        // table are looked at.
        const int type = store.value(profile_name + QLatin1Char('/') + key.name).userType();
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
            listed << key.name;
    }
    return listed;
}

QStringList outOfRangeKeys(const QSettings &store, const QString &profile_name)
{
    const auto text = [&](const char *key) {
        return store.value(profile_name + QLatin1Char('/') + QLatin1String(key));
    };
    // Accepts plain digits only, so "-1", "1.5" and an empty text are out. The digit check is
    // needed because toULongLong() ignores surrounding spaces; the conversion flag catches numbers
    // too large for 64 bits, such as 18446744073709551616. A list of several values turns into an
    // empty text and is reported here as well.
    const auto wholeWithin = [](const QVariant &value, const Range &range) {
        const QString written = value.toString();
        bool digits = !written.isEmpty();
        for (const QChar c : written)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool converted = false;
        const quint64 number = written.toULongLong(&converted);
        return digits && converted && number >= quint64(range.minimum) &&
               number <= quint64(range.maximum);
    };
    // The names have to match those in keys(): a misspelt one would look like a missing key and be
    // passed over.
    const std::pair<const char *, Range> numbers[] = {{"Step", range::step},
                                                      {"StackSheets", range::stackSheets},
                                                      {"SheetCopies", range::sheetCopies},
                                                      {"BackdropOpacity", range::backdropOpacity}};
    QStringList keys;
    for (const auto &[key, range] : numbers) {
        const QVariant value = text(key);
        // A missing key is no error, as it reads as the default.
        if (value.isValid() && !wholeWithin(value, range))
            keys << QLatin1String(key);
    }
    // Just the two spellings that write() produces are accepted. QVariant takes nearly any other
    // text for true, so "no" would switch the reversal on.
    const QVariant reverse = text("ReverseSheets");
    if (reverse.isValid() && reverse.toString() != QLatin1String("true") &&
        reverse.toString() != QLatin1String("false"))
        keys << QStringLiteral("ReverseSheets");
    for (const char *key : {"Prefix", "Suffix"}) {
        const QVariant value = text(key);
        // Counted in UTF-16 units, like the truncate() in settledProduction() that would cut the
        // longer text.
        if (value.isValid() && value.toString().size() > range::labelTextLength)
            keys << QLatin1String(key);
    }
    return keys;
}

int rotationAngle(int index)
{
    // List entries are 45 degrees apart, so index 3 stands for 135. No selection (-1) and an index
    // past the list mean no rotation.
    return index > 0 && index < range::rotationItems ? index * 45 : 0;
}

namespace {

// Font families are matched as fontconfig matches them, regardless of case;
// a family listed in exactly that spelling comes first.
int listedFamily(const QString &family, const QStringList &fontFamilies)
{
    // A profile without a family name matches nothing, which lets settledFontIndex() fall back on
    // the stored index.
    if (family.isEmpty())
        return -1;
    const int exact = int(fontFamilies.indexOf(family));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < fontFamilies.size(); ++i)
        if (fontFamilies.at(i).compare(family, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

int settledFontIndex(const ProfileSettings &settings, const QStringList &fontFamilies)
{
    const int listed = listedFamily(settings.fontFamily, fontFamilies);
    // The name outranks the stored index, because an index shifts with the fonts installed: a
    // family listed at 5 wins over a stored index of 2. Without a match the index is used if it
    // lies within the list, otherwise the result is -1.
    return listed >= 0 ? listed : settledIndex(settings.fontIndex, int(fontFamilies.size()));
}

QString missingFontFamily(const ProfileSettings &settings, const QStringList &fontFamilies)
{
    // Empty both when the family is listed and when the profile names none. Ask with the settings
    // as read: settledInForm() replaces the family name.
    return listedFamily(settings.fontFamily, fontFamilies) >= 0 ? QString() : settings.fontFamily;
}

ProfileSettings settledInForm(ProfileSettings settings, const QStringList &fontFamilies)
{
    settings.startNumber.truncate(range::startNumberLength);
    settings.digits = settled(settings.digits, range::digits);
    settings.sheets = settled(settings.sheets, range::sheets);
    settings.sizeX = settled(settings.sizeX, range::size);
    settings.sizeY = settled(settings.sizeY, range::size);
    settings.coefficientX = settled(settings.coefficientX, range::coefficient);
    settings.coefficientY = settled(settings.coefficientY, range::coefficient);
    settings.across = settled(settings.across, range::objects);
    settings.down = settled(settings.down, range::objects);
    // Any text but the native caption, an empty one included, means PDF; the orientation below
    // falls to landscape in the same way.
    if (settings.driver != nativeDriverCaption())
        settings.driver = pdfDriverCaption();
    if (settings.orientation != portraitCaption())
        settings.orientation = landscapeCaption();
    // The index has to be settled before the family is overwritten, since it is looked up by that
    // name. The family then takes the spelling of the list, or becomes empty when no font is
    // selected.
    settings.fontIndex = settledFontIndex(settings, fontFamilies);
    settings.fontFamily = settings.fontIndex >= 0 ? fontFamilies.at(settings.fontIndex) : QString();
    settings.fontSize = settled(settings.fontSize, range::fontSize);
    for (PositionSettings &position : settings.positions) {
        position.offsetX = settled(position.offsetX, range::offset);
        position.offsetY = settled(position.offsetY, range::offset);
        // An unknown rotation becomes -1, for which rotationAngle() gives 0 degrees.
        position.rotation = settledIndex(position.rotation, range::rotationItems);
    }
    settings.order = settledIndex(settings.order, numbering::orderCount());
    settings.production = settledProduction(settings.production);
    return settings;
}

ProductionSettings settledProduction(ProductionSettings production)
{
    production.step = settled(production.step, range::step);
    production.stackSheets = settled(production.stackSheets, range::stackSheets);
    production.sheetCopies = settled(production.sheetCopies, range::sheetCopies);
    production.prefix.truncate(range::labelTextLength);
    production.suffix.truncate(range::labelTextLength);
    production.backdropOpacity = settled(production.backdropOpacity, range::backdropOpacity);
    production.series.truncate(range::labelTextLength);
    production.setParts = settled(production.setParts, range::setParts);
    // A part number cannot exceed the number of parts, so setParts is settled first: part 5 of 3
    // becomes part 3, if the ranges allow both numbers.
    production.setPart = std::min(settled(production.setPart, range::setPart), production.setParts);
    for (CodeSettings &code : production.codes) {
        code.offsetX = settled(code.offsetX, range::offset);
        code.offsetY = settled(code.offsetY, range::offset);
        code.size = settled(code.size, range::codeSize);
        // Codes turn in quarter steps only, so an angle of 100 becomes 90 instead of being
        // clamped.
        code.angle = quarterTurn(code.angle);
    }
    return production;
}

} // namespace profileformat
