"""Writes renamed copies of a font, each with one more layout rule.

    digitrulefont.py SOURCE CASES FOLDER

CASES holds one copy a line, columns separated by "|": the name of the case,
the family, the feature and the rules (feature file syntax, without a feature
block); further columns are the test's. Each copy is written to
FOLDER/FAMILY.ttf. The lookups of the rules come after the font's own, in the
feature of every script and language, so that the font's other rules stay as
they were.
"""

import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

# Family, unique name, full name, PostScript name, typographic family.
NAME_IDS = (1, 3, 4, 6, 16)


def rename(font, family):
    for record in font["name"].names:
        if record.nameID in NAME_IDS:
            record.string = family.replace(" ", "") if record.nameID == 6 else family


def rule_lookups(source, tag, rules):
    """The table ("GSUB" or "GPOS") holding the rules alone, and the indices
    of the lookups its feature applies."""
    scratch = TTFont(source)
    for table in ("GSUB", "GPOS"):
        if table in scratch:
            del scratch[table]
    addOpenTypeFeaturesFromString(
        scratch,
        "languagesystem DFLT dflt;\nfeature %s {\n%s\n} %s;\n" % (tag, rules, tag),
    )
    kind = "GPOS" if "GPOS" in scratch else "GSUB"
    table = scratch[kind].table
    return kind, table, table.FeatureList.FeatureRecord[0].Feature.LookupListIndex


def shift_lookup_records(node, shift):
    """Moves every lookup index that the rules under `node` name by `shift`."""
    if isinstance(node, list):
        for item in node:
            shift_lookup_records(item, shift)
    elif hasattr(node, "SequenceIndex") and hasattr(node, "LookupListIndex"):
        node.LookupListIndex += shift
    elif hasattr(node, "__dict__"):
        for value in vars(node).values():
            shift_lookup_records(value, shift)


def add_rules(font, source, tag, rules):
    kind, added, applied = rule_lookups(source, tag, rules)
    table = font[kind].table
    shift = len(table.LookupList.Lookup)
    for lookup in added.LookupList.Lookup:
        shift_lookup_records(lookup, shift)
        table.LookupList.Lookup.append(lookup)
    table.LookupList.LookupCount = len(table.LookupList.Lookup)
    indices = [index + shift for index in applied]

    # The rules join the feature where a language has it already, and come
    # as a feature of their own where it has not.
    records = table.FeatureList.FeatureRecord
    for record in records:
        if record.FeatureTag == tag:
            record.Feature.LookupListIndex += indices
            record.Feature.LookupCount = len(record.Feature.LookupListIndex)
    added_record = type(added.FeatureList.FeatureRecord[0])()
    added_record.FeatureTag = tag
    added_record.Feature = added.FeatureList.FeatureRecord[0].Feature
    added_record.Feature.LookupListIndex = indices
    added_record.Feature.LookupCount = len(indices)
    records.append(added_record)
    table.FeatureList.FeatureCount = len(records)
    for script in table.ScriptList.ScriptRecord:
        systems = [script.Script.DefaultLangSys] + [r.LangSys for r in script.Script.LangSysRecord]
        for system in systems:
            if system is not None and all(
                records[i].FeatureTag != tag for i in system.FeatureIndex
            ):
                system.FeatureIndex.append(len(records) - 1)
                system.FeatureCount = len(system.FeatureIndex)


def cases(path):
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                yield [column.strip() for column in line.split("|")]


def main():
    source, listing, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    for _, family, tag, rules, *_ in cases(listing):
        font = TTFont(source)
        rename(font, family)
        add_rules(font, source, tag, rules)
        font.save(os.path.join(folder, family + ".ttf"))


if __name__ == "__main__":
    main()
