#!/usr/bin/python3
"""Bitmap fonts of the game, rasterised with FreeType into one glyph page
each (PNG) with an AngelCode-style XML descriptor (.fnt).

Glyphs are white so that text colour is a tint. The "outlined" style adds a
dark rim and a soft drop shadow for labels over busy backgrounds; the
"plain" style is coverage only (tile numbers, text on light fields).

usage: build_fonts.py [--sheets DIR]"""

import argparse
import os
import sys
import xml.sax.saxutils as sx

import freetype
import numpy as np
from PIL import Image, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from build_textures import MaxRects  # noqa: E402

SLAB_BOLD = "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf"
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# ASCII, every Turkish letter, the Latin-1 letters and signs players type,
# and the typographic marks of the game's texts.
CHARS = (
    [chr(c) for c in range(0x20, 0x7F)]
    + list("ÇçĞğİıÖöŞşÜü")
    + list("ÂâÎîÛûÄäËëÏïÉéÈèÊêÀàÁáÍíÓóÒòÔôÚúÙùÑñßØøÅåÆæŒœ")
    + list("¡¿«»°±·×÷©®€£¥¢§¶µ¹²³½¼¾")
    + list("\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2026\u2022\u2122\u20BA\u00A0")
)

FONTS = [
    # name, file, size, bold flag, style
    ("ChunkFive1", SLAB_BOLD, 56, True, "outlined"),
    ("ChunkFive2", SLAB_BOLD, 56, True, "plain"),
    ("SansSerif0", SANS, 36, False, "plain"),
    ("SansSerif0Bold", SANS_BOLD, 36, True, "plain", "SansSerif0"),
]


def glyph_image(face, ch, style, size):
    face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_NORMAL)
    g = face.glyph
    bm = g.bitmap
    w, h = bm.width, bm.rows
    adv = g.advance.x / 64.0
    if w == 0 or h == 0:
        return None, 0, 0, adv
    cov = np.array(bm.buffer, dtype=np.uint8).reshape(h, bm.pitch)[:, :w]
    if style == "plain":
        pad = 1
        a = np.zeros((h + 2 * pad, w + 2 * pad), dtype=np.uint8)
        a[pad:pad + h, pad:pad + w] = cov
        rgba = np.zeros(a.shape + (4,), dtype=np.uint8)
        rgba[:, :, :3] = 255
        rgba[:, :, 3] = a
        return Image.fromarray(rgba, "RGBA"), g.bitmap_left - pad, g.bitmap_top + pad, adv
    # outlined: rim of ~size/18 px and a shadow 1/20 size down
    rim = max(2, round(size / 18))
    drop = max(1, round(size / 20))
    pad = rim + drop + 2
    H, W = h + 2 * pad, w + 2 * pad
    fill = Image.new("L", (W, H), 0)
    fill.paste(Image.fromarray(cov, "L"), (pad, pad))
    outline = fill.filter(ImageFilter.MaxFilter(2 * rim + 1)).filter(ImageFilter.GaussianBlur(0.6))
    shadow = Image.new("L", (W, H), 0)
    shadow.paste(outline, (0, drop))
    shadow = shadow.filter(ImageFilter.GaussianBlur(1.2))
    f = np.asarray(fill).astype(np.float32) / 255
    o = np.asarray(outline).astype(np.float32) / 255
    s = np.asarray(shadow).astype(np.float32) / 255 * 0.6
    # back to front: shadow (black), rim (dark), fill (white)
    rim_col = 0.12
    a_os = o + s * (1 - o)
    c_os = np.where(a_os > 0, (o * rim_col + s * (1 - o) * 0.0) / np.maximum(a_os, 1e-6), 0)
    a = f + a_os * (1 - f)
    c = np.where(a > 0, (f * 1.0 + a_os * (1 - f) * c_os) / np.maximum(a, 1e-6), 0)
    rgba = np.zeros((H, W, 4), dtype=np.uint8)
    v = np.clip(c * 255 + 0.5, 0, 255).astype(np.uint8)
    rgba[:, :, 0] = v
    rgba[:, :, 1] = v
    rgba[:, :, 2] = v
    rgba[:, :, 3] = np.clip(a * 255 + 0.5, 0, 255).astype(np.uint8)
    return Image.fromarray(rgba, "RGBA"), g.bitmap_left - pad, g.bitmap_top + pad, adv


def build(name, path, size, bold, style, face_name, out_dir):
    face = freetype.Face(path)
    face.set_pixel_sizes(0, size)
    ascender = round(face.size.ascender / 64.0)
    line_h = round(face.size.height / 64.0)
    glyphs = {}
    missing = []
    for ch in CHARS:
        if face.get_char_index(ord(ch)) == 0 and ch not in (" ", "\u00A0"):
            missing.append(ch)
            continue
        glyphs[ord(ch)] = glyph_image(face, ch, style, size)
    # page: the smallest power-of-two square or half-square that holds every glyph
    imgs = {cid: g[0] for cid, g in glyphs.items() if g[0] is not None}
    order = sorted(imgs, key=lambda c: (-imgs[c].size[1], -imgs[c].size[0], c))
    side = 128
    while True:
        for pw, ph in ((side, side // 2), (side, side)):
            mr = MaxRects(pw, ph)
            places = {}
            for cid in order:
                pos = mr.insert(imgs[cid].size[0] + 2, imgs[cid].size[1] + 2)
                if pos is None:
                    break
                places[cid] = (pos[0] + 1, pos[1] + 1)
            else:
                break
        else:
            side *= 2
            continue
        break
    page = Image.new("RGBA", (pw, ph), (255, 255, 255, 0))
    for cid, (x, y) in places.items():
        page.paste(imgs[cid], (x, y))
    page_file = name + ".png"
    page.save(os.path.join(out_dir, page_file), optimize=True)

    kern = []
    if face.has_kerning:
        ids = sorted(glyphs)
        for a in ids:
            for b in ids:
                k = face.get_kerning(chr(a), chr(b)).x / 64.0
                if abs(k) >= 1:
                    kern.append((a, b, round(k)))
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<font>",
             f'  <info face={sx.quoteattr(face_name)} size="{size}" bold="{1 if bold else 0}" italic="0" charset="" unicode="1"'
             f' stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="1,1"/>',
             f'  <common lineHeight="{line_h}" base="{ascender}" scaleW="{pw}" scaleH="{ph}" pages="1" packed="0"/>',
             f'  <pages><page id="0" file="{page_file}"/></pages>',
             f'  <chars count="{len(glyphs)}">']
    for cid in sorted(glyphs):
        img, left, top, adv = glyphs[cid]
        if img is None:
            lines.append(f'    <char id="{cid}" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0"'
                         f' xadvance="{round(adv)}" page="0" chnl="15"/>')
            continue
        x, y = places[cid]
        w, h = img.size
        lines.append(f'    <char id="{cid}" x="{x}" y="{y}" width="{w}" height="{h}" xoffset="{left}"'
                     f' yoffset="{ascender - top}" xadvance="{round(adv)}" page="0" chnl="15"/>')
    lines.append("  </chars>")
    lines.append(f'  <kernings count="{len(kern)}">')
    for a, b, k in kern:
        lines.append(f'    <kerning first="{a}" second="{b}" amount="{k}"/>')
    lines.append("  </kernings>")
    lines.append("</font>")
    with open(os.path.join(out_dir, name + ".fnt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{name}: {len(glyphs)} glyphs on {pw} x {ph}, {len(kern)} kernings"
          + (f", missing {''.join(missing)!r}" if missing else ""))
    return page


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheets")
    args = ap.parse_args()
    out = os.path.join(ROOT, "embedded", "fonts")
    os.makedirs(out, exist_ok=True)
    for spec in FONTS:
        name, path, size, bold, style = spec[:5]
        face_name = spec[5] if len(spec) > 5 else name
        page = build(name, path, size, bold, style, face_name, out)
        if args.sheets:
            bg = Image.new("RGBA", page.size, (46, 94, 62, 255))
            bg.alpha_composite(page)
            bg.convert("RGB").save(os.path.join(args.sheets, f"font_{name}.png"))


if __name__ == "__main__":
    main()
