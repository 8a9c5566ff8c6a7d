#ifndef NUMBERGLYPHSRULES_H
#define NUMBERGLYPHSRULES_H

#include <QString>

#include <functional>

class QRawFont;

// Whether the font's own layout rules, applied to a text of the digits 0 to 9
// alone, decide each glyph by its character alone and each advance by the
// glyph and the one after it, never by a longer stretch of the text. That holds
// when every rule of the font's substitution and positioning tables (GSUB,
// GPOS, the old kern table) that such a text can reach is one of the
// following. A text reaches the lookups that the font's features list and,
// in turn, those that the contextual rules of reached lookups run; the
// features applied on request only (alternates, stylistic sets, fractions,
// ...) reach nothing, since Qt 5 asks for none of them:
//   - a substitution of one glyph by one other,
//   - a ligature whose parts are not all reachable from digits,
//   - a change of one glyph's advance, alone or before the glyph after it.
// A contextual or chained rule, a ligature, a multiple or alternate
// substitution, a cursive or mark attachment that can start on a digit's
// glyph, a pair rule that moves the second glyph (which then no longer starts
// a pair of its own), a digit classed as a mark, ligature or component, a
// table that cannot be read, and the shapers whose rules are programs (AAT's
// morx, mort and kerx, Graphite's Silf) all make it false.
//
// What such rules do to the digits then shows in full in every string of
// three digits, which is what NumberGlyphs lays out to learn the glyphs and
// the advances.
//
// A font is outside input: however its tables are made, the check does a
// bounded amount of work, and a font whose tables need more is not proven.
// `stopRequested`, when given, is asked every few milliseconds; once it says
// yes the check ends at once, unproven.
//
// `affixes`, the characters of a prefix or suffix printed with the digits,
// are held to the same rules as the digits themselves.
bool digitRulesAreLocal(const QRawFont &font, const std::function<bool()> &stopRequested = {},
                        const QString &affixes = QString());

#endif // NUMBERGLYPHSRULES_H
