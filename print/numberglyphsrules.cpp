#include "numberglyphsrules.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <cctype>
#include <functional>
#include <vector>

namespace {

// A font table read with bounds checks: a read outside the table gives 0 and
// marks the table broken, so that a damaged font is simply not proven.
class Table
{
public:
    explicit Table(const QByteArray &bytes) : data(bytes) {}

    bool isEmpty() const { return data.isEmpty(); }
    bool isBroken() const { return broken; }

    quint16 u16(int at) const
    {
        if (at < 0 || at + 2 > data.size()) {
            broken = true;
            return 0;
        }
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + at;
        return quint16(bytes[0] << 8 | bytes[1]);
    }

    qint16 s16(int at) const { return qint16(u16(at)); }
    quint32 u32(int at) const { return quint32(u16(at)) << 16 | u16(at + 2); }

    // The offset at `at`, taken from `base`.
    int offset16(int base, int at) const { return base + u16(at); }
    int offset32(int base, int at) const
    {
        const quint32 offset = u32(at);
        if (offset > quint32(data.size())) {
            broken = true;
            return 0;
        }
        return base + int(offset);
    }

private:
    QByteArray data;
    mutable bool broken = false;
};

// The glyphs a text of digits can hold.
class GlyphSet
{
public:
    bool contains(quint32 glyph) const { return glyph < has.size() && has[glyph]; }
    bool add(quint32 glyph)
    {
        if (glyph >= has.size() || has[glyph])
            return false;
        has[glyph] = true;
        glyphs.append(glyph);
        return true;
    }
    const QVector<quint32> &members() const { return glyphs; }

private:
    std::vector<bool> has = std::vector<bool>(0x10000);
    QVector<quint32> glyphs;
};

// The glyphs of a coverage table, in the order of their coverage index.
QVector<quint16> coverageGlyphs(const Table &table, int at)
{
    QVector<quint16> glyphs;
    const quint16 format = table.u16(at);
    const int count = table.u16(at + 2);
    if (format == 1) {
        for (int i = 0; i < count && !table.isBroken(); ++i)
            glyphs.append(table.u16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (int i = 0; i < count && !table.isBroken(); ++i) {
            const int range = at + 4 + 6 * i;
            const int first = table.u16(range);
            const int last = table.u16(range + 2);
            // Ranges cover each glyph once: more than all glyphs is damage,
            // which must not cost the memory it claims.
            if (last < first || glyphs.size() + (last - first + 1) > 0x10000)
                table.u16(-1);
            for (int glyph = first; glyph <= last && !table.isBroken(); ++glyph)
                glyphs.append(quint16(glyph));
        }
    } else {
        table.u16(-1); // an unknown format: not proven
    }
    return glyphs;
}

bool coverageTouches(const Table &table, int at, const GlyphSet &reach)
{
    for (const quint16 glyph : coverageGlyphs(table, at))
        if (reach.contains(glyph))
            return true;
    return false;
}

// The class of `glyph` in a class definition table.
int glyphClass(const Table &table, int at, quint32 glyph)
{
    const quint16 format = table.u16(at);
    if (format == 1) {
        const quint32 first = table.u16(at + 2);
        const quint32 count = table.u16(at + 4);
        return glyph >= first && glyph - first < count ? table.u16(at + 6 + 2 * int(glyph - first))
                                                       : 0;
    }
    if (format == 2) {
        const int count = table.u16(at + 2);
        for (int i = 0; i < count && !table.isBroken(); ++i) {
            const int range = at + 4 + 6 * i;
            if (glyph >= table.u16(range) && glyph <= table.u16(range + 2))
                return table.u16(range + 4);
        }
        return 0;
    }
    table.u16(-1);
    return 0;
}

// Features that HarfBuzz applies only when asked for them (the fractions only
// around a fraction slash), and Qt 5 asks for none of them: their lookups
// never run on a text of digits.
bool appliedOnRequestOnly(const QByteArray &tag)
{
    static const QByteArrayList onRequest = {
        "aalt", "afrc", "c2pc", "c2sc", "case", "cpsp", "dlig", "dnom", "dtls", "expt", "falt",
        "flac", "frac", "fwid", "halt", "hist", "hkna", "hlig", "hngl", "hojo", "hwid", "ital",
        "jalt", "jp04", "jp78", "jp83", "jp90", "lnum", "mgrk", "nalt", "nlck", "numr", "onum",
        "ordn", "ornm", "palt", "pcap", "pkna", "pnum", "pwid", "qwid", "ruby", "salt", "sinf",
        "smcp", "smpl", "ssty", "subs", "sups", "swsh", "titl", "tnum", "trad", "twid", "unic",
        "vert", "vhal", "vkna", "vkrn", "vpal", "vrt2", "zero"};
    const bool numbered = (tag.startsWith("ss") || tag.startsWith("cv")) &&
                          std::isdigit(uchar(tag[2])) && std::isdigit(uchar(tag[3]));
    return numbered || onRequest.contains(tag);
}

// Which lookups of a GSUB or GPOS table can run on a text of digits: all but
// those that only features applied on request list. With feature variations
// (which swap the lookups of features by the font's variation) all of them.
QVector<bool> lookupsThatRun(const Table &table, int lookupCount)
{
    const bool variations = table.u16(2) >= 1 && table.u32(10) != 0;
    QVector<bool> requested(lookupCount, false);
    QVector<bool> always(lookupCount, variations);
    const int featureList = table.offset16(0, 6);
    const int featureCount = table.u16(featureList);
    for (int f = 0; f < featureCount && !table.isBroken(); ++f) {
        const int record = featureList + 2 + 6 * f;
        const quint32 code = table.u32(record);
        const char name[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
        const QByteArray tag(name, 4);
        const int feature = table.offset16(featureList, record + 4);
        const int count = table.u16(feature + 2);
        for (int i = 0; i < count && !table.isBroken(); ++i) {
            const int lookup = table.u16(feature + 4 + 2 * i);
            if (lookup < lookupCount)
                (appliedOnRequestOnly(tag) ? requested : always)[lookup] = true;
        }
    }
    // A lookup that no feature lists runs where a contextual lookup calls it.
    QVector<bool> runs(lookupCount);
    for (int l = 0; l < lookupCount; ++l)
        runs[l] = always[l] || !requested[l];
    return runs;
}

// Calls `visit(type, at)` for every subtable of every lookup of a GSUB or GPOS
// table that can run on a text of digits, with the subtables behind extension
// lookups in place of these.
void forEachSubtable(const Table &table, int extensionType,
                     const std::function<void(int type, int at)> &visit)
{
    if (table.isEmpty())
        return;
    if (table.u16(0) != 1)
        table.u16(-1);
    const int lookupList = table.offset16(0, 8);
    const int lookupCount = table.u16(lookupList);
    const QVector<bool> runs = lookupsThatRun(table, lookupCount);
    for (int l = 0; l < lookupCount && !table.isBroken(); ++l) {
        if (!runs[l])
            continue;
        const int lookup = table.offset16(lookupList, lookupList + 2 + 2 * l);
        const int type = table.u16(lookup);
        const int subtableCount = table.u16(lookup + 4);
        for (int s = 0; s < subtableCount && !table.isBroken(); ++s) {
            const int subtable = table.offset16(lookup, lookup + 6 + 2 * s);
            if (type == extensionType)
                visit(table.u16(subtable + 2), table.offset32(subtable, subtable + 4));
            else
                visit(type, subtable);
        }
    }
}

// The coverages of a rule given by coverages (format 3), one for each glyph
// it looks at: with `chained`, those of the glyphs before, of the input and of
// the glyphs after.
QVector<int> ruleCoverages(const Table &table, int at, bool chained)
{
    QVector<int> coverages;
    const auto readOffsets = [&](int countAt, int offsetsAt) {
        const int count = table.u16(countAt);
        for (int i = 0; i < count && !table.isBroken(); ++i)
            coverages.append(table.offset16(at, offsetsAt + 2 * i));
        return offsetsAt + 2 * count;
    };
    if (!chained) {
        readOffsets(at + 2, at + 6); // the lookup count lies between
        return coverages;
    }
    int next = at + 2;
    for (int sequence = 0; sequence < 3; ++sequence)
        next = readOffsets(next, next + 2);
    return coverages;
}

// Whether a text of glyphs in `reach` can match a rule of a contextual or
// chained subtable. A rule starts on a glyph of the subtable's first coverage;
// a rule given by coverages also needs a glyph of `reach` in each of them.
bool contextTouches(const Table &table, int at, bool chained, const GlyphSet &reach)
{
    if (table.u16(at) != 3)
        return coverageTouches(table, table.offset16(at, at + 2), reach);
    const QVector<int> coverages = ruleCoverages(table, at, chained);
    for (const int coverage : coverages)
        if (!coverageTouches(table, coverage, reach))
            return false;
    return !coverages.isEmpty();
}

enum SubstitutionType
{
    SingleSubstitution = 1,
    MultipleSubstitution,
    AlternateSubstitution,
    LigatureSubstitution,
    ContextSubstitution,
    ChainedContextSubstitution,
    ExtensionSubstitution,
    ReverseChainedSubstitution
};

enum PositioningType
{
    SingleAdjustment = 1,
    PairAdjustment,
    CursiveAttachment,
    MarkToBaseAttachment,
    MarkToLigatureAttachment,
    MarkToMarkAttachment,
    ContextPositioning,
    ChainedContextPositioning,
    ExtensionPositioning
};

// Adds the glyphs that single substitutions make of glyphs in `reach`, until
// no more come.
void addSingleSubstitutes(const Table &gsub, GlyphSet &reach)
{
    bool grew = true;
    while (grew && !gsub.isBroken()) {
        grew = false;
        forEachSubtable(gsub, ExtensionSubstitution, [&](int type, int at) {
            if (type != SingleSubstitution)
                return;
            const QVector<quint16> inputs = coverageGlyphs(gsub, gsub.offset16(at, at + 2));
            const quint16 format = gsub.u16(at);
            for (int i = 0; i < inputs.size() && !gsub.isBroken(); ++i) {
                if (!reach.contains(inputs[i]))
                    continue;
                if (format == 1)
                    grew |= reach.add(quint16(inputs[i] + gsub.s16(at + 4)));
                else if (format == 2 && i < gsub.u16(at + 4))
                    grew |= reach.add(gsub.u16(at + 6 + 2 * i));
                else
                    gsub.u16(-1);
            }
        });
    }
}

// Whether some ligature of the subtable is made of glyphs in `reach` alone.
bool ligatureOfReach(const Table &gsub, int at, const GlyphSet &reach)
{
    const QVector<quint16> firsts = coverageGlyphs(gsub, gsub.offset16(at, at + 2));
    const int setCount = gsub.u16(at + 4);
    for (int i = 0; i < firsts.size() && i < setCount && !gsub.isBroken(); ++i) {
        if (!reach.contains(firsts[i]))
            continue;
        const int set = gsub.offset16(at, at + 6 + 2 * i);
        const int ligatureCount = gsub.u16(set);
        for (int l = 0; l < ligatureCount && !gsub.isBroken(); ++l) {
            const int ligature = gsub.offset16(set, set + 2 + 2 * l);
            const int componentCount = gsub.u16(ligature + 2);
            bool allReached = true;
            for (int c = 1; c < componentCount && allReached; ++c)
                allReached = reach.contains(gsub.u16(ligature + 4 + 2 * (c - 1)));
            if (allReached)
                return true;
        }
    }
    return false;
}

bool substitutionsAreLocal(const Table &gsub, const GlyphSet &reach)
{
    bool local = true;
    forEachSubtable(gsub, ExtensionSubstitution, [&](int type, int at) {
        switch (type) {
        case SingleSubstitution:
            break;
        case MultipleSubstitution:
        case AlternateSubstitution:
        case ReverseChainedSubstitution:
            local = local && !coverageTouches(gsub, gsub.offset16(at, at + 2), reach);
            break;
        case LigatureSubstitution:
            local = local && !ligatureOfReach(gsub, at, reach);
            break;
        case ContextSubstitution:
        case ChainedContextSubstitution:
            local = local && !contextTouches(gsub, at, type == ChainedContextSubstitution, reach);
            break;
        default:
            local = false;
        }
    });
    return local && !gsub.isBroken();
}

// Value record parts that change advances alone: XAdvance, YAdvance (which a
// horizontal text leaves alone) and their device tables.
constexpr quint16 advanceValues = 0x0004 | 0x0008 | 0x0040 | 0x0080;

bool positionsAreLocal(const Table &gpos, const GlyphSet &reach)
{
    bool local = true;
    forEachSubtable(gpos, ExtensionPositioning, [&](int type, int at) {
        if (!local)
            return;
        const bool touches = type >= SingleAdjustment && type <= MarkToMarkAttachment
                                 ? coverageTouches(gpos, gpos.offset16(at, at + 2), reach)
                                 : false;
        switch (type) {
        case SingleAdjustment:
            local = !touches || (gpos.u16(at + 4) & ~advanceValues) == 0;
            break;
        case PairAdjustment:
            // A pair rule that moves its second glyph also keeps that glyph
            // from starting the next pair: then which pairs kern depends on
            // the whole run before them.
            local = !touches || ((gpos.u16(at + 4) & ~advanceValues) == 0 && gpos.u16(at + 6) == 0);
            break;
        case CursiveAttachment:
        case MarkToBaseAttachment:
        case MarkToLigatureAttachment:
        case MarkToMarkAttachment:
            local = !touches;
            break;
        case ContextPositioning:
        case ChainedContextPositioning:
            local = !contextTouches(gpos, at, type == ChainedContextPositioning, reach);
            break;
        default:
            local = false;
        }
    });
    return local && !gpos.isBroken();
}

// Lookups skip marks, ligatures and components by their class; a digit of
// such a class could be skipped, and its neighbours would then kern or join
// across it.
bool reachIsBases(const Table &gdef, const GlyphSet &reach)
{
    if (gdef.isEmpty())
        return true;
    const int classes = gdef.u16(4) == 0 ? -1 : gdef.offset16(0, 4);
    for (const quint32 glyph : reach.members())
        if (classes >= 0 && glyphClass(gdef, classes, glyph) > 1)
            return false;
    return !gdef.isBroken();
}

// The old kern table: its pairs and classes of pairs are local, its state
// tables and cross-stream kerning are not.
bool kernTableIsPairwise(const Table &kern)
{
    if (kern.isEmpty())
        return true;
    if (kern.u16(0) == 0) {
        const int count = kern.u16(2);
        int at = 4;
        for (int i = 0; i < count && !kern.isBroken(); ++i) {
            const quint16 coverage = kern.u16(at + 4);
            const bool horizontal = coverage & 0x1;
            const int format = coverage >> 8;
            if (horizontal && ((coverage & 0x4) || !(format == 0 || format == 2 || format == 3)))
                return false;
            at += kern.u16(at + 2);
        }
        return !kern.isBroken();
    }
    if (kern.u32(0) != 0x00010000)
        return false;
    const quint32 count = kern.u32(4);
    int at = 8;
    for (quint32 i = 0; i < count && !kern.isBroken(); ++i) {
        const quint16 coverage = kern.u16(at + 4);
        const bool vertical = coverage & 0x8000;
        const int format = coverage & 0xff;
        if (!vertical && ((coverage & 0x6000) || !(format == 0 || format == 2 || format == 3)))
            return false;
        const int length = kern.offset32(0, at);
        if (length < 8)
            return false;
        at += length;
    }
    return !kern.isBroken();
}

Table fontTable(const QRawFont &font, const char *tag)
{
    return Table(font.fontTable(tag));
}

} // namespace

bool digitRulesAreLocal(const QRawFont &font)
{
    for (const char *program : {"morx", "mort", "kerx", "Silf"})
        if (!font.fontTable(program).isEmpty())
            return false;

    GlyphSet reach;
    for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("0123456789")))
        reach.add(glyph);
    const Table gsub = fontTable(font, "GSUB");
    addSingleSubstitutes(gsub, reach);
    return substitutionsAreLocal(gsub, reach) &&
           positionsAreLocal(fontTable(font, "GPOS"), reach) &&
           reachIsBases(fontTable(font, "GDEF"), reach) &&
           kernTableIsPairwise(fontTable(font, "kern"));
}
