"""Writes a copy of one Inter face with its contextual alternates left out, under a family name of its own.

Inter's alternates turn the "x" of "4000x3000" into a multiplication sign and "->" into an arrow, so that a file name
or a typed text would not read as it is. Every other feature stays, so that kerning, marks and the scripts that need
shaping are drawn as usual.

Usage: MakeInterfaceFont.py SOURCE OUTPUT FAMILY
"""
import sys

from fontTools.ttLib import TTFont

DROPPED_FEATURE = "calt"


def drop_feature(table, tag):
    records = table.FeatureList.FeatureRecord
    kept = [index for index, record in enumerate(records) if record.FeatureTag != tag]
    new_index = {old: new for new, old in enumerate(kept)}
    table.FeatureList.FeatureRecord = [records[index] for index in kept]
    table.FeatureList.FeatureCount = len(kept)
    for script in table.ScriptList.ScriptRecord:
        systems = [record.LangSys for record in script.Script.LangSysRecord]
        if script.Script.DefaultLangSys:
            systems.append(script.Script.DefaultLangSys)
        for system in systems:
            system.FeatureIndex = [new_index[index] for index in system.FeatureIndex if index in new_index]
            system.FeatureCount = len(system.FeatureIndex)
            if system.ReqFeatureIndex != 0xFFFF:
                system.ReqFeatureIndex = new_index.get(system.ReqFeatureIndex, 0xFFFF)
    if getattr(table, "FeatureVariations", None):
        sys.exit("The font varies its features, which this script does not rewrite.")


def rename(font, old_family, family):
    """Gives the face the family `family` in place of `old_family`, in its names and its PostScript names."""
    old_postscript, postscript = old_family.replace(" ", ""), family.replace(" ", "")
    for record in font["name"].names:
        text = record.toUnicode()
        if record.nameID in (1, 4, 16) and text.startswith(old_family):
            record.string = family + text[len(old_family):]
        elif record.nameID in (3, 6) and text.startswith(old_postscript):
            record.string = postscript + text[len(old_postscript):]
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript + name[len(old_postscript):] for name in cff.fontNames]
        for top in cff.topDictIndex:
            for key in ("FamilyName", "FullName"):
                if getattr(top, key, "").startswith(old_family):
                    setattr(top, key, family + getattr(top, key)[len(old_family):])


def main():
    source, output, family = sys.argv[1:4]
    font = TTFont(source)
    if "GSUB" in font:
        drop_feature(font["GSUB"].table, DROPPED_FEATURE)
    rename(font, font["name"].getDebugName(16) or font["name"].getDebugName(1), family)
    font.save(output)


if __name__ == "__main__":
    main()
