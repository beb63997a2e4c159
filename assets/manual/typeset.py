"""Typesets the user manual from its text source into a PDF.

    typeset.py SOURCE.md OUT.pdf

The source is a small markup, one block after another, blocks parted by blank
lines:

    % name: value          a variable, used as ${name}; title, subtitle and
                           version make the title block, window-size is the
                           window's size in pixels (the pictures' marks use it)
    # Heading              a numbered section; ## a numbered subsection
    - item, 1. item        bullet and numbered lists (continued by indented lines)
    > text                 a note, set off in a box
    | a | b |              a table; its row of dashes gives the columns' relative
    |---|------|           widths and ends the heading row (a table that starts
                           with it has no heading row)
    ::: figure FILE        a picture of the window, in window pixels:
    crop X Y W H           the part shown
    mark N X Y             a numbered badge on the picture
    below N X              a badge below the picture, pointing up at X
    caption TEXT           the caption, after "Figure N."
    :::

Inline: **bold**, *italic*, `mono`; \\* is an asterisk. Straight quotes become
curly ones and a hyphen before a digit a minus sign, outside `mono`.
"""

import re
import sys
from pathlib import Path

from reportlab import rl_config
from reportlab.lib import colors
from reportlab.lib.enums import TA_CENTER
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.lib.utils import ImageReader
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import (BaseDocTemplate, Flowable, Frame, KeepTogether, ListFlowable, ListItem,
                                PageTemplate, Paragraph, Spacer, Table, TableStyle)
from reportlab.platypus.tableofcontents import TableOfContents

FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")
FONTS = {  # name: file; the four faces of the body family, and the code face
    "Sans": "DejaVuSans.ttf",
    "Sans-Bold": "DejaVuSans-Bold.ttf",
    "Sans-Oblique": "DejaVuSans-Oblique.ttf",
    "Sans-BoldOblique": "DejaVuSans-BoldOblique.ttf",
    "Mono": "DejaVuSansMono.ttf",
}

INK = colors.HexColor("#1d2327")
HEADING = colors.HexColor("#22394a")
ACCENT = colors.HexColor("#2f8fd8")
RULE = colors.HexColor("#b9c8d2")
TABLE_HEAD = colors.HexColor("#e4edf3")
NOTE_FILL = colors.HexColor("#fff5da")
NOTE_EDGE = colors.HexColor("#e0a800")
BADGE_FILL = colors.HexColor("#ffb81c")
BADGE_RING = colors.white
FOOTER = colors.HexColor("#6b7a84")

PAGE_W, PAGE_H = A4
MARGIN_X = 22 * mm
MARGIN_TOP = 20 * mm
MARGIN_BOTTOM = 22 * mm
TEXT_W = PAGE_W - 2 * MARGIN_X

BADGE_RADIUS = 6.5  # pt
BELOW_GAP = 12.0  # pt from the picture's lower edge to a badge's centre
KEEP_ROWS = 8  # a table of no more rows is not split across pages


def styles():
    base = ParagraphStyle("body", fontName="Sans", fontSize=9.5, leading=13.5, textColor=INK, spaceAfter=6)
    return {
        "body": base,
        "title": ParagraphStyle("title", base, fontName="Sans-Bold", fontSize=24, leading=29, textColor=HEADING),
        "subtitle": ParagraphStyle("subtitle", base, fontSize=13, leading=17, textColor=ACCENT, spaceAfter=2),
        "version": ParagraphStyle("version", base, fontSize=9.5, textColor=HEADING, spaceAfter=16),
        "h1": ParagraphStyle("h1", base, fontName="Sans-Bold", fontSize=15, leading=19, textColor=HEADING,
                             spaceBefore=14, spaceAfter=7),
        "h2": ParagraphStyle("h2", base, fontName="Sans-Bold", fontSize=11, leading=14.5, textColor=HEADING,
                             spaceBefore=9, spaceAfter=4),
        "cell": ParagraphStyle("cell", base, fontSize=8.5, leading=11.2, spaceAfter=0),
        "note": ParagraphStyle("note", base, spaceAfter=0),
        "caption": ParagraphStyle("caption", base, fontName="Sans-Oblique", fontSize=8.5, leading=11,
                                  alignment=TA_CENTER, spaceBefore=4, spaceAfter=8),
        "toc1": ParagraphStyle("toc1", base, fontSize=10, leading=15, spaceAfter=0),
        "toc2": ParagraphStyle("toc2", base, fontSize=9, leading=12.5, leftIndent=16, spaceAfter=0,
                               textColor=colors.HexColor("#44525b")),
    }


# ---- inline text


def typographic(text):
    text = re.sub(r'(^|[\s(\[/*])"', "\\1\u201c", text)
    text = text.replace('"', "\u201d").replace("'", "\u2019")
    return re.sub(r"(^|[\s(])-(?=\d)", "\\1\u2212", text)


def inline(text):
    """The markup of one paragraph as reportlab's paragraph mark-up."""
    out = []
    for part in re.split(r"(`[^`]+`)", text):
        if len(part) > 1 and part[0] == part[-1] == "`":
            out.append('<font face="Mono" size="-0.5">%s</font>' % escape(part[1:-1]))
            continue
        t = typographic(escape(part.replace("\\*", "\x00")))
        t = re.sub(r"\*\*(.+?)\*\*", r"<b>\1</b>", t)
        t = re.sub(r"\*(.+?)\*", r"<i>\1</i>", t)
        out.append(t.replace("\x00", "*"))
    return "".join(out)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---- blocks


class WindowFigure(Flowable):
    """Part of a picture of the window, with numbered badges on it and below it."""

    def __init__(self, path, window_size, crop, marks, belows, width):
        super().__init__()
        self.image = ImageReader(str(path))
        image_w, image_h = self.image.getSize()
        self.image_px = image_w / window_size[0]  # image pixels per window pixel
        if abs(image_h / self.image_px - window_size[1]) > 1:
            sys.exit("%s: %d x %d pixels do not match a window of %d x %d" % (path, image_w, image_h, *window_size))
        self.window_size = window_size
        self.crop = crop
        self.marks = marks
        self.belows = belows
        self.scale = width / crop[2]  # points per window pixel
        self.picture_h = crop[3] * self.scale
        self.width = width
        self.height = self.picture_h + (BELOW_GAP + BADGE_RADIUS + 1 if belows else 0)

    def point(self, x, y):
        """A window pixel as a point of the drawing."""
        return (x - self.crop[0]) * self.scale, self.height - (y - self.crop[1]) * self.scale

    def draw(self):
        c = self.canv
        c.saveState()
        clip = c.beginPath()
        clip.rect(0, self.height - self.picture_h, self.width, self.picture_h)
        c.clipPath(clip, stroke=0, fill=0)
        left, top = self.point(0, 0)
        w, h = (self.window_size[0] * self.scale, self.window_size[1] * self.scale)
        c.drawImage(self.image, left, top - h, w, h, mask="auto")
        c.restoreState()
        for number, x, y in self.marks:
            self.badge(*self.point(x, y), number)
        below_y = self.height - self.picture_h - BELOW_GAP
        for number, x in self.belows:
            bx, _ = self.point(x, 0)
            c.setStrokeColor(HEADING)
            c.setLineWidth(0.6)
            c.line(bx, self.height - self.picture_h, bx, below_y + BADGE_RADIUS)
            self.badge(bx, below_y, number)

    def badge(self, x, y, number):
        c = self.canv
        c.setFillColor(BADGE_FILL)
        c.setStrokeColor(BADGE_RING)
        c.setLineWidth(1.1)
        c.circle(x, y, BADGE_RADIUS, stroke=1, fill=1)
        c.setFillColor(INK)
        c.setFont("Sans-Bold", 7.5 if number < 10 else 6.8)
        c.drawCentredString(x, y - 2.6, str(number))


class Manual(BaseDocTemplate):
    def __init__(self, filename, footer_text):
        super().__init__(filename, pagesize=A4, leftMargin=MARGIN_X, rightMargin=MARGIN_X, topMargin=MARGIN_TOP,
                         bottomMargin=MARGIN_BOTTOM, title=footer_text, author="Ovrane", invariant=1)
        frame = Frame(MARGIN_X, MARGIN_BOTTOM, TEXT_W, PAGE_H - MARGIN_TOP - MARGIN_BOTTOM, id="text",
                      leftPadding=0, rightPadding=0, topPadding=0, bottomPadding=0)
        self.addPageTemplates([PageTemplate("page", [frame], onPage=self.footer)])
        self.footer_text = footer_text

    def footer(self, canvas, doc):
        canvas.saveState()
        y = MARGIN_BOTTOM - 10 * mm
        canvas.setStrokeColor(RULE)
        canvas.setLineWidth(0.5)
        canvas.line(MARGIN_X, y + 10, PAGE_W - MARGIN_X, y + 10)
        canvas.setFont("Sans", 7.5)
        canvas.setFillColor(FOOTER)
        canvas.drawString(MARGIN_X, y, self.footer_text)
        canvas.drawRightString(PAGE_W - MARGIN_X, y, str(doc.page))
        canvas.restoreState()

    def afterFlowable(self, flowable):
        level = getattr(flowable, "toc_level", None)
        if level is not None:
            key = "h%d" % id(flowable)
            self.canv.bookmarkPage(key)
            self.canv.addOutlineEntry(flowable.getPlainText(), key, level)
            self.notify("TOCEntry", (level, flowable.getPlainText(), self.page, key))


class Source:
    """The source's lines, with the variables taken out and substituted."""

    def __init__(self, text):
        self.vars = {}
        self.lines = []
        for line in text.splitlines():
            m = re.match(r"%\s*([\w-]+):\s*(.*)$", line)
            if m:
                self.vars[m.group(1)] = m.group(2).strip()
            else:
                self.lines.append(line)
        self.lines = [re.sub(r"\$\{([\w-]+)\}", lambda m: self.var(m.group(1)), l) for l in self.lines]

    def var(self, name):
        if name not in self.vars:
            sys.exit("unknown variable ${%s}" % name)
        return self.vars[name]


def blocks(lines):
    """The source's blocks: (kind, lines)."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith(":::"):
            end = next((j for j in range(i + 1, len(lines)) if lines[j].strip() == ":::"), None)
            if end is None:
                sys.exit("a ::: block that does not end: " + line)
            yield "directive", lines[i:end]
            i = end + 1
        else:
            kind = ("heading" if line.startswith("#") else "table" if line.startswith("|") else
                    "note" if line.startswith(">") else
                    "list" if re.match(r"(-|\d+\.) ", line) else "paragraph")
            j = i + 1
            while j < len(lines) and lines[j].strip() and not (kind == "heading" or lines[j].startswith(":::")):
                j += 1
            yield kind, lines[i:j]
            i = j


def list_items(lines):
    items = []
    for line in lines:
        m = re.match(r"(-|\d+\.) (.*)", line)
        if m:
            items.append(m.group(2))
        else:
            items[-1] += " " + line.strip()
    return items


def table(lines, st):
    """The table and its number of rows."""
    rows, widths, head = [], None, 0
    for line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if all(re.fullmatch(r"-+", c) for c in cells):
            widths = [len(c) for c in cells]
            head = len(rows)
        else:
            rows.append(cells)
    if widths is None:
        sys.exit("a table without its row of dashes: " + lines[0])
    col_w = [TEXT_W * w / sum(widths) for w in widths]
    data = [[Paragraph(inline(c), st["cell"]) for c in row] for row in rows]
    style = [
        ("VALIGN", (0, 0), (-1, -1), "TOP"),
        ("LEFTPADDING", (0, 0), (-1, -1), 4),
        ("RIGHTPADDING", (0, 0), (-1, -1), 4),
        ("TOPPADDING", (0, 0), (-1, -1), 3),
        ("BOTTOMPADDING", (0, 0), (-1, -1), 3.5),
        ("LINEBELOW", (0, 0), (-1, -1), 0.4, RULE),
        ("LINEABOVE", (0, 0), (-1, 0), 0.8, HEADING),
        ("LINEBELOW", (0, -1), (-1, -1), 0.8, HEADING),
    ]
    if head:
        style.append(("BACKGROUND", (0, 0), (-1, head - 1), TABLE_HEAD))
        for r in range(head):
            data[r] = [Paragraph("<b>%s</b>" % inline(c), st["cell"]) for c in rows[r]]
    t = Table(data, colWidths=col_w, repeatRows=head, style=TableStyle(style), spaceBefore=2, spaceAfter=9)
    return t, len(rows)


def note(lines, st):
    text = " ".join(l.lstrip(">").strip() for l in lines)
    t = Table([[Paragraph(inline(text), st["note"])]], colWidths=[TEXT_W],
              style=TableStyle([("BACKGROUND", (0, 0), (-1, -1), NOTE_FILL),
                                ("LINEBEFORE", (0, 0), (0, -1), 2.5, NOTE_EDGE),
                                ("LEFTPADDING", (0, 0), (-1, -1), 9), ("RIGHTPADDING", (0, 0), (-1, -1), 9),
                                ("TOPPADDING", (0, 0), (-1, -1), 6), ("BOTTOMPADDING", (0, 0), (-1, -1), 7)]),
              spaceBefore=3, spaceAfter=9)
    return t


def figure(lines, number, src, base, st):
    words = lines[0].split()
    if words[1:2] != ["figure"] or len(words) != 3:
        sys.exit("expected '::: figure FILE': " + lines[0])
    crop, marks, belows, caption = None, [], [], ""
    for line in lines[1:]:
        key, _, rest = line.strip().partition(" ")
        if key == "crop":
            crop = [float(v) for v in rest.split()]
        elif key == "mark":
            n, x, y = rest.split()
            marks.append((int(n), float(x), float(y)))
        elif key == "below":
            n, x = rest.split()
            belows.append((int(n), float(x)))
        elif key == "caption":
            caption = rest
        elif key:
            sys.exit("unknown figure line: " + line)
    window = [float(v) for v in src.var("window-size").split()]
    crop = crop or [0, 0, *window]
    picture = WindowFigure(base / words[2], window, crop, marks, belows, TEXT_W)
    return [picture, Paragraph("Figure %d. %s" % (number, inline(caption)), st["caption"])]


class Numbering:
    """Section and figure numbers, counted as the blocks come."""

    def __init__(self):
        self.section = self.subsection = self.figure = 0

    def heading(self, level):
        if level == 1:
            self.section, self.subsection = self.section + 1, 0
            return "%d" % self.section
        self.subsection += 1
        return "%d.%d" % (self.section, self.subsection)


def render(kind, lines, numbers, src, base, st, alone):
    """A block's flowables; `alone`: not kept on a page with its neighbours."""
    if kind == "heading":
        level = len(lines[0]) - len(lines[0].lstrip("#"))
        text = inline(lines[0].lstrip("#").strip())
        p = Paragraph("%s&nbsp;&nbsp;%s" % (numbers.heading(level), text), st["h1" if level == 1 else "h2"])
        p.toc_level = level - 1
        return [p]
    if kind == "paragraph":
        return [Paragraph(inline(" ".join(l.strip() for l in lines)), st["body"])]
    if kind == "list":
        # One list of one item each, so that a page may end between any two.
        numbered = lines[0][0].isdigit()
        return [ListFlowable([ListItem(Paragraph(inline(t), st["body"]))], bulletType="1" if numbered else "bullet",
                             start=n if numbered else "\u2022", bulletFormat="%s." if numbered else None,
                             leftIndent=14, bulletFontName="Sans", bulletFontSize=9)
                for n, t in enumerate(list_items(lines), 1)]
    if kind == "table":
        t, rows = table(lines, st)
        return [KeepTogether([t]) if alone and rows <= KEEP_ROWS else t]
    if kind == "note":
        return [note(lines, st)]
    numbers.figure += 1
    return figure(lines, numbers.figure, src, base, st)


def story(src, base, st):
    flow = [Paragraph(inline(src.var("title")), st["title"]),
            Paragraph(inline(src.var("subtitle")), st["subtitle"]),
            Paragraph(inline(src.var("version")), st["version"]),
            TableOfContents(levelStyles=[st["toc1"], st["toc2"]], dotsMinLevel=0), Spacer(1, 10)]
    numbers = Numbering()
    # Headings and figures stay on one page with what follows them: up to
    # two paragraphs, or up to the first flowable of a block of another kind.
    group, body = [], 0
    for kind, lines in blocks(src.lines):
        starts = kind in ("heading", "directive")
        if starts and body:
            flow.append(KeepTogether(group))
            group, body = [], 0
        out = render(kind, lines, numbers, src, base, st, alone=not group and not starts)
        if starts:
            group += out
        elif group:
            group.append(out[0])
            body += 1
            if kind != "paragraph" or body == 2:
                flow.append(KeepTogether(group))
                flow += out[1:]
                group, body = [], 0
        else:
            flow += out
    if group:
        flow.append(KeepTogether(group))
    return flow


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: typeset.py SOURCE.md OUT.pdf")
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    rl_config.invariant = 1  # the same source gives the same bytes
    for name, file in FONTS.items():
        pdfmetrics.registerFont(TTFont(name, str(FONT_DIR / file)))
    pdfmetrics.registerFontFamily("Sans", normal="Sans", bold="Sans-Bold", italic="Sans-Oblique",
                                  boldItalic="Sans-BoldOblique")
    st = styles()
    src = Source(source.read_text(encoding="utf-8"))
    doc = Manual(str(out), "%s \u00b7 %s" % (src.var("title"), src.var("subtitle")))
    doc.multiBuild(story(src, source.parent, st))


if __name__ == "__main__":
    main()
