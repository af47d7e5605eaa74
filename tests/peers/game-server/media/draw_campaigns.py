#!/usr/bin/python3
"""Draws the campaign offer pictures the local game server serves (the
pictures and their buttons), with the drawing helpers of assets/tools.
Run once after a change and commit the output:

    /usr/bin/python3 tests/peers/game-server/media/draw_campaigns.py

Needs the asset tools' packages (assets/tools/install-tools)."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "assets", "tools"))

import cairo  # noqa: E402

from artlib import (draw_chip_stack, draw_coin, glossy, icon, label, mix, new_surface, panel, rgb,  # noqa: E402
                    rgrad, rounded_rect, shadow, star_path, vgrad)

OUT = os.path.join(HERE, "campaigns")
# The offers' pictures are drawn at their design size: the size the offer
# pop-up shows them at on a full-HD screen, so that they are never enlarged
# there (smaller screens draw them smaller).
SCALE = 1.0


def offer(w, h, top, bottom, ribbon, headline, amount, note, seed):
    W, H = int(w * SCALE), int(h * SCALE)
    surf, ctx = new_surface(W, H)
    ctx.scale(SCALE, SCALE)
    # Card: a bright gradient with rays behind the chips.
    rounded_rect(ctx, 8, 8, w - 16, h - 16, 46)
    ctx.set_source(vgrad(0, h, [(0, rgb(top)), (1, rgb(bottom))]))
    ctx.fill_preserve()
    ctx.set_line_width(8)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.stroke()
    ctx.save()
    rounded_rect(ctx, 12, 12, w - 24, h - 24, 42)
    ctx.clip()
    cx, cy = w * 0.5, h * 0.5
    for i in range(18):
        a = i * math.pi / 9
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, w, a, a + math.pi / 18)
        ctx.close_path()
    ctx.set_source(rgrad(cx, cy, 0, w * 0.7, [(0, (1, 1, 1, 0.22)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.set_source(rgrad(cx, cy * 1.05, 0, w * 0.42, [(0, (1, 0.95, 0.7, 0.55)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    ctx.restore()

    # Ribbon with the offer's kind.
    rw, rh = w * 0.62, 110
    glossy(ctx, (w - rw) / 2, 40, rw, rh, 30, ribbon)
    label(ctx, headline, w / 2, 40 + rh * 0.45, rw - 60, rh * 0.62)

    # The chips.
    cols = [(0xE0, 0x3A, 0x3A), (0x2E, 0x86, 0xD6), (0x3C, 0xB0, 0x48), (0x22, 0x22, 0x22), (0xF2, 0xB8, 0x22)]
    base = h * 0.57
    for i, (fx, n) in enumerate([(0.34, 7), (0.42, 10), (0.5, 13), (0.58, 10), (0.66, 7)]):
        draw_chip_stack(ctx, w * fx, base + (i % 2) * 8, 52, n, cols[(i + seed) % len(cols)])
    for k in range(9):
        draw_coin(ctx, w * (0.27 + 0.46 * ((k * 37 + seed * 11) % 10) / 10.0), base + 36 - (k % 3) * 8, 26)
    for sx, sy, s in [(0.2, 0.34, 34), (0.8, 0.3, 28), (0.86, 0.56, 20), (0.14, 0.6, 22)]:
        star_path(ctx, w * sx, h * sy, s, s * 0.45)
        ctx.set_source_rgba(1, 0.93, 0.55, 0.95)
        ctx.fill()

    # The amount and a line under it.
    label(ctx, amount, w / 2, h * 0.685, w * 0.8, 96, fill=rgb((0xFF, 0xE0, 0x5A)), stroke=(0.25, 0.1, 0, 0.8))
    label(ctx, note, w / 2, h * 0.765, w * 0.7, 44, bold=False)
    return shadow(surf, 5, (0, 5), 0.45)


def buy_button(w, h, color, text):
    W, H = int(w * SCALE), int(h * SCALE)
    surf, ctx = new_surface(W, H)
    ctx.scale(SCALE, SCALE)
    glossy(ctx, 4, 3, w - 8, h - 10, (h - 10) * 0.45, color)
    label(ctx, text, w / 2, (h - 10) * 0.46, w - 70, (h - 10) * 0.55)
    return shadow(surf, 3, (0, 3), 0.4)


def close_button(s):
    W = int(s * SCALE)
    surf, ctx = new_surface(W, W)
    ctx.scale(SCALE, SCALE)
    ctx.arc(s / 2, s / 2 + 3, s / 2 - 6, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb((0x8E, 0x1E, 0x17)))
    ctx.fill()
    ctx.arc(s / 2, s / 2, s / 2 - 6, 0, 2 * math.pi)
    ctx.set_source(vgrad(0, s, [(0, rgb((0xFF, 0x7E, 0x6B))), (1, rgb((0xDD, 0x3D, 0x30)))]))
    ctx.fill_preserve()
    ctx.set_line_width(5)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.stroke()
    icon(ctx, "close", s / 2, s / 2, s * 0.5)
    return shadow(surf, 3, (0, 3), 0.4)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "sale.png": offer(1200, 760, (0xFF, 0x8A, 0x3D), (0xB8, 0x1E, 0x2A), "red", "İNDİRİMLİ PAKET",
                          "500.000 ÇİP", "Sadece bugün, yarı fiyatına!", 1),
        "special.png": offer(1200, 760, (0x8C, 0x4C, 0xC6), (0x2C, 0x1A, 0x5E), "gold", "SANA ÖZEL TEKLİF",
                             "1.000.000 ÇİP", "Masaya güçlü dön!", 3),
        "buy_sale.png": buy_button(380, 120, "green", "SATIN AL"),
        "buy_special.png": buy_button(380, 120, "orange", "HEMEN AL"),
        "close.png": close_button(100),
    }
    for name, surface in pictures.items():
        surface.write_to_png(os.path.join(OUT, name))
        print(name, surface.get_width(), "x", surface.get_height())


if __name__ == "__main__":
    main()
