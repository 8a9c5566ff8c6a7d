#include "numberglyphsrules.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace {

// The work one check of a font may do: a font is outside input, and its
// tables can be made to take any time to walk. Counted in reads and in glyphs
// of coverages; a check that runs out is not proven, and its numbers are
// drawn with drawText. The stop request is asked every few milliseconds.
class Budget
{
public:
    Budget(quint64 steps, const std::function<bool()> &stopRequested)
        : left(steps), stop(stopRequested)
    {
    }

    // Takes `steps` from what is left; false once nothing is left or a stop
    // is requested.
    bool spend(quint64 steps)
    {
        if (over)
            return false;
        untilAsked = untilAsked > steps ? untilAsked - steps : 0;
        if (untilAsked == 0) {
            untilAsked = askEvery;
            over = stop && stop();
        }
        over = over || steps > left;
        left -= over ? left : steps;
        return !over;
    }

private:
    static constexpr quint64 askEvery = 1 << 18;
    quint64 left;
    quint64 untilAsked = askEvery;
    const std::function<bool()> &stop;
    bool over = false;
};

// Reads and glyphs of coverages a check may take: the fonts of a desktop
// take a few thousand, and this many take about a tenth of a second.
constexpr quint64 stepsOfACheck = 8'000'000;

// A font table read with bounds checks: a read outside the table gives 0 and
// marks the table broken, so that a damaged font is simply not proven. So
// does a read beyond the check's budget, which every read spends.
class Table
{
public:
    Table(const QByteArray &bytes, Budget &checkBudget) : data(bytes), budget(checkBudget) {}

    bool isEmpty() const { return data.isEmpty(); }
    bool isBroken() const { return broken; }

    // Spends `steps` of the budget on work other than reads; marks the table
    // broken once it runs out.
    bool spend(quint64 steps) const
    {
        if (!budget.spend(steps))
            broken = true;
        return !broken;
    }

    quint16 u16(int at) const
    {
        if (at < 0 || at + 2 > data.size() || !spend(1)) {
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
    Budget &budget;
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
            if (last < first || glyphs.size() + (last - first + 1) > 0x10000 ||
                !table.spend(quint64(last - first + 1)))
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

// The lookup types of a GSUB or GPOS table that run other lookups, or hold
// another lookup's subtable.
struct LookupTypes
{
    int context;
    int chainedContext;
    int extension;
};
constexpr LookupTypes substitutionTypes{ContextSubstitution, ChainedContextSubstitution,
                                        ExtensionSubstitution};
constexpr LookupTypes positioningTypes{ContextPositioning, ChainedContextPositioning,
                                       ExtensionPositioning};

// Calls `visit(type, at)` for every subtable of lookup `index`, with the
// subtables behind extension lookups in place of these.
void forEachSubtableOf(const Table &table, int index, int extensionType,
                       const std::function<void(int type, int at)> &visit)
{
    const int lookupList = table.offset16(0, 8);
    const int lookup = table.offset16(lookupList, lookupList + 2 + 2 * index);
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

// Calls `call(lookup)` for each lookup that the rules of a contextual or
// chained subtable at `at` run, in any of the three formats.
void forEachCalledLookup(const Table &table, int at, bool chained,
                         const std::function<void(int lookup)> &call)
{
    // A count of lookup records at `countAt`, the records at `recordsAt`.
    const auto readRecords = [&](int countAt, int recordsAt) {
        const int count = table.u16(countAt);
        for (int i = 0; i < count && !table.isBroken(); ++i)
            call(table.u16(recordsAt + 4 * i + 2));
    };
    // Past a sequence of glyphs, classes or offsets that starts with its
    // count; an input sequence leaves out its first glyph.
    const auto past = [&](int countAt, int leftOut) {
        return countAt + 2 + 2 * std::max(0, table.u16(countAt) - leftOut);
    };
    const auto readRule = [&](int rule) {
        if (chained) {
            const int recordCount = past(past(past(rule, 0), 1), 0);
            readRecords(recordCount, recordCount + 2);
        } else {
            readRecords(rule + 2, past(rule, 1) + 2);
        }
    };
    const auto readRuleSets = [&](int countAt) {
        const int setCount = table.u16(countAt);
        for (int s = 0; s < setCount && !table.isBroken(); ++s) {
            if (table.u16(countAt + 2 + 2 * s) == 0)
                continue; // no rules start with this glyph or class
            const int set = table.offset16(at, countAt + 2 + 2 * s);
            const int ruleCount = table.u16(set);
            for (int r = 0; r < ruleCount && !table.isBroken(); ++r)
                readRule(table.offset16(set, set + 2 + 2 * r));
        }
    };
    const quint16 format = table.u16(at);
    if (format == 1)
        readRuleSets(at + 4);
    else if (format == 2)
        readRuleSets(chained ? at + 10 : at + 6);
    else if (format == 3 && chained) {
        const int recordCount = past(past(past(at + 2, 0), 0), 0);
        readRecords(recordCount, recordCount + 2);
    } else if (format == 3)
        readRecords(at + 4, past(at + 2, 0) + 2);
    else
        table.u16(-1); // an unknown format: not proven
}

// Which lookups of a GSUB or GPOS table can run on a text of digits: those
// that a feature not applied on request only lists, and those that the
// contextual rules of these run. With feature variations (which swap the
// lookups of features by the font's variation) all of them.
QVector<bool> lookupsThatRun(const Table &table, const LookupTypes &types)
{
    const int lookupCount = table.u16(table.offset16(0, 8));
    const bool variations = table.u16(2) >= 1 && table.u32(10) != 0;
    QVector<bool> runs(lookupCount, variations);
    QVector<int> toWalk;
    const auto reached = [&](int lookup) {
        if (lookup < lookupCount && !runs[lookup]) {
            runs[lookup] = true;
            toWalk.append(lookup);
        }
    };
    const int featureList = table.offset16(0, 6);
    const int featureCount = table.u16(featureList);
    for (int f = 0; f < featureCount && !table.isBroken(); ++f) {
        const int record = featureList + 2 + 6 * f;
        const quint32 code = table.u32(record);
        const char name[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
        if (appliedOnRequestOnly(QByteArray(name, 4)))
            continue;
        const int feature = table.offset16(featureList, record + 4);
        const int count = table.u16(feature + 2);
        for (int i = 0; i < count && !table.isBroken(); ++i)
            reached(table.u16(feature + 4 + 2 * i));
    }
    // Each lookup is walked once, however many rules call it.
    while (!toWalk.isEmpty() && !table.isBroken()) {
        forEachSubtableOf(table, toWalk.takeLast(), types.extension, [&](int type, int at) {
            if (type == types.context || type == types.chainedContext)
                forEachCalledLookup(table, at, type == types.chainedContext, reached);
        });
    }
    return runs;
}

// A GSUB or GPOS table, with the lookups that can run on a text of digits.
struct LookupTable
{
    LookupTable(const QByteArray &bytes, Budget &budget, const LookupTypes &lookupTypes)
        : table(bytes, budget), types(lookupTypes)
    {
        if (table.isEmpty())
            return;
        if (table.u16(0) != 1)
            table.u16(-1);
        runs = lookupsThatRun(table, types);
    }

    // Calls `visit(type, at)` for every subtable of the lookups that can run,
    // with the subtables behind extension lookups in place of these.
    void forEachSubtable(const std::function<void(int type, int at)> &visit) const
    {
        for (int l = 0; l < runs.size() && !table.isBroken(); ++l)
            if (runs[l])
                forEachSubtableOf(table, l, types.extension, visit);
    }

    Table table;
    LookupTypes types;
    QVector<bool> runs;
};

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

// Adds the glyphs that single substitutions make of glyphs in `reach`, until
// no more come.
void addSingleSubstitutes(const LookupTable &lookups, GlyphSet &reach)
{
    const Table &gsub = lookups.table;
    bool grew = true;
    while (grew && !gsub.isBroken()) {
        grew = false;
        lookups.forEachSubtable([&](int type, int at) {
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
            for (int c = 1; c < componentCount && allReached && !gsub.isBroken(); ++c)
                allReached = reach.contains(gsub.u16(ligature + 4 + 2 * (c - 1)));
            if (allReached)
                return true;
        }
    }
    return false;
}

bool substitutionsAreLocal(const LookupTable &lookups, const GlyphSet &reach)
{
    const Table &gsub = lookups.table;
    bool local = true;
    lookups.forEachSubtable([&](int type, int at) {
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

bool positionsAreLocal(const LookupTable &lookups, const GlyphSet &reach)
{
    const Table &gpos = lookups.table;
    bool local = true;
    lookups.forEachSubtable([&](int type, int at) {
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

} // namespace

bool digitRulesAreLocal(const QRawFont &font, const std::function<bool()> &stopRequested,
                        const QString &affixes)
{
    for (const char *program : {"morx", "mort", "kerx", "Silf"})
        if (!font.fontTable(program).isEmpty())
            return false;

    GlyphSet reach;
    for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("0123456789") + affixes))
        reach.add(glyph);
    Budget budget(stepsOfACheck, stopRequested);
    const LookupTable gsub(font.fontTable("GSUB"), budget, substitutionTypes);
    addSingleSubstitutes(gsub, reach);
    return substitutionsAreLocal(gsub, reach) &&
           positionsAreLocal(LookupTable(font.fontTable("GPOS"), budget, positioningTypes),
                             reach) &&
           reachIsBases(Table(font.fontTable("GDEF"), budget), reach) &&
           kernTableIsPairwise(Table(font.fontTable("kern"), budget));
}
