"""Writes one face of the interface font from an installed Inter, under a family name of its own.

Its contextual alternates are left out: they turn the "x" of "4000x3000" into a multiplication sign and "->" into an
arrow, so that a file name or a typed text would not read as it is. Every other feature stays, so that kerning, marks
and the scripts that need shaping are drawn as usual. Its outlines are made TrueType's (see to_truetype), and it
stands first for every script, so that digits and stops beside any script are its own (see
stand_first_for_shaped_scripts).

The source may be a static face, or a variable font pinned at the face's weight and slant.

Usage: MakeInterfaceFont.py SOURCE INDEX OUTPUT FAMILY WEIGHT ITALIC [--as-bold] [--tabular-figures]
With --as-bold the face is the one Bold face of FAMILY: a label of semibold weight asks for bold from such a family, so
that the fonts that stand in for scripts that Inter lacks are drawn bold beside it, or emboldened, not regular.
With --tabular-figures its digits are the tabular ones, for readouts (a time, a zoom, a position) that keep their width
as their digits change.
       MakeInterfaceFont.py --find FAMILY
The second form looks the family up through fontconfig, as it is named by static faces or by a variable font, and
prints, as a CMake list, each face that the program uses: its name, the file to make it from and the face's index in
it (for a collection), and its weight and italic (0 or 1) for a variable source.
"""
import copy
import subprocess
import sys

from fontTools.ttLib import TTFont

DROPPED_FEATURE = "calt"
FIGURES_FEATURE = "tnum"
DIGITS = [ord(digit) for digit in "0123456789"]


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


# The scripts that the text system draws only with a font whose layout tables name them (for Qt 6.4, Syriac to Sinhala,
# Khmer and N'Ko), by their OpenType tags, old and new.
SHAPED_SCRIPTS = ["syrc", "thaa", "deva", "dev2", "beng", "bng2", "guru", "gur2", "gujr", "gjr2", "orya", "ory2", "taml",
                  "tml2", "telu", "tel2", "knda", "knd2", "mlym", "mlm2", "sinh", "khmr", "nko "]


def stand_first_for_shaped_scripts(font):
    """Names those scripts in the face's layout tables, with its default features. Without them, the text system takes
    the first font that names a script for the whole of a stretch of it, the digits, spaces, stops and ellipsis that
    stand within or before it too: "00339" before a Devanagari name was drawn in the Devanagari font's own Latin,
    smaller and lighter than the ".jpg" beside it. With them, those are Inter's, as beside any other script, and the
    letters still come from the font that stands in for their script, shaped as before."""
    from fontTools.ttLib.tables import otTables

    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        records = font[tag].table.ScriptList.ScriptRecord
        default = next((record for record in records if record.ScriptTag == "DFLT"), None)
        if default is None or default.Script.DefaultLangSys is None:
            continue
        named = {record.ScriptTag for record in records}
        for script in SHAPED_SCRIPTS:
            if script in named:
                continue
            record = otTables.ScriptRecord()
            record.ScriptTag = script
            record.Script = otTables.Script()
            record.Script.DefaultLangSys = copy.deepcopy(default.Script.DefaultLangSys)
            record.Script.LangSysRecord = []
            record.Script.LangSysCount = 0
            records.append(record)
        records.sort(key=lambda record: record.ScriptTag)
        font[tag].table.ScriptList.ScriptCount = len(records)


def single_substitutions(table, tag):
    """What the single substitutions of feature `tag` turn each glyph into."""
    mapping = {}
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag != tag:
            continue
        for index in record.Feature.LookupListIndex:
            lookup = table.LookupList.Lookup[index]
            for subtable in lookup.SubTable:
                if lookup.LookupType == 7:  # an extension, which holds the real subtable
                    subtable = subtable.ExtSubTable
                for source, target in (getattr(subtable, "mapping", None) or {}).items():
                    mapping.setdefault(source, target)
    return mapping


def use_tabular_figures(font):
    """Maps each digit to its tabular glyph, so that the figures need no feature to be chosen, and gives them all the
    advance that most of them have: some weights of Inter make one a few units narrower."""
    substitutes = single_substitutions(font["GSUB"].table, FIGURES_FEATURE)
    figures = set()
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for code in DIGITS:
            glyph = table.cmap.get(code)
            if glyph in substitutes:
                table.cmap[code] = substitutes[glyph]
                figures.add(substitutes[glyph])
    metrics = font["hmtx"].metrics
    advances = [metrics[glyph][0] for glyph in figures]
    if advances:
        advance = max(set(advances), key=advances.count)
        for glyph in figures:
            metrics[glyph] = (advance, metrics[glyph][1])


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


def mark_as_bold(font, family, italic):
    """Makes the face the Bold (or Bold Italic) face of a family of its own, as the text system sees it."""
    style = "Bold Italic" if italic else "Bold"
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    table = font["name"]
    for name_id in (16, 17, 21, 22):
        table.removeNames(nameID=name_id)
    for name_id, text in ((1, family), (2, style), (4, family + " " + style), (6, postscript)):
        table.removeNames(nameID=name_id)
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    os2 = font["OS/2"]
    os2.usWeightClass = 700
    os2.fsSelection = (os2.fsSelection & ~((1 << 6) | 1)) | (1 << 5) | (1 if italic else 0)
    font["head"].macStyle = 1 | (2 if italic else 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        for top in cff.topDictIndex:
            top.FamilyName, top.FullName, top.Weight = family, family + " " + style, "Bold"


def to_truetype(font):
    """Gives a face of cubic outlines (CFF) the quadratic outlines of TrueType, as the fonts that stand in for other
    scripts mostly have. The text system draws CFF outlines darkened and blends them for a gamma, which makes light text
    on dark a third heavier than dark text on light, and than the TrueType fonts beside it in that theme."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable

    order = font.getGlyphOrder()
    outlines = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(outlines)
        outlines[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    for tag in ("CFF ", "CFF2", "VORG"):
        if tag in font:
            del font[tag]
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    glyf.compile(font)
    metrics = font["hmtx"].metrics
    for name, glyph in glyphs.items():
        metrics[name] = (metrics[name][0], getattr(glyph, "xMin", 0))
    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs", "maxStackElements",
                  "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    post = font["post"]
    post.formatType, post.extraNames, post.mapping, post.glyphOrder = 2.0, [], {}, order
    font.sfntVersion = "\000\001\000\000"


def fixed_instance(font, weight, italic):
    """A variable font pinned at `weight` and, where it varies them, at its italic or its slant: a static face."""
    from fontTools.varLib import instancer

    axes = {axis.axisTag: axis for axis in font["fvar"].axes}
    location = {tag: axis.defaultValue for tag, axis in axes.items()}
    if "wght" in axes:
        location["wght"] = min(max(weight, axes["wght"].minValue), axes["wght"].maxValue)
    if "ital" in axes:
        location["ital"] = axes["ital"].maxValue if italic else axes["ital"].minValue
    if "slnt" in axes:
        location["slnt"] = axes["slnt"].minValue if italic else 0
    return instancer.instantiateVariableFont(font, location, updateFontNames=False)


# The faces that the program uses: name, CSS weight, fontconfig weight, italic.
FACES = [
    ("Regular", 400, 80, False), ("Italic", 400, 80, True),
    ("Medium", 500, 100, False), ("MediumItalic", 500, 100, True),
    ("SemiBold", 600, 180, False), ("SemiBoldItalic", 600, 180, True),
    ("Bold", 700, 200, False), ("BoldItalic", 700, 200, True),
]


def find_faces(family):
    """For each face, a static file of it, else a variable file that covers its weight and slant; nothing if an upright
    face is missing."""
    listing = "".join(
        subprocess.run(["fc-list", "--format", "%{file}\t%{index}\t%{weight}\t%{slant}\t%{variable}\n",
                        ":family=" + name], capture_output=True, text=True, check=True).stdout
        for name in (family, family + " Variable"))
    static, variable = {}, {}
    for line in sorted(listing.splitlines()):
        path, index, weight, slant, is_variable = line.split("\t")
        if not path.lower().endswith((".otf", ".ttf", ".ttc", ".otc")):
            continue
        # A named instance of a variable font carries its number above the face's own index.
        path = (path, int(index) & 0xFFFF)
        italic = slant.strip("[]").split()[-1] != "0"
        if is_variable == "True":
            low, high = (float(value) for value in (weight.strip("[]").split() * 2)[:2])
            # A variable file that varies its slant covers both.
            for face_italic in ({False, True} if slant.startswith("[") else {italic}):
                variable.setdefault(face_italic, (path, low, high))
        elif not weight.startswith("["):
            static.setdefault((float(weight), italic), path)
    found = []
    for name, css_weight, fc_weight, italic in FACES:
        if (fc_weight, italic) in static:
            found.append((name, static[(fc_weight, italic)], css_weight, italic))
        elif italic in variable and variable[italic][1] <= fc_weight <= variable[italic][2]:
            found.append((name, variable[italic][0], css_weight, italic))
        elif not italic:
            return []
        # Without an italic face, the text system slants the upright one.
    return found


def main():
    if sys.argv[1] == "--find":
        faces = find_faces(sys.argv[2])
        print(";".join(f"{name};{path};{index};{weight};{int(italic)}" for name, (path, index), weight, italic in faces),
              end="")
        return
    source, index, output, family, weight, italic = sys.argv[1:7]
    font = TTFont(source, fontNumber=int(index))
    family_name = font["name"].getDebugName(16) or font["name"].getDebugName(1)
    if "fvar" in font:
        font = fixed_instance(font, float(weight), italic == "1")
    if "GSUB" in font:
        drop_feature(font["GSUB"].table, DROPPED_FEATURE)
        if "--tabular-figures" in sys.argv[7:]:
            use_tabular_figures(font)
    stand_first_for_shaped_scripts(font)
    if "--as-bold" in sys.argv[7:]:
        mark_as_bold(font, family, italic == "1")
    else:
        rename(font, family_name, family)
    if "CFF " in font or "CFF2" in font:
        to_truetype(font)
    font.save(output)


if __name__ == "__main__":
    main()
