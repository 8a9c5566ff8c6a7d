"""Writes renamed copies of a font whose substitution table (GSUB) is built
to make a reader of layout tables work without end.

    hostilefont.py SOURCE FOLDER

Each copy is written to FOLDER/FAMILY.ttf, its GSUB replaced by one made here
byte by byte (such tables are too large, or too odd, for fontTools to build):

  Artnum Hostile Chain        a single substitution of every glyph 0-65535 by
                              the glyph before it, listed by no feature: each
                              pass over the lookups that follows what the
                              digits can become reaches one glyph more
  Artnum Hostile Chain Calt   the same substitution in the feature "calt",
                              which applies it once: each digit is drawn as
                              the glyph before it
  Artnum Hostile Wide         2 000 lookups of 2 000 subtables each (all the
                              same subtable, a substitution of every glyph by
                              itself), listed by no feature
  Artnum Hostile Wide Calt    the same lookups in "calt", which changes no glyph
  Artnum Hostile Cycle        "calt" lists an extension lookup whose chained
                              rule (on the letter x alone) calls that lookup
                              itself and the chain above
"""

import os
import struct
import sys

from fontTools.misc.textTools import Tag
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

from digitrulefont import rename

SINGLE, CHAINED_CONTEXT, EXTENSION = 1, 6, 7


def u16(*values):
    return struct.pack(">%dH" % len(values), *values)


def every_glyph_coverage():
    """Coverage format 2: one range, glyphs 0 to 65535."""
    return u16(2, 1, 0, 0xFFFF, 0)


def glyph_coverage(glyph):
    return u16(1, 1, glyph)


def shift_every_glyph(delta):
    """A single substitution (format 1) of every glyph by glyph + delta."""
    return struct.pack(">HHh", 1, 6, delta) + every_glyph_coverage()


def lookup(lookup_type, subtables):
    """A lookup holding its subtables right after its own offsets."""
    header = 6 + 2 * len(subtables)
    offsets, body = [], b""
    for subtable in subtables:
        offsets.append(header + len(body))
        body += subtable
    return u16(lookup_type, 0, len(subtables), *offsets) + body


def lookup_list(lookups):
    header = 2 + 2 * len(lookups)
    offsets, body = [], b""
    for table in lookups:
        offsets.append(header + len(body))
        body += table
    return u16(len(lookups), *offsets) + body


def wide_lookup_list(lookups, subtables):
    """`lookups` lookups that are all one lookup of `subtables` subtables,
    which are all one substitution of every glyph by itself."""
    one_lookup = u16(SINGLE, 0, subtables, *([6 + 2 * subtables] * subtables))
    one_lookup += shift_every_glyph(0)
    return u16(lookups, *([2 + 2 * lookups] * lookups)) + one_lookup


def features(calt_lookups):
    """The script list and feature list: "calt" in the default script's
    default language, listing `calt_lookups`; none at all when that is None."""
    if calt_lookups is None:
        return u16(0), u16(0)
    lang_sys = u16(0, 0xFFFF, 1, 0)
    script = u16(4, 0) + lang_sys
    script_list = u16(1) + Tag("DFLT").tobytes() + u16(8) + script
    feature = u16(0, len(calt_lookups), *calt_lookups)
    feature_list = u16(1) + Tag("calt").tobytes() + u16(8) + feature
    return script_list, feature_list


def gsub(calt_lookups, lookups):
    script_list, feature_list = features(calt_lookups)
    header = 10
    return (
        u16(1, 0, header, header + len(script_list), header + len(script_list) + len(feature_list))
        + script_list
        + feature_list
        + lookups
    )


def cycle_lookup(letter_x):
    """An extension lookup whose one subtable, a chained rule on the letter x,
    calls lookup 0 (itself) and lookup 1."""
    rule = u16(3, 0, 1, 20, 0, 2, 0, 0, 0, 1) + glyph_coverage(letter_x)
    extension = struct.pack(">HHI", 1, CHAINED_CONTEXT, 8) + rule
    return lookup(EXTENSION, [extension])


def hostile_tables(letter_x):
    chain = lookup(SINGLE, [shift_every_glyph(-1)])
    wide = wide_lookup_list(2000, 2000)
    return {
        "Artnum Hostile Chain": gsub(None, lookup_list([chain])),
        "Artnum Hostile Chain Calt": gsub([0], lookup_list([chain])),
        "Artnum Hostile Wide": gsub(None, wide),
        "Artnum Hostile Wide Calt": gsub(list(range(2000)), wide),
        "Artnum Hostile Cycle": gsub([0], lookup_list([cycle_lookup(letter_x), chain])),
    }


def main():
    source, folder = sys.argv[1:3]
    os.makedirs(folder, exist_ok=True)
    letter_x = TTFont(source).getGlyphID(TTFont(source).getBestCmap()[ord("x")])
    for family, table in hostile_tables(letter_x).items():
        font = TTFont(source)
        rename(font, family)
        raw = DefaultTable("GSUB")
        raw.data = table
        font["GSUB"] = raw
        font.save(os.path.join(folder, family + ".ttf"))


if __name__ == "__main__":
    main()
