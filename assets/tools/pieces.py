"""The texture kinds of the catalog (assets/src/textures.json). Each kind
draws one picture of the given size from the catalog's arguments and
returns a cairo surface."""

import math

import cairo
import numpy as np
from PIL import Image, ImageFilter

from artlib import (PALETTE, SLAB, apply_noise, fit_size, draw_chip_stack, draw_coin, draw_tile, from_image, glossy, hexc,
                    icon, label, mix, new_surface, panel, rgb, rgrad, rounded_rect, shadow, star_path, to_image,
                    vgrad)

KINDS = {}


def kind(fn):
    KINDS[fn.__name__] = fn
    return fn


def pal(name):
    return PALETTE[name]


# ---------------------------------------------------------------- buttons


@kind
def blank_button(w, h, color="green", **_):
    surf, ctx = new_surface(w, h)
    glossy(ctx, 3, 2, w - 6, h - 8, (h - 8) * 0.32, color)
    return shadow(surf, 3, (0, 3), 0.4)


@kind
def label_button(w, h, color="green", label_text="", icon_name=None, edge=None, layout="row", font_size=None, **_):
    """A bright button with its caption baked in. edge: the screen edge the
    button sits flush against (its corners there stay square)."""
    surf, ctx = new_surface(w, h)
    pad = 3
    r = (h - 8) * 0.34
    radii = r
    x0, bw = pad, w - 2 * pad
    if edge == "left":
        radii = (0, r, r, 0)
        x0, bw = 0, w - pad
    elif edge == "right":
        radii = (r, 0, 0, r)
        x0, bw = pad, w - pad
    bh = h - 8
    glossy(ctx, x0, 2, bw, bh, radii, color)
    face_h = bh - max(3, int(bh * 0.07))
    if layout == "column" and icon_name:
        icon(ctx, icon_name, x0 + bw / 2, 2 + face_h * 0.36, face_h * 0.46)
        label(ctx, label_text, x0 + bw / 2, 2 + face_h * 0.78, bw * 0.86, face_h * 0.3,
              stroke=rgb(pal(color)[2], 0.9) if isinstance(color, str) else None)
    elif icon_name:
        isz = face_h * 0.62
        ix = x0 + (bw * 0.08 if edge != "left" else bw * 0.06) + isz / 2 + (8 if edge == "left" else 0)
        icon(ctx, icon_name, ix, 2 + face_h / 2, isz)
        tx0 = ix + isz / 2 + bw * 0.03
        tx1 = x0 + bw - bw * 0.06
        fit = fit_size(ctx, label_text, tx1 - tx0, face_h * 0.5)
        label(ctx, label_text, (tx0 + tx1) / 2, 2 + face_h / 2, tx1 - tx0, face_h * 0.5,
              stroke=rgb(pal(color)[2], 0.9), size=min(fit, font_size or fit))
    else:
        label(ctx, label_text, x0 + bw / 2, 2 + face_h / 2, bw * 0.84, face_h * 0.5,
              stroke=rgb(pal(color)[2], 0.9))
    return shadow(surf, 3, (0, 3), 0.4)


@kind
def tiles_button(w, h, color="blue", label_text="", tiles="run", edge=None, **_):
    """Table action button: a small picture of the tiles it acts on, then the caption."""
    surf, ctx = new_surface(w, h)
    r = (h - 8) * 0.34
    radii = (0, r, r, 0) if edge == "left" else (r, 0, 0, r) if edge == "right" else r
    bw = w - 3
    x0 = 0 if edge == "left" else 3
    bh = h - 8
    glossy(ctx, x0, 2, bw, bh, radii, color)
    face_h = bh - max(3, int(bh * 0.07))
    tw, th = face_h * 0.34, face_h * 0.5
    cols = [(0xC8, 0x37, 0x37)] * 3 if tiles == "run" else [(0x37, 0xAB, 0xC8), (0x37, 0xAB, 0xC8)]
    vals = [3, 4, 5] if tiles == "run" else [7, 7]
    n = len(vals)
    gx = x0 + (26 if edge == "left" else 16)
    for i, (v, c) in enumerate(zip(vals, cols)):
        draw_tile(ctx, gx + i * tw * 0.82, 2 + (face_h - th) / 2 + (i % 2) * 2, tw, th, value=v, color=c)
    tx0 = gx + (n - 1) * tw * 0.82 + tw + 8
    tx1 = x0 + bw - (20 if edge == "right" else 12)
    label(ctx, label_text, (tx0 + tx1) / 2, 2 + face_h / 2, tx1 - tx0, face_h * 0.62,
          stroke=rgb(pal(color)[2], 0.9), lines=label_text.split("\n"))
    return shadow(surf, 3, (0, 3), 0.4)


@kind
def round_button(w, h, color="blue", icon_name="question", **_):
    surf, ctx = new_surface(w, h)
    s = min(w, h)
    r = s / 2 - 4
    cx, cy = w / 2, h / 2 - 1
    light, base, dark = pal(color)
    ctx.arc(cx, cy + s * 0.04, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(cy - r, cy + r, [(0, rgb(light)), (0.6, rgb(base)), (1, rgb(mix(base, dark, 0.4)))]))
    ctx.fill_preserve()
    ctx.set_line_width(max(1.5, s * 0.025))
    ctx.set_source_rgba(*rgb(dark, 0.9))
    ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy - r * 0.42)
    ctx.scale(1, 0.55)
    ctx.arc(0, 0, r * 0.72, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(vgrad(cy - r, cy, [(0, (1, 1, 1, 0.5)), (1, (1, 1, 1, 0.04))]))
    ctx.fill()
    icon(ctx, icon_name, cx, cy, s * 0.5)
    return shadow(surf, max(2, s * 0.03), (0, max(2, int(s * 0.03))), 0.4)


@kind
def quick_message(w, h, icon_name="wave", color=(0xF4, 0xF1, 0xE8), label_text="", **_):
    """A chat phrase button: a light pill with a picture at its left and the
    phrase it sends baked in beside it (one texture per language)."""
    surf, ctx = new_surface(w, h)
    c = tuple(color) if isinstance(color, list) else color
    light = mix(c, (255, 255, 255), 0.6)
    dark = mix(c, (0x40, 0x38, 0x30), 0.55)
    glossy(ctx, 3, 2, w - 6, h - 8, (h - 8) / 2, (light, c, dark))
    bh = h - 8
    ix = 3 + bh / 2 + 2
    ctx.arc(ix, 2 + bh * 0.46, bh * 0.38, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()
    icon(ctx, icon_name, ix, 2 + bh * 0.46, bh * 0.56)
    if label_text:
        # dark letters on the light pill, between the picture and the round end
        tx0 = ix + bh * 0.46
        tx1 = w - 3 - bh * 0.32
        label(ctx, label_text, (tx0 + tx1) / 2, 2 + bh * 0.46, tx1 - tx0, bh * 0.5,
              fill=rgb(mix(c, (0x2A, 0x22, 0x1A), 0.85)), stroke=None, shadow_a=0)
    return shadow(surf, 3, (0, 3), 0.35)


@kind
def carousel(w, h, color="orange", label_text="", icon_name="play", **_):
    """A large lobby button: a round medallion with its picture and a
    ribbon with the caption."""
    surf, ctx = new_surface(w, h)
    light, base, dark = pal(color)
    cx, cy = w / 2, h * 0.43
    r = w * 0.4
    # glow ring
    ctx.arc(cx, cy, r + 10, 0, 2 * math.pi)
    ctx.set_source(rgrad(cx, cy, r * 0.9, r + 12, [(0, rgb(light, 0.7)), (1, rgb(light, 0))]))
    ctx.fill()
    # golden rim
    ctx.arc(cx, cy + 6, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb((0x6A, 0x44, 0x08)))
    ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(cy - r, cy + r, [(0, rgb((0xFF, 0xF0, 0xA8))), (0.5, rgb((0xF0, 0xB4, 0x2A))),
                                          (1, rgb((0x9C, 0x62, 0x0C)))]))
    ctx.fill()
    # face
    ri = r * 0.86
    ctx.arc(cx, cy, ri, 0, 2 * math.pi)
    ctx.set_source(rgrad(cx, cy - ri * 0.4, ri * 0.1, ri * 1.1, [(0, rgb(light)), (0.55, rgb(base)), (1, rgb(dark))]))
    ctx.fill()
    # rays
    ctx.save()
    ctx.arc(cx, cy, ri, 0, 2 * math.pi)
    ctx.clip()
    for k in range(12):
        a = k * math.pi / 6
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, ri, a, a + math.pi / 14)
        ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.08)
    ctx.fill()
    ctx.restore()
    # sheen
    ctx.save()
    ctx.translate(cx, cy - ri * 0.45)
    ctx.scale(1, 0.5)
    ctx.arc(0, 0, ri * 0.78, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(vgrad(cy - ri, cy - ri * 0.1, [(0, (1, 1, 1, 0.45)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    icon(ctx, icon_name, cx, cy - ri * 0.05, ri * 1.1)
    # ribbon
    rw, rh = w * 0.96, h * 0.2
    rx, ry = (w - rw) / 2, h - rh - 10
    red = pal("red")
    for sgn in (-1, 1):
        ex = rx if sgn < 0 else rx + rw
        ctx.move_to(ex - sgn * 30, ry + 14)
        ctx.line_to(ex + sgn * 6, ry + 14)
        ctx.line_to(ex - sgn * 8, ry + rh / 2 + 14)
        ctx.line_to(ex + sgn * 6, ry + rh + 14)
        ctx.line_to(ex - sgn * 30, ry + rh + 14)
        ctx.close_path()
        ctx.set_source_rgba(*rgb(red[2]))
        ctx.fill()
    rounded_rect(ctx, rx + 18, ry, rw - 36, rh, 10)
    ctx.set_source(vgrad(ry, ry + rh, [(0, rgb(red[0])), (0.5, rgb(red[1])), (1, rgb(red[2]))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0x5A, 0x10, 0x0C)))
    ctx.set_line_width(3)
    ctx.stroke()
    label(ctx, label_text, w / 2, ry + rh / 2, rw - 70, rh * 0.62, stroke=rgb((0x5A, 0x10, 0x0C), 0.95))
    return shadow(surf, 6, (0, 6), 0.45)


@kind
def entrance_button(w, h, color="fb", label_text="", icon_name="fb", **_):
    surf, ctx = new_surface(w, h)
    bh = h - 10
    glossy(ctx, 4, 2, w - 8, bh, bh * 0.3, color)
    face_h = bh - max(3, int(bh * 0.07))
    isz = face_h * 0.64
    icon(ctx, icon_name, 4 + face_h * 0.62, 2 + face_h / 2, isz)
    ctx.move_to(4 + face_h * 1.2, 2 + face_h * 0.18)
    ctx.line_to(4 + face_h * 1.2, 2 + face_h * 0.82)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    tx0 = 4 + face_h * 1.3
    tx1 = w - 26
    label(ctx, label_text, (tx0 + tx1) / 2, 2 + face_h / 2, tx1 - tx0, face_h * 0.42, stroke=rgb(pal(color)[2], 0.9))
    return shadow(surf, 4, (0, 4), 0.45)


@kind
def bonus_button(w, h, **_):
    """The bonus chips sign hanging from the lobby header: two cords, a
    wooden plaque with room for the countdown, a gift box on its corner."""
    surf, ctx = new_surface(w, h)
    wood = (0xA8, 0x6A, 0x32)
    for x in (w * 0.25, w * 0.75):
        ctx.move_to(x, 0)
        ctx.line_to(x, h * 0.3)
        ctx.set_source_rgba(*rgb((0xE8, 0xC0, 0x60)))
        ctx.set_line_width(6)
        ctx.stroke()
    px, py, pw, ph = 8, h * 0.22, w - 16, h * 0.72
    rounded_rect(ctx, px, py + 6, pw, ph, 22)
    ctx.set_source_rgba(*rgb((0x4A, 0x28, 0x0E)))
    ctx.fill()
    rounded_rect(ctx, px, py, pw, ph, 22)
    ctx.set_source(vgrad(py, py + ph, [(0, rgb(mix(wood, (255, 255, 255), 0.25))), (1, rgb(mix(wood, (0, 0, 0), 0.25)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0xF6, 0xD0, 0x6A)))
    ctx.set_line_width(5)
    ctx.stroke()
    # grain
    ctx.save()
    rounded_rect(ctx, px, py, pw, ph, 22)
    ctx.clip()
    for k in range(7):
        y = py + 10 + k * ph / 7
        ctx.move_to(px, y)
        ctx.curve_to(px + pw * 0.3, y + 6, px + pw * 0.6, y - 6, px + pw, y + 3)
    ctx.set_source_rgba(0.3, 0.15, 0.05, 0.18)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    # inner slot for the label
    rounded_rect(ctx, px + pw * 0.18, py + ph * 0.22, pw * 0.64, ph * 0.56, 14)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    for (ix, iy) in ((px + 6, py - 16),):
        icon(ctx, "gift", ix + 34, iy + 40, 74)
    draw_coin(ctx, px + pw - 30, py + ph - 26, 22)
    return shadow(surf, 4, (0, 4), 0.45)


@kind
def profile_plate(w, h, **_):
    """Background of the profile button: a dark plate with a gold ring
    where the round photo sits (120 at 15, 15) and room for the name."""
    surf, ctx = new_surface(w, h)
    panel(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2, fill=(0x12, 0x1E, 0x2C), alpha=0.85,
          border=(0xF6, 0xD8, 0x66), border_alpha=0.65, border_w=3)
    ctx.arc(15 + 60, 15 + 60, 64, 0, 2 * math.pi)
    ctx.set_source(vgrad(11, 139, [(0, rgb((0xFF, 0xEC, 0x9A))), (1, rgb((0xB0, 0x78, 0x12)))]))
    ctx.fill()
    ctx.arc(15 + 60, 15 + 60, 60, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb((0x22, 0x2E, 0x3C)))
    ctx.fill()
    return surf


@kind
def sit_button(w, h, **_):
    surf, ctx = new_surface(w, h)
    r = min(w, h) / 2 - 3
    cx, cy = w / 2, h / 2
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(cy - r, cy + r, [(0, rgb(pal("green")[0])), (1, rgb(pal("green")[2]))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(2.5)
    ctx.stroke()
    icon(ctx, "plus", cx, cy, r * 1.2)
    return surf


# ---------------------------------------------------------------- tiles


@kind
def tile(w, h, **_):
    """Tile face: cream, slightly lit from above, with its thickness at the
    bottom. The number and the colour dot are drawn over it by the game."""
    surf, ctx = new_surface(w, h)
    draw_tile(ctx, 1, 1, w - 2, h - 2)
    return surf


@kind
def tile_back(w, h, **_):
    surf, ctx = new_surface(w, h)
    draw_tile(ctx, 1, 1, w - 2, h - 2, face=(0xEE, 0xE2, 0xC2))
    cx, cy = w / 2, h * 0.46
    rounded_rect(ctx, w * 0.2, h * 0.16, w * 0.6, h * 0.6, w * 0.1)
    ctx.set_source_rgba(*rgb((0x2E, 0x8B, 0x57), 0.9))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0x1B, 0x5A, 0x36)))
    ctx.set_line_width(3)
    ctx.stroke()
    star_path(ctx, cx, cy, w * 0.2, w * 0.09)
    ctx.set_source_rgba(*rgb((0xF6, 0xE7, 0xB8)))
    ctx.fill()
    return surf


@kind
def dot(w, h, **_):
    """The tile's colour dot, white so that the game tints it."""
    surf, ctx = new_surface(w, h)
    r = min(w, h) / 2 - 1
    ctx.arc(w / 2, h / 2, r, 0, 2 * math.pi)
    ctx.set_source(rgrad(w / 2 - r * 0.3, h / 2 - r * 0.3, 0, r * 1.2, [(0, (1, 1, 1, 1)), (1, (0.82, 0.82, 0.82, 1))]))
    ctx.fill()
    return surf


@kind
def fake_okey(w, h, **_):
    """The fake okey's emblem, in white for the tile colour tint: a star in a ring."""
    surf, ctx = new_surface(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 3
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(r * 0.16)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    star_path(ctx, cx, cy + r * 0.04, r * 0.7, r * 0.3)
    ctx.fill()
    return surf


@kind
def mark(w, h, **_):
    """Lay-off mark over the dot: a thick ring with four ticks, white for the tint."""
    surf, ctx = new_surface(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 2
    ctx.arc(cx, cy, r * 0.62, 0, 2 * math.pi)
    ctx.set_line_width(r * 0.22)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    for k in range(4):
        a = k * math.pi / 2
        ctx.move_to(cx + math.cos(a) * r * 0.78, cy + math.sin(a) * r * 0.78)
        ctx.line_to(cx + math.cos(a) * r, cy + math.sin(a) * r)
    ctx.set_line_width(r * 0.2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    return surf


@kind
def blank_slot(w, h, **_):
    """Where the indicator tile stands: an engraved empty place on the felt."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 2, 2, w - 4, h - 4, w * 0.12)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2.5)
    ctx.set_dash([8, 6])
    ctx.stroke()
    ctx.set_dash([])
    return surf


@kind
def meld_grid(w, h, **_):
    """Background of the table melds area, with a 25 px frame."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 20)
    ctx.set_source_rgba(0.02, 0.12, 0.06, 0.38)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0xE9, 0xD8, 0x9C), 0.45))
    ctx.set_line_width(3)
    ctx.stroke()
    rounded_rect(ctx, 10, 10, w - 20, h - 20, 13)
    ctx.set_source_rgba(*rgb((0xE9, 0xD8, 0x9C), 0.18))
    ctx.set_line_width(1.5)
    ctx.stroke()
    return surf


@kind
def rack(w, h, **_):
    """The player's wooden rack, two shelves, with a frame that nine-slices
    well with 40 px borders."""
    surf, ctx = new_surface(w, h)
    wood = (0xA0, 0x60, 0x2A)
    rounded_rect(ctx, 0, 6, w, h - 6, 24)
    ctx.set_source_rgba(*rgb((0x3E, 0x20, 0x0A)))
    ctx.fill()
    rounded_rect(ctx, 0, 0, w, h - 8, 24)
    ctx.set_source(vgrad(0, h, [(0, rgb(mix(wood, (255, 255, 255), 0.2))), (1, rgb(mix(wood, (0, 0, 0), 0.3)))]))
    ctx.fill()
    img = to_image(surf)
    arr = np.asarray(img).astype(np.float32)
    rng = np.random.default_rng(7)
    ys = np.arange(h)[:, None]
    xs = np.arange(w)[None, :]
    grain = np.sin(ys * 0.55 + np.sin(xs * 0.013 + rng.random() * 6) * 3.0 + np.sin(xs * 0.051) * 0.8)
    grain = (grain * 9 + rng.normal(0, 3, (h, w)))
    arr[:, :, :3] += grain[:, :, None]
    surf = from_image(Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), "RGBA"))
    ctx = cairo.Context(surf)
    shelf_h = (h - 8 - 30) / 2
    for i in range(2):
        y = 12 + i * (shelf_h + 6) + shelf_h - 14
        rounded_rect(ctx, 22, y, w - 44, 14, 5)
        ctx.set_source(vgrad(y, y + 14, [(0, rgb((0x5A, 0x32, 0x12))), (1, rgb((0x2E, 0x18, 0x06)))]))
        ctx.fill()
        ctx.move_to(22, y + 15)
        ctx.line_to(w - 22, y + 15)
        ctx.set_source_rgba(1, 0.9, 0.7, 0.3)
        ctx.set_line_width(2)
        ctx.stroke()
    rounded_rect(ctx, 1.5, 1.5, w - 3, h - 11, 23)
    ctx.set_source_rgba(1, 0.9, 0.7, 0.35)
    ctx.set_line_width(3)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------- seats and clock


@kind
def seat(w, h, side="left", **_):
    """Seat badge of an opponent: a dark glassy plate with a gold rim. Its
    opaque area is the clip of the turn bar, so it stays above alpha 0.5."""
    surf, ctx = new_surface(w, h)
    r = min(w, h) * 0.28
    rounded_rect(ctx, 2, 2, w - 4, h - 4, r)
    ctx.set_source_rgba(*rgb((0x3A, 0x26, 0x0C), 0.95))
    ctx.fill()
    rounded_rect(ctx, 5, 5, w - 10, h - 10, r - 3)
    if side == "top":
        ctx.set_source(vgrad(0, h, [(0, rgb((0x2A, 0x3A, 0x4C), 0.92)), (1, rgb((0x10, 0x18, 0x22), 0.92))]))
    else:
        g = cairo.LinearGradient(0, 0, w, 0)
        a, b = ((0x2A, 0x3A, 0x4C), (0x10, 0x18, 0x22))
        if side == "right":
            a, b = b, a
        g.add_color_stop_rgba(0, *rgb(a, 0.92))
        g.add_color_stop_rgba(1, *rgb(b, 0.92))
        ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, 3.5, 3.5, w - 7, h - 7, r - 1.5)
    ctx.set_source(vgrad(0, h, [(0, rgb((0xFF, 0xE4, 0x8A))), (1, rgb((0xA8, 0x70, 0x10)))]))
    ctx.set_line_width(3)
    ctx.stroke()
    # photo place (a square as wide as the badge, or as high on the top badge)
    s = min(w, h)
    ctx.arc(s / 2, s / 2, s * 0.38, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.fill()
    return surf


def _circle_img(size, fn):
    surf, ctx = new_surface(size, size)
    fn(ctx, size / 2.0)
    return surf


@kind
def clock_outer(w, h, **_):
    def f(ctx, c):
        ctx.arc(c, c, c - 1, 0, 2 * math.pi)
        ctx.set_source(rgrad(c, c, c * 0.6, c, [(0, (0, 0, 0, 0.75)), (0.85, (0, 0, 0, 0.55)), (1, (0, 0, 0, 0))]))
        ctx.fill()
    return _circle_img(w, f)


@kind
def clock_mid(w, h, **_):
    def f(ctx, c):
        ro, ri = c - 2, c * 0.83
        ctx.arc(c, c, ro, 0, 2 * math.pi)
        ctx.arc_negative(c, c, ri, 2 * math.pi, 0)
        ctx.set_source(vgrad(0, 2 * c, [(0, rgb((0xFF, 0xF0, 0xB0))), (0.45, rgb((0xE8, 0xB0, 0x30))),
                                        (1, rgb((0x8A, 0x58, 0x0A)))]))
        ctx.fill()
        ctx.arc(c, c, ri, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb((0x10, 0x1A, 0x12)))
        ctx.fill()
        ctx.arc(c, c, ro, 0, 2 * math.pi)
        ctx.set_source_rgba(0.35, 0.2, 0, 0.8)
        ctx.set_line_width(2)
        ctx.stroke()
    return _circle_img(w, f)


@kind
def clock_inner(w, h, **_):
    """The clock's face, a disc well inside the ring (the ring's inner
    radius is 55 of 73 units of the half-ring pictures)."""
    def f(ctx, c):
        r = c * 0.64
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source(rgrad(c, c - r * 0.4, r * 0.1, r * 1.1, [(0, rgb((0x3E, 0x5A, 0x48))), (1, rgb((0x0E, 0x1A, 0x12)))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb((0xF6, 0xD8, 0x66), 0.9))
        ctx.set_line_width(2.5)
        ctx.stroke()
    return _circle_img(w, f)


def _half_ring(w, h, top):
    surf, ctx = new_surface(w, h)
    c = w / 2.0
    ro = h - 0.5
    ri = ro * 55.0 / 73.0
    cy = h if top else 0
    a0, a1 = (math.pi, 2 * math.pi) if top else (0, math.pi)
    ctx.arc(c, cy, ro, a0, a1)
    ctx.arc_negative(c, cy, ri, a1, a0)
    ctx.close_path()
    g = rgrad(c, cy, ri, ro, [(0, rgb((0x2C, 0x9E, 0x3C))), (0.5, rgb((0x8E, 0xF0, 0x6A))), (1, rgb((0x24, 0x86, 0x30)))])
    ctx.set_source(g)
    ctx.fill()
    return surf


@kind
def half_ring_top(w, h, **_):
    return _half_ring(w, h, True)


@kind
def half_ring_bottom(w, h, **_):
    return _half_ring(w, h, False)


@kind
def ring_shadow(w, h, **_):
    """Shade laid over the ring: soft dark at its outer and inner edges,
    clear elsewhere. The ring's outer radius is 1 / 1.215 of this side."""
    surf, ctx = new_surface(w, h)
    c = w / 2.0
    ro = w / 1.215 / 2.0
    ri = ro * 55.0 / 73.0
    ctx.arc(c, c, c, 0, 2 * math.pi)
    ctx.set_source(rgrad(c, c, ri * 0.8, c, [(0, (0, 0, 0, 0)), (ri * 1.0 / c, (0, 0, 0, 0)),
                                              (ri * 1.16 / c, (0, 0, 0, 0.0)), (ri / c + 0.0001, (0, 0, 0, 0.45)),
                                              ((ri + (ro - ri) * 0.3) / c, (0, 0, 0, 0)),
                                              ((ro - (ro - ri) * 0.25) / c, (0, 0, 0, 0)),
                                              (ro / c, (0, 0, 0, 0.4)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    # highlight along the ring's top
    ctx.arc(c, c, (ro + ri) / 2, math.pi * 1.15, math.pi * 1.85)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width((ro - ri) * 0.25)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------- panels and masks


@kind
def dark_panel(w, h, radius=20, alpha=0.82, border=0xFFFFFF, border_alpha=0.22, **_):
    surf, ctx = new_surface(w, h)
    b = ((border >> 16) & 255, (border >> 8) & 255, border & 255)
    panel(ctx, 1, 1, w - 2, h - 2, radius, alpha=alpha, border=b, border_alpha=border_alpha)
    return surf


@kind
def popup(w, h, **_):
    """Pop-up frame: dark translucent body, gold frame line inside the
    nine-slice border (80 x 60, also used at 40 x 30)."""
    surf, ctx = new_surface(w, h)
    r = 28
    rounded_rect(ctx, 2, 2, w - 4, h - 4, r)
    ctx.set_source(vgrad(0, h, [(0, rgb((0x1C, 0x2A, 0x3A), 0.94)), (1, rgb((0x0C, 0x12, 0x1A), 0.94))]))
    ctx.fill()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, r)
    ctx.set_source(vgrad(0, h, [(0, rgb((0xFF, 0xE9, 0x9A))), (1, rgb((0xA0, 0x68, 0x12)))]))
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, 11, 11, w - 22, h - 22, r - 9)
    ctx.set_source_rgba(*rgb((0xF6, 0xD8, 0x66), 0.3))
    ctx.set_line_width(1.5)
    ctx.stroke()
    rounded_rect(ctx, 6, 6, w - 12, 22, (r - 4, r - 4, 0, 0))
    ctx.set_source(vgrad(6, 28, [(0, (1, 1, 1, 0.1)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    return surf


@kind
def white_round(w, h, radius=14, grey=0xFFFFFF, **_):
    """A plain rounded rectangle for tinting (bubbles, callouts, masks)."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 0, 0, w, h, radius)
    ctx.set_source_rgba(*hexc(grey))
    ctx.fill()
    return surf


@kind
def bubble(w, h, radius=15, **_):
    """Chat bubble: neutral grey with a lit upper edge, so that seat tints
    keep white text readable; untinted it is the player's own bubble."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 0, 0, w, h, radius)
    ctx.set_source(vgrad(0, h, [(0, rgb((0x9A, 0x9A, 0x9A))), (1, rgb((0x78, 0x78, 0x78)))]))
    ctx.fill()
    rounded_rect(ctx, 1, 1, w - 2, h - 2, radius - 1)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.set_line_width(1.5)
    ctx.stroke()
    return surf


@kind
def text_input(w, h, **_):
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 14)
    ctx.set_source_rgba(*rgb((0xF7, 0xF4, 0xEC)))
    ctx.fill()
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 14)
    ctx.set_source(vgrad(0, 16, [(0, (0, 0, 0, 0.18)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 13.5)
    ctx.set_source_rgba(0.35, 0.3, 0.2, 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


@kind
def inner_shadow(w, h, **_):
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.fill()
    img = to_image(surf)
    a = np.asarray(img.split()[3]).astype(np.float32)
    # darker towards the rim: inner glow of the rim
    edge = Image.new("L", img.size, 0)
    e, ectx = new_surface(w, h)
    rounded_rect(ectx, 4, 4, w - 8, h - 8, 11)
    ectx.set_source_rgba(1, 1, 1, 1)
    ectx.fill()
    inner = np.asarray(to_image(e).split()[3].filter(ImageFilter.GaussianBlur(4))).astype(np.float32) / 255.0
    alpha = a * (1.0 - 0.5 * inner) + 0.0
    arr = np.zeros((h, w, 4), dtype=np.uint8)
    arr[:, :, 3] = np.clip(alpha * 1.4, 0, 255)
    return from_image(Image.fromarray(arr, "RGBA"))


@kind
def mask_circle(w, h, **_):
    """Opaque disc, clear corners: alpha 1 inside, 0 outside."""
    surf, ctx = new_surface(w, h)
    ctx.arc(w / 2, h / 2, min(w, h) / 2 - 0.5, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return surf


@kind
def header_gradient(w, h, **_):
    """Tinted by the screens: white fading to grey, a light line at the bottom."""
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, [(0, (1, 1, 1, 1)), (0.85, (0.62, 0.62, 0.62, 1)), (1, (0.5, 0.5, 0.5, 1))]))
    ctx.fill()
    ctx.rectangle(0, h - 4, w, 2)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    return surf


@kind
def thumb(w, h, **_):
    """Slider and switch knob, light grey for the tint."""
    surf, ctx = new_surface(w, h)
    c, r = w / 2, min(w, h) / 2 - 3
    ctx.arc(c, c + 1.5, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(c - r, c + r, [(0, (1, 1, 1, 1)), (1, (0.78, 0.78, 0.78, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.45, 0.45, 0.45, 1)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.arc(c, c, r * 0.45, 0, 2 * math.pi)
    ctx.set_source(vgrad(c - r, c + r, [(0, (0.8, 0.8, 0.8, 1)), (1, (1, 1, 1, 1))]))
    ctx.fill()
    return surf


@kind
def track(w, h, **_):
    surf, ctx = new_surface(w, h)
    y0, th = h * 0.22, h * 0.56
    rounded_rect(ctx, 2, y0, w - 4, th, th / 2)
    ctx.set_source(vgrad(y0, y0 + th, [(0, rgb((0x22, 0x26, 0x2B))), (1, rgb((0x4A, 0x50, 0x58)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


@kind
def level_track(w, h, **_):
    """Level bar track; it is also the mask of the yellow bar, so it is opaque."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
    ctx.set_source(vgrad(0, h, [(0, rgb((0x10, 0x16, 0x1E))), (1, rgb((0x2C, 0x36, 0x44)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0xF6, 0xD8, 0x66), 0.8))
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surf


@kind
def callout_arrow(w, h, direction="up", **_):
    surf, ctx = new_surface(w, h)
    pts = {
        "up": ((0, h), (w / 2, 0), (w, h)),
        "down": ((0, 0), (w / 2, h), (w, 0)),
        "left": ((w, 0), (0, h / 2), (w, h)),
        "right": ((0, 0), (w, h / 2), (0, h)),
    }[direction]
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return surf


@kind
def leader_row(w, h, **_):
    surf, ctx = new_surface(w, h)
    panel(ctx, 1, 1, w - 2, h - 2, 22, fill=(0x10, 0x1C, 0x2C), alpha=0.78,
          border=(0xF6, 0xD8, 0x66), border_alpha=0.35, border_w=2)
    return surf


@kind
def leader_badge(w, h, **_):
    """Rank badge, light so that the place tint shows: a rosette."""
    surf, ctx = new_surface(w, h)
    c, r = w / 2, min(w, h) / 2 - 2
    n = 16
    ctx.new_path()
    for i in range(n * 2):
        a = i * math.pi / n
        rr = r if i % 2 == 0 else r * 0.86
        (ctx.move_to if i == 0 else ctx.line_to)(c + rr * math.cos(a), c + rr * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgba(0.78, 0.78, 0.78, 1)
    ctx.fill()
    ctx.arc(c, c, r * 0.72, 0, 2 * math.pi)
    ctx.set_source(vgrad(c - r, c + r, [(0, (1, 1, 1, 1)), (1, (0.72, 0.72, 0.72, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.45, 0.45, 0.45, 1)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


@kind
def store_cell(w, h, **_):
    """Coin store cell: a royal-blue card with a gold frame; borders of 36."""
    surf, ctx = new_surface(w, h)
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 26)
    ctx.set_source(vgrad(0, h, [(0, rgb((0x2C, 0x4E, 0x9A))), (1, rgb((0x14, 0x22, 0x4E)))]))
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 26)
    ctx.clip()
    ctx.arc(w / 2, h * 0.35, w * 0.6, 0, 2 * math.pi)
    ctx.set_source(rgrad(w / 2, h * 0.35, 0, w * 0.6, [(0, (1, 1, 1, 0.16)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 25)
    ctx.set_source(vgrad(0, h, [(0, rgb((0xFF, 0xEC, 0x9A))), (1, rgb((0xB0, 0x74, 0x10)))]))
    ctx.set_line_width(5)
    ctx.stroke()
    return surf


@kind
def price_tag(w, h, **_):
    surf, ctx = new_surface(w, h)
    glossy(ctx, 2, 2, w - 4, h - 6, (h - 6) / 2, "green")
    return surf


@kind
def hand(w, h, **_):
    """Tutorial pointing hand; its fingertip is at the top-left corner,
    which the tour puts on the target's centre."""
    surf, ctx = new_surface(w, h)
    ctx.save()
    ctx.translate(8, 7)
    ctx.rotate(-0.55)
    ctx.translate(0, 0)
    skin = (0xFF, 0xDB, 0xB0)
    line = (0x7A, 0x48, 0x22)
    # index finger pointing up
    rounded_rect(ctx, -13, 0, 28, 96, 14)
    # fist
    rounded_rect(ctx, -22, 70, 92, 84, 30)
    for i in range(3):
        rounded_rect(ctx, 12 + i * 18, 60 + i * 4, 24, 46, 12)
    # thumb
    ctx.save()
    ctx.translate(-18, 104)
    ctx.rotate(0.6)
    rounded_rect(ctx, -12, -30, 26, 56, 13)
    ctx.restore()
    ctx.set_source(vgrad(0, 150, [(0, rgb(mix(skin, (255, 255, 255), 0.4))), (1, rgb(mix(skin, (0xD0, 0x90, 0x60), 0.5)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(line))
    ctx.set_line_width(4)
    ctx.stroke()
    # nail
    rounded_rect(ctx, -6, 6, 14, 18, 6)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    # cuff
    rounded_rect(ctx, -16, 140, 86, 30, 8)
    ctx.set_source(vgrad(140, 170, [(0, rgb((0x4F, 0x9D, 0xF0))), (1, rgb((0x1F, 0x5C, 0xA8)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.05, 0.2, 0.45, 1)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()
    return surf


@kind
def no_photo(w, h, **_):
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, [(0, rgb((0x7C, 0x8C, 0x9C))), (1, rgb((0x4A, 0x56, 0x64)))]))
    ctx.fill()
    icon(ctx, "user", w / 2, h * 0.56, w * 0.8, (0.9, 0.93, 0.96, 1))
    return surf


# ---------------------------------------------------------------- lobby pictures


@kind
def chip_pile(w, h, stacks=1, coins=0, **_):
    """Coin store pack: a pile that grows with the pack."""
    surf, ctx = new_surface(w, h)
    cols = [(0xE0, 0x3A, 0x3A), (0x2E, 0x86, 0xD6), (0x3C, 0xB0, 0x48), (0x8C, 0x4C, 0xC6), (0x22, 0x22, 0x22), (0xF2, 0xB8, 0x22)]
    r = w * (0.24 if stacks < 3 else 0.2 if stacks < 5 else 0.17)
    layout = [
        [(0.5, 6)],
        [(0.36, 6), (0.64, 8)],
        [(0.28, 6), (0.5, 9), (0.72, 7)],
        [(0.24, 6), (0.42, 9), (0.6, 10), (0.78, 7)],
        [(0.2, 7), (0.37, 10), (0.54, 12), (0.71, 9), (0.86, 6)],
        [(0.17, 8), (0.32, 11), (0.47, 13), (0.62, 12), (0.77, 10), (0.89, 7)],
    ][stacks - 1]
    base = h * 0.84
    for i, (fx, n) in enumerate(sorted(layout, key=lambda t: t[1])):
        draw_chip_stack(ctx, w * fx, base + (i % 2) * 6, r, n, cols[i % len(cols)])
    for k in range(coins):
        draw_coin(ctx, w * (0.15 + 0.7 * ((k * 37) % 10) / 10.0), h * 0.86 - (k % 3) * 4, w * 0.07)
    return shadow(surf, 4, (0, 4), 0.4)


@kind
def chest(w, h, **_):
    surf, ctx = new_surface(w, h)
    wood = (0x9A, 0x58, 0x22)
    gold = (0xF2, 0xC2, 0x3A)
    x0, x1 = w * 0.08, w * 0.92
    yb = h * 0.94
    ylid = h * 0.5
    # lid (open, tilted back)
    ctx.move_to(x0 + 6, ylid)
    ctx.curve_to(x0, h * 0.18, x1, h * 0.18, x1 - 6, ylid)
    ctx.close_path()
    ctx.set_source(vgrad(h * 0.18, ylid, [(0, rgb(mix(wood, (255, 255, 255), 0.2))), (1, rgb(mix(wood, (0, 0, 0), 0.35)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.2, 0.1, 0.02, 1)
    ctx.set_line_width(4)
    ctx.stroke()
    # glow from inside
    ctx.save()
    ctx.translate(w / 2, ylid)
    ctx.scale(1, 0.35)
    ctx.arc(0, 0, (x1 - x0) / 2, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(rgrad(w / 2, ylid, 0, (x1 - x0) / 2, [(0, (1, 0.95, 0.6, 1)), (1, (1, 0.8, 0.2, 0.3))]))
    ctx.fill()
    # coins heaped over the rim
    for k in range(16):
        cx = w * (0.2 + 0.6 * ((k * 53) % 16) / 16.0)
        cy = ylid + 4 - (k % 4) * 11 - (8 if 0.35 < cx / w < 0.65 else 0)
        draw_coin(ctx, cx, cy, w * 0.065)
    # body
    rounded_rect(ctx, x0, ylid, x1 - x0, yb - ylid, 10)
    ctx.set_source(vgrad(ylid, yb, [(0, rgb(wood)), (1, rgb(mix(wood, (0, 0, 0), 0.4)))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.2, 0.1, 0.02, 1)
    ctx.set_line_width(4)
    ctx.stroke()
    for fx in (0.22, 0.78):
        ctx.rectangle(w * fx - 9, ylid, 18, yb - ylid)
    ctx.rectangle(x0, ylid + 6, x1 - x0, 14)
    ctx.set_source(vgrad(ylid, yb, [(0, rgb(mix(gold, (255, 255, 255), 0.3))), (1, rgb(mix(gold, (0, 0, 0), 0.3)))]))
    ctx.fill()
    rounded_rect(ctx, w / 2 - 18, ylid + 18, 36, 40, 6)
    ctx.set_source_rgba(*rgb(gold))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.35, 0.2, 0, 1)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(w / 2, ylid + 34, 5, 0, 2 * math.pi)
    ctx.set_source_rgba(0.2, 0.1, 0, 1)
    ctx.fill()
    return shadow(surf, 5, (0, 5), 0.45)


@kind
def water_glass(w, h, **_):
    """The consolation picture: a cool glass of water with ice."""
    surf, ctx = new_surface(w, h)
    x0, x1, xb0, xb1 = w * 0.14, w * 0.86, w * 0.24, w * 0.76
    yt, yb = h * 0.1, h * 0.94
    yw = h * 0.34
    # water
    ctx.move_to(x0 + (xb0 - x0) * (yw - yt) / (yb - yt), yw)
    ctx.line_to(x1 - (x1 - xb1) * (yw - yt) / (yb - yt), yw)
    ctx.line_to(xb1, yb)
    ctx.line_to(xb0, yb)
    ctx.close_path()
    ctx.set_source(vgrad(yw, yb, [(0, (0.55, 0.85, 1, 0.85)), (1, (0.15, 0.5, 0.85, 0.95))]))
    ctx.fill()
    # ice cubes
    for (cx, cy, s, a) in ((0.4, 0.4, 0.2, 0.3), (0.6, 0.46, 0.18, -0.4), (0.48, 0.58, 0.17, 0.1)):
        ctx.save()
        ctx.translate(w * cx, h * cy)
        ctx.rotate(a)
        rounded_rect(ctx, -w * s / 2, -w * s / 2, w * s, w * s, 8)
        ctx.restore()
        ctx.set_source_rgba(0.92, 0.98, 1, 0.75)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.5, 0.75, 0.95, 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
    # bubbles
    for (cx, cy, r) in ((0.34, 0.8, 5), (0.6, 0.72, 4), (0.52, 0.86, 6), (0.66, 0.84, 3)):
        ctx.arc(w * cx, h * cy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
    # glass
    ctx.move_to(x0, yt)
    ctx.line_to(x1, yt)
    ctx.line_to(xb1, yb)
    ctx.line_to(xb0, yb)
    ctx.close_path()
    ctx.set_source_rgba(0.85, 0.95, 1, 0.22)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.9, 0.97, 1, 0.95)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.move_to(x0 + 14, yt + 20)
    ctx.line_to(xb0 + 10, yb - 20)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(7)
    ctx.stroke()
    # straw
    ctx.move_to(w * 0.58, yb - 30)
    ctx.line_to(w * 0.7, yt - 4)
    ctx.line_to(w * 0.88, yt - 4)
    ctx.set_source_rgba(*rgb((0xFF, 0x5A, 0x6E)))
    ctx.set_line_width(10)
    ctx.stroke()
    return shadow(surf, 4, (0, 4), 0.35)


RANK_COLOURS = [(0xC0, 0x7A, 0x3E), (0xC8, 0x8A, 0x4A), (0xB8, 0xC2, 0xCC), (0xC9, 0xD2, 0xDA),
                (0xF2, 0xBE, 0x2A), (0xFF, 0xD4, 0x3A), (0x6F, 0xD8, 0xFF)]


@kind
def rank_medal(w, h, stage=1, **_):
    """Tournament stage medal with its number; later stages richer."""
    surf, ctx = new_surface(w, h)
    col = RANK_COLOURS[stage - 1]
    dark = mix(col, (0, 0, 0), 0.5)
    c, r = w / 2, w * 0.36
    # ribbons
    for sgn in (-1, 1):
        ctx.move_to(c + sgn * r * 0.2, c + r * 0.4)
        ctx.line_to(c + sgn * r * 0.85, h - 6)
        ctx.line_to(c + sgn * r * 0.45, h - 20)
        ctx.line_to(c + sgn * r * 0.1, h - 8)
        ctx.close_path()
        ctx.set_source_rgba(*rgb((0xD0, 0x2E, 0x3A) if sgn < 0 else (0x1E, 0x6F, 0xC8)))
        ctx.fill()
    cy = c - 8
    n = 10 + stage * 2
    ctx.new_path()
    for i in range(n * 2):
        a = i * math.pi / n
        rr = r * 1.12 if i % 2 == 0 else r * 0.98
        (ctx.move_to if i == 0 else ctx.line_to)(c + rr * math.cos(a), cy + rr * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    ctx.arc(c, cy, r, 0, 2 * math.pi)
    ctx.set_source(rgrad(c - r * 0.3, cy - r * 0.4, r * 0.1, r * 1.2,
                         [(0, rgb(mix(col, (255, 255, 255), 0.7))), (0.6, rgb(col)), (1, rgb(dark))]))
    ctx.fill()
    ctx.arc(c, cy, r * 0.78, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(dark, 0.8))
    ctx.set_line_width(3)
    ctx.stroke()
    if stage >= 5:
        for k in range(stage - 4):
            star_path(ctx, c + (k - (stage - 5) / 2) * r * 0.42, cy - r * 0.55, r * 0.16, r * 0.07)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()
    label(ctx, str(stage), c, cy + r * 0.08, r * 1.1, r * 0.95, stroke=rgb(dark, 0.95))
    return shadow(surf, 3, (0, 3), 0.4)


@kind
def lose_point(w, h, **_):
    """A loss mark: white cross on a light disc, tinted red when lost."""
    surf, ctx = new_surface(w, h)
    c, r = w / 2, min(w, h) / 2 - 2
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source(vgrad(0, h, [(0, (0.98, 0.98, 0.98, 1)), (1, (0.75, 0.75, 0.75, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.25, 0.25, 0.25, 1)
    ctx.set_line_width(2.5)
    ctx.stroke()
    icon(ctx, "close", c, c, r * 1.05, (0.35, 0.35, 0.35, 1))
    return surf


@kind
def tournament_banner(w, h, label_text="TURNUVA", **_):
    surf, ctx = new_surface(w, h)
    bronze = ((0xF0, 0xB0, 0x70), (0xB8, 0x72, 0x34), (0x6A, 0x38, 0x12))
    rounded_rect(ctx, 4, 10, w - 4, h - 20, (h - 20) / 2, ) if False else None
    rounded_rect(ctx, 6, 14, w, h - 28, ((h - 28) / 2, 0, 0, (h - 28) / 2))
    ctx.set_source(vgrad(14, h - 14, [(0, rgb(bronze[0])), (0.5, rgb(bronze[1])), (1, rgb(bronze[2]))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb((0x3E, 0x1E, 0x06)))
    ctx.set_line_width(4)
    ctx.stroke()
    rounded_rect(ctx, 18, 24, w - 12, h - 48, ((h - 48) / 2, 0, 0, (h - 48) / 2))
    ctx.set_source_rgba(0.1, 0.05, 0.0, 0.35)
    ctx.fill()
    icon(ctx, "trophy", 20 + h * 0.4, h / 2, h * 0.78)
    label(ctx, label_text, (h * 0.9 + w) / 2, h * 0.42, w - h * 0.9 - 30, h * 0.34,
          stroke=rgb((0x3E, 0x1E, 0x06), 0.95))
    label(ctx, "DEVAM EDİYOR", (h * 0.9 + w) / 2, h * 0.7, w - h * 0.9 - 50, h * 0.16,
          fill=hexc(0xFFE9B0), stroke=rgb((0x3E, 0x1E, 0x06), 0.9))
    return shadow(surf, 4, (0, 4), 0.45)


@kind
def logo(w, h, **_):
    """The game's title picture: '101' on three tiles over 'OKEY'."""
    surf, ctx = new_surface(w, h)
    tw, th = w * 0.2, h * 0.58
    cols = [(0xC8, 0x37, 0x37), (0x16, 0x18, 0x17), (0x37, 0x8B, 0xC8)]
    for i, (v, c) in enumerate(zip("101", cols)):
        ctx.save()
        ctx.translate(w / 2 + (i - 1) * tw * 1.02, h * 0.36)
        ctx.rotate((i - 1) * 0.12)
        draw_tile(ctx, -tw / 2, -th / 2, tw, th)
        label(ctx, v, 0, -th * 0.08, tw * 0.7, th * 0.55, fill=rgb(c), stroke=None, shadow_a=0)
        ctx.arc(0, th * 0.28, tw * 0.08, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(c))
        ctx.fill()
        ctx.restore()
    gold = lambda y0, y1: vgrad(y0, y1, [(0, rgb((0xFF, 0xF4, 0xB8))), (0.5, rgb((0xF6, 0xC2, 0x2E))), (1, rgb((0xB8, 0x78, 0x0A)))])
    label(ctx, "OKEY", w / 2, h * 0.82, w * 0.8, h * 0.3, fill=gold, stroke=(0.25, 0.1, 0.0, 1), stroke_w=10)
    return shadow(surf, 6, (0, 6), 0.5)


@kind
def table_card(w, h, **_):
    """The open-table browser's table picture: a green table from above."""
    surf, ctx = new_surface(w, h)
    cx, cy = w / 2, h / 2
    rx, ry = w * 0.36, h * 0.3
    ctx.save()
    ctx.translate(cx, cy + 8)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(0, 0, 0, 0.4)
    ctx.fill()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(vgrad(cy - ry, cy + ry, [(0, rgb((0xC0, 0x80, 0x44))), (1, rgb((0x6E, 0x3C, 0x14)))]))
    ctx.fill()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx - 14, ry - 12)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(rgrad(cx, cy, 10, rx, [(0, rgb((0x3A, 0xA8, 0x66))), (1, rgb((0x17, 0x5E, 0x36)))]))
    ctx.fill()
    for i in range(4):
        draw_tile(ctx, cx - 46 + i * 24, cy - 16, 20, 30)
    return surf


@kind
def tournament_kind(w, h, metal="bronze", **_):
    """A tournament kind's picture: a cup of its metal on a laurel wreath."""
    surf, ctx = new_surface(w, h)
    col = {"bronze": (0xD0, 0x84, 0x46), "silver": (0xD4, 0xDC, 0xE4), "gold": (0xFF, 0xCC, 0x2E)}[metal]
    c = w / 2
    for sgn in (-1, 1):
        for k in range(7):
            a = math.pi / 2 + sgn * (0.5 + k * 0.32)
            x = c + math.cos(a) * w * 0.36
            y = h * 0.5 + math.sin(a) * h * 0.36
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(a + sgn * 0.6)
            ctx.scale(1, 0.45)
            ctx.arc(0, 0, w * 0.07, 0, 2 * math.pi)
            ctx.restore()
        ctx.set_source_rgba(*rgb((0x5C, 0xB0, 0x3C)))
        ctx.fill()
    icon(ctx, "trophy", c, h * 0.47, w * 0.62)
    # re-colour the cup to the kind's metal
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_ATOP)
    ctx.arc(c, h * 0.47, w * 0.33, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(col, 0.5))
    ctx.fill()
    ctx.restore()
    return shadow(surf, 5, (0, 5), 0.45)


# ---------------------------------------------------------------- full-screen pictures


def _vignette(ctx, w, h, strength=0.55):
    ctx.rectangle(0, 0, w, h)
    g = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.3, w / 2, h / 2, max(w, h) * 0.75)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, strength)
    ctx.set_source(g)
    ctx.fill()


@kind
def felt(w, h, **_):
    """The table: green felt lit from the middle, a darker rim."""
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(rgrad(w / 2, h * 0.45, 0, max(w, h) * 0.7,
                         [(0, rgb((0x2F, 0x93, 0x5A))), (0.6, rgb((0x1C, 0x6B, 0x3E))), (1, rgb((0x0D, 0x3A, 0x22)))]))
    ctx.fill()
    # faint ring where the piles stand
    ctx.save()
    ctx.translate(w / 2, h * 0.42)
    ctx.scale(w * 0.3, h * 0.24)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.set_line_width(3)
    ctx.stroke()
    _vignette(ctx, w, h, 0.5)
    return surf


@kind
def lobby_bg(w, h, **_):
    """Lobby and entrance: deep teal with light rays and scattered tiles."""
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(rgrad(w / 2, h * 0.35, 0, max(w, h) * 0.75,
                         [(0, rgb((0x1E, 0x7A, 0x8C))), (0.55, rgb((0x0E, 0x3E, 0x5A))), (1, rgb((0x06, 0x16, 0x2A)))]))
    ctx.fill()
    for k in range(18):
        a = k * math.pi / 9
        ctx.move_to(w / 2, h * 0.35)
        ctx.arc(w / 2, h * 0.35, max(w, h), a, a + math.pi / 22)
        ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.035)
    ctx.fill()
    rng = np.random.default_rng(11)
    cols = [(0xC8, 0x37, 0x37), (0x16, 0x18, 0x17), (0x37, 0xAB, 0xC8), (0xE8, 0xB0, 0x00)]
    for k in range(14):
        x, y = rng.random() * w, rng.random() * h
        if abs(x - w / 2) < w * 0.28 and abs(y - h / 2) < h * 0.3:
            continue
        s = 0.5 + rng.random() * 0.5
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rng.random() * 2 - 1)
        tw, th = 86 * s * w / 1280, 120 * s * w / 1280
        ctx.push_group()
        draw_tile(ctx, -tw / 2, -th / 2, tw, th, value=int(rng.integers(1, 14)), color=cols[k % 4])
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.22)
        ctx.restore()
    _vignette(ctx, w, h, 0.6)
    return surf


@kind
def tournaments_bg(w, h, **_):
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(rgrad(w / 2, h * 0.4, 0, max(w, h) * 0.7,
                         [(0, rgb((0x8A, 0x4E, 0x12))), (0.5, rgb((0x4A, 0x22, 0x0A))), (1, rgb((0x14, 0x08, 0x04)))]))
    ctx.fill()
    for k in range(24):
        a = k * math.pi / 12
        ctx.move_to(w / 2, h * 0.4)
        ctx.arc(w / 2, h * 0.4, max(w, h), a, a + math.pi / 30)
        ctx.close_path()
    ctx.set_source_rgba(1, 0.85, 0.4, 0.07)
    ctx.fill()
    ctx.push_group()
    icon(ctx, "trophy", w / 2, h * 0.42, h * 0.55)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.25)
    _vignette(ctx, w, h, 0.6)
    return surf


@kind
def leaderboard_bg(w, h, **_):
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(rgrad(w / 2, h * 0.3, 0, max(w, h) * 0.75,
                         [(0, rgb((0x3C, 0x4E, 0xB0))), (0.5, rgb((0x1E, 0x22, 0x66))), (1, rgb((0x08, 0x08, 0x22)))]))
    ctx.fill()
    # podium
    ctx.push_group()
    pw = w * 0.14
    for i, (fx, ph, n) in enumerate(((0.5, 0.34, "1"), (0.5 - 0.145, 0.24, "2"), (0.5 + 0.145, 0.18, "3"))):
        x = w * fx - pw / 2
        y = h - h * ph
        ctx.rectangle(x, y, pw, h * ph)
        ctx.set_source(vgrad(y, h, [(0, (1, 1, 1, 1)), (1, (0.6, 0.65, 0.9, 1))]))
        ctx.fill()
        label(ctx, n, w * fx, y + h * 0.08, pw * 0.5, h * 0.1, fill=(0.2, 0.25, 0.6, 1), stroke=None, shadow_a=0)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.2)
    for k in range(40):
        x = (k * 97) % w
        y = (k * 53) % int(h * 0.6)
        star_path(ctx, x, y, 4 + k % 4, 1.6)
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.fill()
    _vignette(ctx, w, h, 0.55)
    return surf


@kind
def splash(w, h, **_):
    """The start-up picture; the loading text is written at 0.6 w, 0.45 h,
    so the right middle stays calm."""
    surf = lobby_bg(w, h)
    ctx = cairo.Context(surf)
    lw, lh = int(w * 0.42), int(w * 0.42 * 300 / 640)
    lg = logo(lw, lh)
    ctx.set_source_surface(lg, w * 0.08, h * 0.3)
    ctx.paint()
    return surf
