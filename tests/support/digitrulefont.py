"""Writes a renamed copy of a font with one more layout rule.

    digitrulefont.py SOURCE OUTPUT FAMILY FEATURE [RULES]

RULES is in the feature file syntax of fontTools (without a feature block),
for example "sub one two three' by X;". Its lookups are added after the
font's own and to the feature FEATURE of every script and language, so that
the font's other rules stay as they were. Without RULES the copy is only
renamed.
"""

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


def main():
    source, output, family, tag = sys.argv[1:5]
    rules = sys.argv[5] if len(sys.argv) > 5 else ""
    font = TTFont(source)
    rename(font, family)
    if rules:
        add_rules(font, source, tag, rules)
    font.save(output)


if __name__ == "__main__":
    main()
