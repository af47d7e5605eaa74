"""Drawing helpers shared by the texture pieces: shapes, gradients, glossy
fills, baked labels and the small icon set. Everything is drawn with cairo
at design size (one pixel per design unit of the 1920 x 1080 layout)."""

import math
import random

import cairo
import numpy as np
from PIL import Image

SLAB = "Roboto Slab"
SANS = "DejaVu Sans"

# Button colours: (light, base, dark).
PALETTE = {
    "green": ((0x7A, 0xDC, 0x5E), (0x3F, 0xB1, 0x3A), (0x22, 0x73, 0x1F)),
    "red": ((0xFF, 0x7E, 0x6B), (0xDD, 0x3D, 0x30), (0x8E, 0x1E, 0x17)),
    "blue": ((0x6F, 0xC3, 0xFF), (0x24, 0x86, 0xD6), (0x12, 0x4F, 0x8C)),
    "brown": ((0xD8, 0x9A, 0x5A), (0xA0, 0x62, 0x2C), (0x5E, 0x36, 0x14)),
    "silver": ((0xF4, 0xF6, 0xF8), (0xB9, 0xC1, 0xCA), (0x6E, 0x77, 0x82)),
    "orange": ((0xFF, 0xD0, 0x5A), (0xF3, 0x91, 0x1B), (0xA2, 0x55, 0x05)),
    "purple": ((0xC4, 0x8C, 0xF5), (0x86, 0x4C, 0xC6), (0x4E, 0x25, 0x82)),
    "teal": ((0x63, 0xE6, 0xD2), (0x17, 0xA9, 0x98), (0x0B, 0x62, 0x59)),
    "fb": ((0x7D, 0x9A, 0xE0), (0x3B, 0x5B, 0xA5), (0x21, 0x35, 0x6B)),
    "gold": ((0xFF, 0xEB, 0x8A), (0xF2, 0xB8, 0x22), (0x9A, 0x66, 0x06)),
    "dark": ((0x5A, 0x66, 0x73), (0x2C, 0x34, 0x3D), (0x12, 0x16, 0x1B)),
}


def rgb(c, a=1.0):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def hexc(v, a=1.0):
    return ((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0, a)


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(3))


def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return surf, ctx


def to_image(surf):
    """cairo premultiplied BGRA -> PIL straight RGBA."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float32)
    a = bgra[:, :, 3:4]
    safe = np.where(a > 0, a, 1)
    rgb_ = np.where(a > 0, bgra[:, :, :3] * 255.0 / safe, 0)
    out = np.empty((h, w, 4), dtype=np.uint8)
    out[:, :, 0] = np.clip(rgb_[:, :, 2] + 0.5, 0, 255)
    out[:, :, 1] = np.clip(rgb_[:, :, 1] + 0.5, 0, 255)
    out[:, :, 2] = np.clip(rgb_[:, :, 0] + 0.5, 0, 255)
    out[:, :, 3] = bgra[:, :, 3].astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def from_image(img):
    """PIL RGBA -> cairo surface (premultiplied)."""
    arr = np.asarray(img.convert("RGBA")).astype(np.float32)
    h, w = arr.shape[:2]
    a = arr[:, :, 3:4] / 255.0
    pre = arr[:, :, :3] * a
    bgra = np.empty((h, w, 4), dtype=np.uint8)
    bgra[:, :, 0] = pre[:, :, 2]
    bgra[:, :, 1] = pre[:, :, 1]
    bgra[:, :, 2] = pre[:, :, 0]
    bgra[:, :, 3] = arr[:, :, 3]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    data = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)
    data[:, : w * 4] = bgra.reshape(h, w * 4)
    surf.mark_dirty()
    return surf


# ---------------------------------------------------------------- shapes


def rounded_rect(ctx, x, y, w, h, r):
    """r: one radius or (top-left, top-right, bottom-right, bottom-left)."""
    if not isinstance(r, (tuple, list)):
        r = (r, r, r, r)
    tl, tr, br, bl = [max(0.0, min(v, w / 2.0, h / 2.0)) for v in r]
    ctx.new_sub_path()
    ctx.arc(x + w - tr, y + tr, tr, -math.pi / 2, 0) if tr else ctx.move_to(x + w, y)
    ctx.arc(x + w - br, y + h - br, br, 0, math.pi / 2) if br else ctx.line_to(x + w, y + h)
    ctx.arc(x + bl, y + h - bl, bl, math.pi / 2, math.pi) if bl else ctx.line_to(x, y + h)
    ctx.arc(x + tl, y + tl, tl, math.pi, 1.5 * math.pi) if tl else ctx.line_to(x, y)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    ctx.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def rgrad(cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def shadow(surf, radius=6, offset=(0, 4), alpha=0.45):
    """A soft drop shadow of a surface's alpha, drawn under it."""
    img = to_image(surf)
    from PIL import ImageFilter

    a = img.split()[3]
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    blurred = a.filter(ImageFilter.GaussianBlur(radius))
    blurred = blurred.point(lambda v: int(v * alpha))
    sh.putalpha(blurred)
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    base.paste(sh, offset, sh)
    base = Image.alpha_composite(base, img)
    return from_image(base)


def noise_overlay(w, h, amount=10, seed=1, scale=1):
    rnd = np.random.default_rng(seed)
    n = rnd.normal(0, amount, (h // scale + 1, w // scale + 1))
    if scale > 1:
        n = np.kron(n, np.ones((scale, scale)))[:h, :w]
    return n[:h, :w]


def apply_noise(surf, amount=8, seed=1, scale=1):
    img = to_image(surf)
    arr = np.asarray(img).astype(np.float32)
    n = noise_overlay(img.width, img.height, amount, seed, scale)
    arr[:, :, :3] += n[:, :, None]
    arr = np.clip(arr, 0, 255).astype(np.uint8)
    return from_image(Image.fromarray(arr, "RGBA"))


# ---------------------------------------------------------------- fills


def glossy(ctx, x, y, w, h, r, color, lip=None, outline=True):
    """A bright rounded button body: darker lip below, lit gradient face,
    a soft sheen on the upper half and a dark rim."""
    light, base, dark = PALETTE[color] if isinstance(color, str) else color
    lip = max(3, int(h * 0.07)) if lip is None else lip
    # lip (the button's thickness)
    rounded_rect(ctx, x, y + lip, w, h - lip, r)
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    fh = h - lip
    # face
    rounded_rect(ctx, x, y, w, fh, r)
    ctx.set_source(vgrad(y, y + fh, [(0, rgb(light)), (0.55, rgb(base)), (1, rgb(mix(base, dark, 0.35)))]))
    ctx.fill_preserve()
    if outline:
        ctx.set_line_width(max(1.5, h * 0.025))
        ctx.set_source_rgba(*rgb(dark, 0.9))
        ctx.stroke()
    else:
        ctx.new_path()
    # sheen
    inset = max(3, h * 0.06)
    rr = r if not isinstance(r, (tuple, list)) else tuple(max(0, v - inset / 2) for v in r)
    if not isinstance(rr, tuple):
        rr = max(0, rr - inset / 2)
    rounded_rect(ctx, x + inset, y + inset * 0.7, w - 2 * inset, fh * 0.46, rr)
    ctx.set_source(vgrad(y, y + fh * 0.5, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.06))]))
    ctx.fill()


def panel(ctx, x, y, w, h, r, fill=(0x14, 0x1B, 0x24), alpha=0.82, border=(0xFF, 0xFF, 0xFF),
          border_alpha=0.22, border_w=2.0, top_sheen=True):
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(vgrad(y, y + h, [(0, rgb(mix(fill, (255, 255, 255), 0.08), alpha)), (1, rgb(fill, alpha))]))
    ctx.fill()
    if top_sheen:
        rounded_rect(ctx, x + border_w, y + border_w, w - 2 * border_w, min(h * 0.5, 80), r)
        ctx.set_source(vgrad(y, y + min(h * 0.5, 80), [(0, (1, 1, 1, 0.07)), (1, (1, 1, 1, 0))]))
        ctx.fill()
    if border_w > 0:
        rounded_rect(ctx, x + border_w / 2, y + border_w / 2, w - border_w, h - border_w, r)
        ctx.set_line_width(border_w)
        ctx.set_source_rgba(*rgb(border, border_alpha))
        ctx.stroke()


# ---------------------------------------------------------------- text


def set_font(ctx, family=SLAB, bold=True, size=40):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def fit_size(ctx, text, max_w, max_h, family=SLAB, bold=True, start=None):
    size = start or max_h
    while size > 6:
        set_font(ctx, family, bold, size)
        ext = ctx.text_extents(text)
        fe = ctx.font_extents()
        if ext.width <= max_w and fe[0] * 0.78 <= max_h:
            return size
        size -= 1
    return size


def label(ctx, text, cx, cy, max_w, max_h, fill=(1, 1, 1, 1), stroke=(0, 0, 0, 0.55),
          stroke_w=None, family=SLAB, bold=True, shadow_a=0.35, size=None, align="center", lines=None):
    """Baked caption centred on (cx, cy), shrunk to fit max_w x max_h.
    Multi-line when the text holds a newline."""
    rows = text.split("\n") if lines is None else lines
    per_h = max_h / len(rows)
    sz = size or min(fit_size(ctx, r, max_w, per_h * 0.95, family, bold) for r in rows)
    set_font(ctx, family, bold, sz)
    asc = ctx.font_extents()[0]
    cap = asc * 0.72  # cap height of the slab face, roughly
    total = per_h * (len(rows) - 1)
    for i, row in enumerate(rows):
        ext = ctx.text_extents(row)
        if align == "center":
            tx = cx - ext.x_advance / 2
        elif align == "left":
            tx = cx
        else:
            tx = cx - ext.x_advance
        ty = cy - total / 2 + i * per_h + cap / 2
        sw = stroke_w if stroke_w is not None else max(2.0, sz * 0.12)
        if shadow_a > 0:
            ctx.move_to(tx, ty + max(1.5, sz * 0.07))
            ctx.text_path(row)
            ctx.set_source_rgba(0, 0, 0, shadow_a)
            ctx.set_line_width(sw)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke_preserve()
            ctx.fill()
        if stroke and sw > 0:
            ctx.move_to(tx, ty)
            ctx.text_path(row)
            ctx.set_source_rgba(*stroke)
            ctx.set_line_width(sw)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke()
        ctx.move_to(tx, ty)
        ctx.text_path(row)
        if callable(fill):
            ctx.set_source(fill(ty - cap, ty))
        else:
            ctx.set_source_rgba(*fill)
        ctx.fill()
    return sz


# ---------------------------------------------------------------- icons
# Each icon is drawn centred on (cx, cy) inside a square of side s, in the
# current source colour unless it paints its own.


def icon(ctx, name, cx, cy, s, color=(1, 1, 1, 1)):
    fn = ICONS[name]
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s / 100.0, s / 100.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    fn(ctx, color)
    ctx.restore()


def _src(ctx, c):
    ctx.set_source_rgba(*c)


def _outline_fill(ctx, c, lw=7, dark=(0, 0, 0, 0.35)):
    ctx.set_source_rgba(*dark)
    ctx.set_line_width(lw)
    ctx.stroke_preserve()
    _src(ctx, c)
    ctx.fill()


def ic_arrow_left(ctx, c):
    ctx.move_to(-40, 0)
    ctx.line_to(-2, -34)
    ctx.line_to(-2, -14)
    ctx.line_to(38, -14)
    ctx.line_to(38, 14)
    ctx.line_to(-2, 14)
    ctx.line_to(-2, 34)
    ctx.close_path()
    _outline_fill(ctx, c)


def ic_undo(ctx, c):
    ctx.set_line_width(14)
    ctx.arc(4, 6, 30, math.pi * 1.05, math.pi * 2.4)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.set_line_width(20)
    ctx.stroke_preserve()
    _src(ctx, c)
    ctx.set_line_width(13)
    ctx.stroke()
    ctx.move_to(-44, 4)
    ctx.line_to(-26, -26)
    ctx.line_to(-6, 8)
    ctx.close_path()
    _outline_fill(ctx, c, 5)


def ic_plus(ctx, c):
    for a in (0, 1):
        if a == 0:
            rounded_rect(ctx, -36, -10, 72, 20, 8)
        else:
            rounded_rect(ctx, -10, -36, 20, 72, 8)
    _outline_fill(ctx, c, 5)


def ic_gear(ctx, c):
    teeth = 8
    ctx.new_path()
    for i in range(teeth * 2):
        a0 = i * math.pi / teeth
        r = 44 if i % 2 == 0 else 32
        ctx.arc(0, 0, r, a0 - math.pi / teeth / 2, a0 + math.pi / teeth / 2)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(0, 0, 14, 0, -2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _outline_fill(ctx, c, 5)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def ic_question(ctx, c):
    set_font(ctx, SLAB, True, 100)
    ext = ctx.text_extents("?")
    ctx.move_to(-ext.x_advance / 2, 36)
    ctx.text_path("?")
    _outline_fill(ctx, c, 6)


def ic_chat(ctx, c):
    rounded_rect(ctx, -44, -36, 88, 58, 20)
    ctx.move_to(-18, 18)
    ctx.line_to(-30, 42)
    ctx.line_to(4, 20)
    ctx.close_path()
    _outline_fill(ctx, c, 6)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    for x in (-22, 0, 22):
        ctx.arc(x, -7, 7, 0, 2 * math.pi)
        ctx.fill()


def ic_gift(ctx, c, box=(0xE8, 0x3B, 0x4F), ribbon=(0xFF, 0xD3, 0x3A)):
    rounded_rect(ctx, -40, -10, 80, 52, 6)
    ctx.set_source_rgba(*rgb(box))
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, -46, -26, 92, 20, 5)
    ctx.set_source_rgba(*rgb(mix(box, (255, 255, 255), 0.15)))
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.stroke()
    ctx.rectangle(-8, -26, 16, 68)
    ctx.set_source_rgba(*rgb(ribbon))
    ctx.fill()
    # bow
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(sgn * 14, -34)
        ctx.scale(1.0, 0.6)
        ctx.arc(0, 0, 16, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*rgb(ribbon))
        ctx.fill_preserve()
        ctx.set_source_rgba(0, 0, 0, 0.3)
        ctx.set_line_width(3)
        ctx.stroke()


def ic_zoom(ctx, c):
    ctx.arc(-8, -8, 28, 0, 2 * math.pi)
    ctx.set_line_width(20)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.stroke_preserve()
    ctx.set_line_width(12)
    _src(ctx, c)
    ctx.stroke()
    ctx.move_to(14, 14)
    ctx.line_to(38, 38)
    ctx.set_line_width(24)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.stroke_preserve()
    ctx.set_line_width(16)
    _src(ctx, c)
    ctx.stroke()
    rounded_rect(ctx, -22, -11, 28, 6, 3)
    rounded_rect(ctx, -11, -22, 6, 28, 3)
    ctx.fill()


def ic_send(ctx, c):
    ctx.move_to(-42, -4)
    ctx.line_to(42, -36)
    ctx.line_to(16, 40)
    ctx.line_to(2, 10)
    ctx.close_path()
    _outline_fill(ctx, c, 6)
    ctx.move_to(2, 10)
    ctx.line_to(42, -36)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.set_line_width(5)
    ctx.stroke()


def ic_wave(ctx, c):
    # an open hand
    ctx.save()
    ctx.rotate(-0.25)
    rounded_rect(ctx, -26, -4, 52, 44, 18)
    for i, (fx, fl) in enumerate(((-24, 30), (-10, 40), (4, 42), (18, 36))):
        rounded_rect(ctx, fx, -4 - fl, 13, fl + 10, 6.5)
    ctx.save()
    ctx.translate(-30, 10)
    ctx.rotate(-0.9)
    rounded_rect(ctx, -6, -22, 13, 30, 6.5)
    ctx.restore()
    ctx.set_source_rgba(*rgb((0xFF, 0xC8, 0x3D)))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.55, 0.3, 0.0, 0.9)
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.restore()


def ic_clover(ctx, c):
    green = (0x3F, 0xC1, 0x4A)
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        ctx.save()
        ctx.rotate(a)
        ctx.move_to(0, 0)
        ctx.curve_to(10, -8, 34, -4, 34, -18)
        ctx.curve_to(34, -36, 14, -38, 8, -24)
        ctx.curve_to(2, -38, -16, -36, -16, -20)
        ctx.curve_to(-16, -6, -6, -4, 0, 0)
        ctx.restore()
    ctx.set_source_rgba(*rgb(green))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.05, 0.3, 0.08, 0.9)
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.move_to(2, 4)
    ctx.curve_to(8, 20, 6, 34, 16, 44)
    ctx.set_line_width(6)
    ctx.set_source_rgba(0.1, 0.45, 0.12, 1)
    ctx.stroke()


def ic_star(ctx, c, col=(0xFF, 0xD2, 0x2E)):
    star_path(ctx, 0, 2, 44, 19)
    ctx.set_source(rgrad(-8, -10, 2, 50, [(0, rgb(mix(col, (255, 255, 255), 0.5))), (1, rgb(col))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(mix(col, (0, 0, 0), 0.5)))
    ctx.set_line_width(4)
    ctx.stroke()


def ic_heart(ctx, c, col=(0xFF, 0x4D, 0x6A)):
    ctx.move_to(0, 40)
    ctx.curve_to(-60, 0, -40, -48, 0, -20)
    ctx.curve_to(40, -48, 60, 0, 0, 40)
    ctx.close_path()
    ctx.set_source(rgrad(-12, -18, 2, 60, [(0, rgb(mix(col, (255, 255, 255), 0.45))), (1, rgb(col))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(mix(col, (0, 0, 0), 0.5)))
    ctx.set_line_width(4)
    ctx.stroke()


def ic_bolt(ctx, c, col=(0xFF, 0xD5, 0x2A)):
    ctx.move_to(10, -46)
    ctx.line_to(-30, 6)
    ctx.line_to(-4, 6)
    ctx.line_to(-14, 46)
    ctx.line_to(30, -8)
    ctx.line_to(4, -8)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(col))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(mix(col, (0, 0, 0), 0.55)))
    ctx.set_line_width(4.5)
    ctx.stroke()


def ic_play(ctx, c):
    ctx.move_to(-22, -34)
    ctx.line_to(36, 0)
    ctx.line_to(-22, 34)
    ctx.close_path()
    _outline_fill(ctx, c, 6)


def ic_people(ctx, c):
    for dx, s, a in ((-20, 0.8, 0.75), (20, 0.8, 0.75), (0, 1.0, 1.0)):
        ctx.save()
        ctx.translate(dx, 4 if s < 1 else 0)
        ctx.scale(s, s)
        ctx.arc(0, -20, 16, 0, 2 * math.pi)
        ctx.new_sub_path()
        rounded_rect(ctx, -26, 2, 52, 36, (22, 22, 6, 6))
        ctx.restore()
        _outline_fill(ctx, (c[0], c[1], c[2], a), 5)


def ic_book(ctx, c):
    rounded_rect(ctx, -40, -32, 38, 64, 5)
    rounded_rect(ctx, 2, -32, 38, 64, 5)
    _outline_fill(ctx, c, 5)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.set_line_width(4)
    for y in (-18, -6, 6, 18):
        ctx.move_to(-32, y)
        ctx.line_to(-10, y)
        ctx.move_to(10, y)
        ctx.line_to(32, y)
    ctx.stroke()


def ic_trophy(ctx, c, col=(0xFF, 0xC9, 0x2A)):
    dark = mix(col, (0, 0, 0), 0.5)
    ctx.set_line_width(8)
    ctx.set_source_rgba(*rgb(dark))
    ctx.arc(-30, -20, 14, math.pi / 2, math.pi * 1.5)
    ctx.stroke()
    ctx.arc_negative(30, -20, 14, math.pi / 2, -math.pi / 2)
    ctx.stroke()
    ctx.move_to(-32, -40)
    ctx.line_to(32, -40)
    ctx.curve_to(32, 0, 16, 12, 0, 12)
    ctx.curve_to(-16, 12, -32, 0, -32, -40)
    ctx.close_path()
    ctx.set_source(cairo.LinearGradient(-32, 0, 32, 0))
    g = cairo.LinearGradient(-32, 0, 32, 0)
    g.add_color_stop_rgba(0, *rgb(mix(col, (255, 255, 255), 0.1)))
    g.add_color_stop_rgba(0.35, *rgb(mix(col, (255, 255, 255), 0.6)))
    g.add_color_stop_rgba(1, *rgb(mix(col, (0, 0, 0), 0.15)))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(dark))
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.rectangle(-7, 12, 14, 14)
    rounded_rect(ctx, -22, 26, 44, 14, 3)
    ctx.set_source_rgba(*rgb(col))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(dark))
    ctx.stroke()


def ic_table(ctx, c):
    ctx.save()
    ctx.scale(1, 0.55)
    ctx.arc(0, 0, 44, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb((0x2E, 0x9E, 0x5B)))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0x7A, 0x48, 0x1E)))
    ctx.set_line_width(7)
    ctx.stroke()
    # four seats
    for x, y in ((-44, -26), (44, -26), (-44, 26), (44, 26)):
        ctx.arc(x * 0.9, y * 1.1, 9, 0, 2 * math.pi)
        ctx.set_source_rgba(*c)
        ctx.fill_preserve()
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.set_line_width(3)
        ctx.stroke()
    # tiles on it
    for i in range(3):
        rounded_rect(ctx, -18 + i * 13, -10, 11, 16, 2)
        ctx.set_source_rgba(*rgb((0xF8, 0xF1, 0xDE)))
        ctx.fill()


def ic_list(ctx, c):
    for i, y in enumerate((-28, 0, 28)):
        rounded_rect(ctx, -42, y - 10, 20, 20, 5)
        rounded_rect(ctx, -14, y - 8, 56, 16, 6)
    _outline_fill(ctx, c, 5)


def ic_fb(ctx, c):
    ctx.arc(0, 0, 44, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    set_font(ctx, SANS, True, 84)
    ext = ctx.text_extents("f")
    ctx.move_to(-ext.x_advance / 2 + 4, 32)
    ctx.text_path("f")
    ctx.set_source_rgba(*rgb(PALETTE["fb"][1]))
    ctx.fill()


def ic_user(ctx, c):
    ctx.arc(0, -16, 20, 0, 2 * math.pi)
    ctx.new_sub_path()
    rounded_rect(ctx, -34, 10, 68, 34, (28, 28, 8, 8))
    _outline_fill(ctx, c, 5)


def ic_logout(ctx, c):
    rounded_rect(ctx, -40, -38, 40, 76, 6)
    ctx.set_line_width(10)
    ctx.set_source_rgba(*c)
    ctx.stroke()
    ctx.move_to(-12, 0)
    ctx.line_to(26, 0)
    ctx.stroke()
    ctx.move_to(14, -18)
    ctx.line_to(36, 0)
    ctx.line_to(14, 18)
    ctx.stroke()


def ic_login(ctx, c):
    rounded_rect(ctx, 0, -38, 40, 76, 6)
    ctx.set_line_width(10)
    ctx.set_source_rgba(*c)
    ctx.stroke()
    ctx.move_to(-40, 0)
    ctx.line_to(10, 0)
    ctx.stroke()
    ctx.move_to(-6, -18)
    ctx.line_to(14, 0)
    ctx.line_to(-6, 18)
    ctx.stroke()


def ic_close(ctx, c):
    for a in (math.pi / 4, -math.pi / 4):
        ctx.save()
        ctx.rotate(a)
        rounded_rect(ctx, -40, -9, 80, 18, 8)
        ctx.restore()
    _outline_fill(ctx, c, 5)


def ic_hourglass(ctx, c):
    ctx.move_to(-28, -40)
    ctx.line_to(28, -40)
    ctx.curve_to(28, -12, 6, -6, 6, 0)
    ctx.curve_to(6, 6, 28, 12, 28, 40)
    ctx.line_to(-28, 40)
    ctx.curve_to(-28, 12, -6, 6, -6, 0)
    ctx.curve_to(-6, -6, -28, -12, -28, -40)
    ctx.close_path()
    ctx.set_source_rgba(0.85, 0.95, 1.0, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.2, 0.3, 0.4, 1)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.move_to(-16, 36)
    ctx.line_to(16, 36)
    ctx.line_to(0, 18)
    ctx.close_path()
    ctx.move_to(-14, -26)
    ctx.line_to(14, -26)
    ctx.line_to(0, -8)
    ctx.close_path()
    ctx.set_source_rgba(*rgb((0xF2, 0xB8, 0x22)))
    ctx.fill()
    for y in (-44, 40):
        rounded_rect(ctx, -34, y, 68, 8, 3)
    ctx.set_source_rgba(*rgb((0x8A, 0x55, 0x22)))
    ctx.fill()


def ic_coin(ctx, c):
    draw_coin(ctx, 0, 0, 44)


ICONS = {
    "arrow_left": ic_arrow_left, "undo": ic_undo, "plus": ic_plus, "gear": ic_gear,
    "question": ic_question, "chat": ic_chat, "gift": ic_gift, "zoom": ic_zoom, "send": ic_send,
    "wave": ic_wave, "clover": ic_clover, "star": ic_star, "heart": ic_heart, "bolt": ic_bolt,
    "play": ic_play, "people": ic_people, "book": ic_book, "trophy": ic_trophy, "table": ic_table,
    "list": ic_list, "fb": ic_fb, "user": ic_user, "logout": ic_logout, "login": ic_login,
    "close": ic_close, "hourglass": ic_hourglass, "coin": ic_coin,
}


# ---------------------------------------------------------------- objects


def draw_coin(ctx, cx, cy, r, col=(0xF6, 0xC3, 0x2C)):
    dark = mix(col, (0, 0, 0), 0.45)
    ctx.arc(cx, cy + r * 0.08, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(rgrad(cx - r * 0.35, cy - r * 0.4, r * 0.1, r * 1.2,
                         [(0, rgb(mix(col, (255, 255, 255), 0.65))), (0.6, rgb(col)), (1, rgb(mix(col, dark, 0.5)))]))
    ctx.fill()
    ctx.arc(cx, cy, r * 0.74, 0, 2 * math.pi)
    ctx.set_line_width(max(1.0, r * 0.09))
    ctx.set_source_rgba(*rgb(dark, 0.7))
    ctx.stroke()
    star_path(ctx, cx, cy, r * 0.45, r * 0.2)
    ctx.set_source_rgba(*rgb(mix(col, (255, 255, 255), 0.35)))
    ctx.fill_preserve()
    ctx.set_line_width(max(1.0, r * 0.05))
    ctx.set_source_rgba(*rgb(dark, 0.8))
    ctx.stroke()


def draw_chip_stack(ctx, cx, base_y, r, n, col):
    """A stack of n poker-style chips seen from slightly above."""
    light = mix(col, (255, 255, 255), 0.4)
    dark = mix(col, (0, 0, 0), 0.45)
    h = r * 0.26
    for i in range(n):
        y = base_y - i * h
        ctx.save()
        ctx.translate(cx, y)
        ctx.scale(1, 0.42)
        ctx.arc(0, 0, r, 0, math.pi)
        ctx.restore()
        ctx.save()
        ctx.translate(cx, y - h)
        ctx.scale(1, 0.42)
        ctx.arc_negative(0, 0, r, math.pi, 0)
        ctx.restore()
        ctx.close_path()
        ctx.set_source_rgba(*rgb(dark))
        ctx.fill()
        # edge stripes
        for k in range(6):
            a = math.pi * (k + 0.5) / 6
            x = cx + r * math.cos(a)
            ctx.rectangle(x - r * 0.06, y - h + r * 0.42 * math.sin(a) - 1, r * 0.12, h)
        ctx.set_source_rgba(1, 1, 1, 0.75)
        ctx.fill()
    top = base_y - n * h
    ctx.save()
    ctx.translate(cx, top)
    ctx.scale(1, 0.42)
    ctx.arc(0, 0, r, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb(col))
    ctx.fill()
    ctx.save()
    ctx.translate(cx, top)
    ctx.scale(1, 0.42)
    ctx.arc(0, 0, r * 0.7, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb(light))
    ctx.set_line_width(r * 0.08)
    ctx.stroke()


def draw_tile(ctx, x, y, w, h, face=(0xFA, 0xF3, 0xE0), value=None, color=None):
    """A cream Okey tile with its thickness at the bottom."""
    r = w * 0.12
    lip = h * 0.07
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source_rgba(*rgb((0xB8, 0xA2, 0x7A)))
    ctx.fill()
    rounded_rect(ctx, x, y, w, h - lip, r)
    ctx.set_source(vgrad(y, y + h - lip, [(0, rgb(mix(face, (255, 255, 255), 0.5))), (1, rgb(mix(face, (0xC9, 0xB8, 0x92), 0.35)))]))
    ctx.fill()
    rounded_rect(ctx, x + w * 0.06, y + w * 0.06, w * 0.88, h - lip - w * 0.12, r * 0.7)
    ctx.set_source(vgrad(y, y + h, [(0, rgb(face)), (1, rgb(mix(face, (0xE6, 0xD8, 0xB5), 0.6)))]))
    ctx.fill()
    if value is not None:
        label(ctx, str(value), x + w / 2, y + h * 0.32, w * 0.7, h * 0.36, fill=rgb(color), stroke=None, shadow_a=0)
        ctx.arc(x + w / 2, y + h * 0.66, w * 0.11, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(color))
        ctx.fill()
