#!/usr/bin/env python3
"""Adds to a font the characters of the Quran texts it lacks, taken from a donor font.

A character the chosen font lacks is drawn by the toolkit from another font: a mark then
stands beside its letter instead of on it, and a letter does not join its neighbours. So
the program ships fonts that have them, made at build time from the package files:

  marks    the Quranic marks (U+06DF small high rounded zero, U+06E2 small high meem, ...)
           and the small letters U+06E5/U+06E6. The donor's outlines are scaled to the base
           font's marks; each new mark joins the attachment classes of a comparable mark of
           the base font (sukun above, kasra below), with that mark's anchors moved to the
           new outline, and the small letters carry marks where waw and yeh would.
  keheh    the Persian keheh U+06A9 of the search text, from a donor of the same design that
           draws kaf exactly as the base does: its initial and medial forms are the base's
           kaf forms (so every joining rule of kaf applies), its isolated and final forms
           the donor's.

New glyphs are appended to the glyph order and existing glyphs and rules are left as they
are, so text without these characters is drawn exactly as by the base font. The font is
renamed, so that an installed copy of the base font is never taken for it.

Usage: derive_quran_font.py marks|keheh BASE DONOR OUT FAMILY [LICENCE_OUT LICENCE_TEXT...]
"""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

ABOVE, BELOW = 0x0652, 0x0650  # sukun and kasra: where new marks above and below sit
MARKS = {
    0x06DF: ABOVE,  # small high rounded zero
    0x06E0: ABOVE,  # small high upright rectangular zero
    0x06E2: ABOVE,  # small high meem (isolated form)
    0x06E3: BELOW,  # small low seen
    0x06E8: ABOVE,  # small high noon
    0x06EA: BELOW,  # empty centre low stop
    0x06EB: ABOVE,  # empty centre high stop
    0x06EC: ABOVE,  # rounded high stop with filled centre
    0x06ED: BELOW,  # small low meem
}
SMALL_LETTERS = {0x06E5: 0x0648, 0x06E6: 0x064A}  # small waw, small yeh: like waw, yeh
# Marks whose sizes give the donor-to-base scale.
SCALE_REFERENCES = (0x064E, 0x064F, 0x0650, 0x0651, 0x0652)
KEHEH, KAF = 0x06A9, 0x0643
FORMS = ("isol", "init", "medi", "fina")


def fail(message):
    sys.exit(f"derive_quran_font: {message}")


def glyph_of(font, code):
    name = font.getBestCmap().get(code)
    if name is None:
        fail(f"{font.reader.file.name} has no glyph for U+{code:04X}")
    return name


def outline(font, name):
    glyph_set = font.getGlyphSet()
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen


def bounds(font, name):
    pen = BoundsPen(None)
    outline(font, name).replay(pen)
    return pen.bounds


def copy_outline(donor, name, scale=1.0, dx=0.0, dy=0.0):
    """The donor glyph, components flattened, scaled and then moved by (dx, dy)."""
    pen = TTGlyphPen(None)
    outline(donor, name).replay(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))
    return pen.glyph()


def subtables(font, table_tag, feature_tag, script_tag="arab"):
    """The subtables of the lookups a feature runs for a script, extensions unwrapped."""
    table = font[table_tag].table
    indices = set()
    for record in table.ScriptList.ScriptRecord:
        if record.ScriptTag != script_tag:
            continue
        systems = [record.Script.DefaultLangSys] + [r.LangSys for r in record.Script.LangSysRecord]
        for system in filter(None, systems):
            for fi in system.FeatureIndex:
                feature = table.FeatureList.FeatureRecord[fi]
                if feature.FeatureTag == feature_tag:
                    indices.update(feature.Feature.LookupListIndex)
    for index in sorted(indices):
        for sub in table.LookupList.Lookup[index].SubTable:
            yield getattr(sub, "ExtSubTable", sub)


class Deriving:
    """The base font being extended; new glyphs go at the end of its glyph order."""

    def __init__(self, path):
        self.font = TTFont(path, recalcTimestamp=False)  # the same inputs give the same file
        self.order = self.font.getGlyphOrder()

    def add_glyph(self, name, glyph, advance, glyph_class, code=None):
        if name in self.order:
            fail(f"the base font already has a glyph {name}")
        if code is not None and code in self.font.getBestCmap():
            fail(f"the base font already has U+{code:04X}")
        self.order.append(name)
        glyf = self.font["glyf"]
        glyf.glyphs[name] = glyph
        glyph.recalcBounds(glyf)
        self.font["hmtx"].metrics[name] = (advance, getattr(glyph, "xMin", 0))
        self.font["GDEF"].table.GlyphClassDef.classDefs[name] = glyph_class
        if code is not None:
            for table in self.font["cmap"].tables:
                if table.isUnicode():
                    table.cmap[code] = name
        self.font.setGlyphOrder(self.order)
        return name


def anchor(x, y):
    a = otTables.Anchor()
    a.Format = 1
    a.XCoordinate, a.YCoordinate = round(x), round(y)
    return a


def add_mark_like(coverage, mark_array, name, reference):
    """Gives the mark the class and anchor that the reference mark has in a lookup."""
    if reference not in coverage.glyphs or name in coverage.glyphs:
        return False
    like = mark_array.MarkRecord[coverage.glyphs.index(reference)]
    record = otTables.MarkRecord()
    record.Class = like.Class
    record.MarkAnchor = anchor(like.MarkAnchor.XCoordinate, like.MarkAnchor.YCoordinate)
    coverage.glyphs.append(name)
    mark_array.MarkRecord.append(record)
    mark_array.MarkCount = len(mark_array.MarkRecord)
    return True


def mark_scale(base, donor):
    ratios = []
    for code in SCALE_REFERENCES:
        bx0, by0, bx1, by1 = bounds(base, glyph_of(base, code))
        dx0, dy0, dx1, dy1 = bounds(donor, glyph_of(donor, code))
        ratios.append(((bx1 - bx0) / (dx1 - dx0) + (by1 - by0) / (dy1 - dy0)) / 2)
    return sum(ratios) / len(ratios)


def add_marks(deriving, donor):
    base = deriving.font
    scale = mark_scale(base, donor)
    cmap = base.getBestCmap()
    new_marks = []  # (glyph, reference glyph, how far its far edge is from the reference's)

    # Each mark is placed where its reference mark is (its foot for marks above, its head for
    # marks below, centred), so the reference's anchors fit it.
    for code, reference in MARKS.items():
        donor_name = glyph_of(donor, code)
        dx0, dy0, dx1, dy1 = (v * scale for v in bounds(donor, donor_name))
        rx0, ry0, rx1, ry1 = bounds(base, glyph_of(base, reference))
        shift_x = (rx0 + rx1) / 2 - (dx0 + dx1) / 2
        shift_y = (ry0 - dy0) if reference == ABOVE else (ry1 - dy1)
        glyph = copy_outline(donor, donor_name, scale, shift_x, shift_y)
        name = deriving.add_glyph(f"uni{code:04X}", glyph, 0, 3, code)
        far = (dy1 + shift_y) - ry1 if reference == ABOVE else (dy0 + shift_y) - ry0
        new_marks.append((name, cmap[reference], far))

    # The small letters are spacing glyphs on the baseline, as in the donor.
    small_letters = []
    for code, like in SMALL_LETTERS.items():
        donor_name = glyph_of(donor, code)
        advance = round(donor["hmtx"][donor_name][0] * scale)
        name = deriving.add_glyph(f"uni{code:04X}", copy_outline(donor, donor_name, scale), advance, 1, code)
        small_letters.append((name, cmap[like]))

    attached = {name: 0 for name, _, _ in new_marks}
    for sub in subtables(base, "GPOS", "mark"):
        if sub.LookupType not in (4, 5):  # mark to letter, mark to ligature
            continue
        for name, reference, _ in new_marks:
            if add_mark_like(sub.MarkCoverage, sub.MarkArray, name, reference):
                attached[name] += 1
        if sub.LookupType == 4:
            add_small_letter_bases(base, sub, small_letters)

    # Mark to mark: the small high meem rides on tanwin, the small low meem hangs under it.
    for sub in subtables(base, "GPOS", "mkmk"):
        if sub.LookupType != 6:
            continue
        seconds = sub.Mark2Coverage.glyphs
        for name, reference, far in new_marks:
            add_mark_like(sub.Mark1Coverage, sub.Mark1Array, name, reference)
            if reference in seconds and name not in seconds:
                ref = sub.Mark2Array.Mark2Record[seconds.index(reference)]
                record = otTables.Mark2Record()
                record.Mark2Anchor = [None if a is None else anchor(a.XCoordinate, a.YCoordinate + far)
                                      for a in ref.Mark2Anchor]
                seconds.append(name)
                sub.Mark2Array.Mark2Record.append(record)
                sub.Mark2Array.MarkCount = len(sub.Mark2Array.Mark2Record)

    unattached = [name for name, count in attached.items() if count == 0]
    if unattached:
        fail(f"no mark-to-letter attachment for {', '.join(unattached)}")


def add_small_letter_bases(base, sub, small_letters):
    """Anchors of the letter each small letter stands for, measured from its own outline."""
    bases = sub.BaseCoverage.glyphs
    for name, like in small_letters:
        if like not in bases or name in bases:
            continue
        like_record = sub.BaseArray.BaseRecord[bases.index(like)]
        lx0, ly0, lx1, ly1 = bounds(base, like)
        x0, y0, x1, y1 = bounds(base, name)
        record = otTables.BaseRecord()
        record.BaseAnchor = []
        for a in like_record.BaseAnchor:
            if a is None:
                record.BaseAnchor.append(None)
            elif a.YCoordinate >= (ly0 + ly1) / 2:
                record.BaseAnchor.append(anchor((x0 + x1) / 2, y1 + a.YCoordinate - ly1))
            else:
                record.BaseAnchor.append(anchor((x0 + x1) / 2, y0 + a.YCoordinate - ly0))
        bases.append(name)
        sub.BaseArray.BaseRecord.append(record)
        sub.BaseArray.BaseCount = len(sub.BaseArray.BaseRecord)


def form_substitution(font, form, glyph):
    """The subtable that gives the glyph's joining form, and that form's glyph."""
    for sub in subtables(font, "GSUB", form):
        if sub.LookupType in (1, 2) and glyph in sub.mapping:
            target = sub.mapping[glyph]
            if not isinstance(target, str):
                if len(target) != 1:
                    fail(f"{glyph} has no single {form} form")
                target = target[0]
            return sub, target
    return None, None


def same_drawing(font_a, name_a, font_b, name_b):
    return (outline(font_a, name_a).value == outline(font_b, name_b).value
            and font_a["hmtx"][name_a][0] == font_b["hmtx"][name_b][0])


def add_keheh(deriving, donor):
    base = deriving.font
    if base["head"].unitsPerEm != donor["head"].unitsPerEm:
        fail("the donor of keheh must have the base font's units")
    base_kaf, donor_kaf, donor_keheh = glyph_of(base, KAF), glyph_of(donor, KAF), glyph_of(donor, KEHEH)
    if not same_drawing(base, base_kaf, donor, donor_kaf):
        fail("the donor of keheh draws kaf differently from the base font")

    def copied(name, code=None):
        return deriving.add_glyph(name, copy_outline(donor, name), donor["hmtx"][name][0], 1, code)

    keheh = copied(donor_keheh, KEHEH)
    for form in FORMS:
        donor_sub, donor_form = form_substitution(donor, form, donor_keheh)
        if donor_form is None:
            continue
        base_sub, base_kaf_form = form_substitution(base, form, base_kaf)
        _, donor_kaf_form = form_substitution(donor, form, donor_kaf)
        if base_sub is None:
            fail(f"the base font has no {form} form of kaf")
        if not same_drawing(donor, donor_kaf_form, base, base_kaf_form):
            fail(f"the donor of keheh draws the {form} kaf differently from the base font")
        if same_drawing(donor, donor_form, donor, donor_kaf_form):
            target = base_kaf_form  # drawn like kaf: every rule for kaf's form applies
        else:
            target = copied(donor_form)
        mapped = base_sub.mapping[base_kaf]
        base_sub.mapping[keheh] = target if isinstance(mapped, str) else [target]


def rename(font, donor, family, what):
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    donor_family = donor["name"].getDebugName(1)
    base_family = name.getDebugName(1)
    copyright_text = f"{name.getDebugName(0).rstrip('.')}; {what} from {donor_family}: {donor['name'].getDebugName(0)}"
    version = name.getDebugName(5) or ""
    for name_id in (1, 2, 3, 4, 6, 16, 17, 21, 22):
        name.removeNames(nameID=name_id)
    for name_id, text in ((0, copyright_text), (1, family), (2, style), (3, f"{version};{postscript}"),
                          (4, f"{family} {style}"), (6, postscript),
                          (10, f"{base_family} with {what} taken from {donor_family}.")):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)


def write_licence(out_path, family, texts):
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(f"{family} is derived from the fonts below and is licensed under the SIL Open Font\n"
                  "License 1.1 as they are. It is generated at build time from their package files.\n")
        for path in texts:
            out.write("\n" + "=" * 72 + "\n\n")
            with open(path, encoding="utf-8") as f:
                out.write(f.read())


def main(argv):
    if len(argv) < 6 or argv[1] not in ("marks", "keheh"):
        sys.exit(__doc__)
    mode, base_path, donor_path, out_path, family = argv[1:6]
    deriving = Deriving(base_path)
    donor = TTFont(donor_path)
    if mode == "marks":
        add_marks(deriving, donor)
        what = "the Quranic marks U+06DF-U+06ED"
    else:
        add_keheh(deriving, donor)
        what = "the letter keheh U+06A9"
    rename(deriving.font, donor, family, what)
    deriving.font.save(out_path)
    if len(argv) > 6:
        write_licence(argv[6], family, argv[7:])


if __name__ == "__main__":
    main(sys.argv)
