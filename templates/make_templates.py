#!/usr/bin/env python3
"""Writes the sample envelope templates of this folder.

    python3 templates/make_templates.py [FOLDER]

PostScript and PCL 5 templates for a US #10 envelope (9.5 x 4.125 in) and
an ISO DL envelope (220 x 110 mm), each with six address markers "aaa"
where the recipient's address belongs. Text is in code page 850.
"""
import os
import sys

PT_PER_MM = 72 / 25.4

# Glyph names of the standard Latin fonts for the characters of code page 850.
LATIN1 = (
    "space exclamdown cent sterling currency yen brokenbar section dieresis copyright ordfeminine "
    "guillemotleft logicalnot hyphen registered macron degree plusminus twosuperior threesuperior acute mu "
    "paragraph periodcentered cedilla onesuperior ordmasculine guillemotright onequarter onehalf "
    "threequarters questiondown Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute "
    "Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde "
    "Odieresis multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute "
    "acircumflex atilde adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute "
    "icircumflex idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide oslash ugrave "
    "uacute ucircumflex udieresis yacute thorn ydieresis"
).split()
ASCII = (
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk "
    "plus comma hyphen period slash zero one two three four five six seven eight nine colon semicolon "
    "less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft "
    "backslash bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x "
    "y z braceleft bar braceright asciitilde"
).split()
OTHER = {0x0131: "dotlessi", 0x0192: "florin", 0x2017: "underscore"}


def glyph_name(code):
    if 0x20 <= code <= 0x7E:
        return ASCII[code - 0x20]
    if code < 0x80:
        return ".notdef"
    u = ord(bytes([code]).decode("cp850"))
    if 0xA0 <= u <= 0xFF:
        return LATIN1[u - 0xA0]
    return OTHER.get(u, ".notdef")  # box drawing and shades: no glyph


def encoding_vector():
    names = ["/" + glyph_name(c) for c in range(256)]
    rows = [" ".join(names[i:i + 8]) for i in range(0, 256, 8)]
    return "/QPEncoding850 [\n" + "\n".join(rows) + "\n] def\n"


def postscript(title, media, width, height, x, top, size, leading):
    """An envelope fed short edge first: the page is width x height points
    (portrait, as printers feed envelopes), the address is printed along the
    long edge, read with the envelope turned 90 degrees."""
    lines = "".join(
        "%.1f %.1f moveto (aaa) show\n" % (x, top - i * leading) for i in range(6))
    return (
        "%%!PS-Adobe-3.0\n"
        "%%%%Title: QUILPOST %s\n"
        "%%%%Creator: QUILPOST sample templates\n"
        "%%%%BoundingBox: 0 0 %d %d\n"
        "%%%%DocumentMedia: %s %d %d 0 () ()\n"
        "%%%%Orientation: Landscape\n"
        "%%%%Pages: 1\n"
        "%%%%EndComments\n"
        "%%%%BeginProlog\n"
        "%% Code page 850 byte values to glyph names.\n"
        "%s"
        "/Helvetica findfont dup length dict begin\n"
        "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
        "  /Encoding QPEncoding850 def\n"
        "  currentdict\n"
        "end /Helvetica-850 exch definefont pop\n"
        "%%%%EndProlog\n"
        "%%%%BeginSetup\n"
        "{ << /PageSize [%d %d] /ImagingBBox null >> setpagedevice } stopped pop\n"
        "%%%%EndSetup\n"
        "%%%%Page: 1 1\n"
        "gsave\n"
        "%d 0 translate 90 rotate\n"
        "/Helvetica-850 %d selectfont\n"
        "%s"
        "grestore\n"
        "showpage\n"
        "%%%%EOF\n"
    ) % (title, width, height, media, width, height, encoding_vector(), width, height, width, size, lines)


def pcl5(page_size, x_decipoints, top_decipoints, leading_decipoints, points):
    """Landscape on an envelope page size, Univers in symbol set PC-850 (12U),
    each line placed in decipoints from the top left of the landscape page."""
    esc = "\x1b"
    head = (esc + "E"                         # reset
            + esc + "&l%dA" % page_size       # envelope size
            + esc + "&l1O"                    # landscape
            + esc + "&l0E"                    # no top margin: positions count from the top
            + esc + "(12U"                    # PC-850
            + esc + "(s1p%dv0s0b4148T" % points)  # proportional, upright, medium, Univers
    lines = "".join(esc + "&a%dh%dV" % (x_decipoints, top_decipoints + i * leading_decipoints) + "aaa\r\n"
                    for i in range(6))
    return head + "\r\n" + lines + "\x0c" + esc + "E"


def decipoints(mm):
    return int(round(mm / 25.4 * 720))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    # US #10: 684 x 297 pt read as landscape; the address starts 4 in from
    # the left edge, its first line 2.2 in above the bottom edge.
    us10_ps = postscript("US #10 envelope", "Env10", 297, 684, 288, 158.4, 11, 13.5)
    # DL: 623.6 x 311.8 pt; the address starts 105 mm from the left, its
    # first line 62 mm above the bottom edge.
    dl_ps = postscript("DL envelope", "EnvDL", 312, 624, 105 * PT_PER_MM, 62 * PT_PER_MM, 11, 13.5)
    us10_pcl = pcl5(81, 2880, 1386, 194, 11)  # 4 in; 4.125 - 2.2 in from the top
    dl_pcl = pcl5(90, decipoints(105), decipoints(110 - 62), 194, 11)
    for name, text in (("us10-postscript.BIN", us10_ps), ("dl-postscript.BIN", dl_ps),
                       ("us10-pcl5.BIN", us10_pcl), ("dl-pcl5.BIN", dl_pcl)):
        data = text.encode("latin-1")
        assert data.count(b"aaa") == 6, name
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
