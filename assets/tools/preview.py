#!/usr/bin/python3
"""A mock of the table and the lobby made from the committed atlases, to
judge the set as a player sees it. usage: preview.py OUT_DIR"""

import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SLAB = "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf"


def load_regions():
    regions = {}
    folder = os.path.join(ROOT, "app", "atlases")
    for f in sorted(os.listdir(folder)):
        if f.endswith(".xml"):
            root = ET.parse(os.path.join(folder, f)).getroot()
            sheet = Image.open(os.path.join(folder, root.get("imagePath"))).convert("RGBA")
            for st in root:
                x, y, w, h = (int(st.get(k)) for k in ("x", "y", "width", "height"))
                regions[st.get("name")] = sheet.crop((x, y, x + w, y + h))
    bg = os.path.join(ROOT, "app", "backgrounds")
    for f in os.listdir(bg):
        regions[f[:-4]] = Image.open(os.path.join(bg, f)).convert("RGBA")
    return regions


def tinted(img, rgb):
    r, g, b, a = img.split()
    r = r.point(lambda v: v * rgb[0] // 255)
    g = g.point(lambda v: v * rgb[1] // 255)
    b = b.point(lambda v: v * rgb[2] // 255)
    return Image.merge("RGBA", (r, g, b, a))


COLOURS = [(0x16, 0x18, 0x17), (0x37, 0xAB, 0xC8), (0xC8, 0x37, 0x37), (0xFF, 0xCC, 0x00)]


def tile(R, value, ci, w=88, fake=False, harvest=False):
    base = R["bg_okey_block"].copy()
    bw, bh = base.size
    d = ImageDraw.Draw(base)
    if fake:
        ic = tinted(R["ic_fake_okey"], COLOURS[ci])
        base.alpha_composite(ic, (int(bw * 0.45 - ic.width / 2), int(bh * 0.305 - ic.height / 2)))
    else:
        font = ImageFont.truetype(SLAB, 64)
        t = str(value)
        tw = d.textlength(t, font=font)
        d.text((bw * 0.45 - tw / 2, bh * 0.305 - 44), t, font=font, fill=COLOURS[ci] + (255,))
    dot = tinted(R["bg_block_circle"], COLOURS[ci])
    base.alpha_composite(dot, (int(bw / 2 - dot.width / 2), int(bh * 0.705 - dot.height / 2)))
    if harvest:
        m = tinted(R["ic_mark"], COLOURS[ci])
        base.alpha_composite(m, (int(bw / 2 - m.width / 2), int(bh * 0.705 - m.height / 2)))
    return base.resize((w, int(w * bh / bw)), Image.LANCZOS)


def put(canvas, img, x, y, w=None):
    if w:
        img = img.resize((int(w), int(img.height * w / img.width)), Image.LANCZOS)
    canvas.alpha_composite(img, (int(x), int(y)))
    return img


def table(R):
    W, H = 1920, 1080
    c = R["bg_game_screen"].resize((W, H), Image.BICUBIC)
    put(c, R["bg9_opened_series"].resize((900, 420)), 510, 170)
    rack = R["bg_rack"].resize((1500, 300))
    put(c, rack, 210, 770)
    hand = [(1, 2), (2, 2), (3, 2), (7, 0), (7, 1), (9, 3), (10, 3), (11, 3), (12, 3), (5, 1), (13, 0), (4, 2),
            (8, 1), (8, 0), (2, 3), (6, 0), (11, 1), (13, 2), (1, 0), (9, 1), (5, 3)]
    for i, (v, ci) in enumerate(hand):
        row, col = divmod(i, 11)
        put(c, tile(R, v, ci, fake=(i == 6), harvest=(i == 9)), 270 + col * 124, 790 + row * 140)
    put(c, R["bg_blank_block"], 880, 380)
    put(c, tile(R, 3, 2, 90), 883, 383)
    put(c, R["bg_okey_block_closed"], 1010, 370, 100)
    for n, x in (("btn_serial_align", 0), ("btn_double_align", 0)):
        put(c, R[n], 0, 360 if n.startswith("btn_serial") else 480)
    for i, n in enumerate(("btn_serial_open", "btn_double_open", "btn_back_action", "btn_handle_action")):
        img = R[n]
        put(c, img, W - img.width, 300 + i * 120)
    put(c, R["bg_player_left"], 40, 40)
    put(c, R["bg_player_right"], W - 150, 40)
    put(c, R["bg_player_top"], 780, 20)
    put(c, R["btn_game_help"], 1640, 20)
    put(c, R["btn_options"], 1770, 20)
    put(c, R["btn_chat"], 60, 650)
    put(c, R["btn_gift"], 160, 650)
    # clock
    cx, cy = 1600, 700
    for n in ("bg_clock_outer", "bg_clock_mid"):
        img = R[n]
        put(c, img, cx - img.width / 2, cy - img.height / 2)
    top = R["bg_half_circle_top"].resize((146, 73))
    bot = R["bg_half_circle_bottom"].resize((146, 73))
    put(c, top, cx - 73, cy - 73)
    put(c, bot.crop((73, 0, 146, 73)), cx, cy)
    sh = R["inner_shadow_circle"].resize((177, 177))
    put(c, sh, cx - 88, cy - 88)
    inner = R["bg_clock_inner"]
    put(c, inner, cx - inner.width / 2, cy - inner.height / 2)
    d = ImageDraw.Draw(c)
    f = ImageFont.truetype(SLAB, 44)
    d.text((cx - 24, cy - 30), "22", font=f, fill=(255, 255, 255, 255))
    return c


def lobby(R):
    W, H = 1920, 1080
    c = R["bg_lobby"].resize((W, H), Image.BICUBIC)
    d = ImageDraw.Draw(c)
    d.rectangle((0, 0, W, 170), fill=(10, 30, 50, 200))
    put(c, R["btn_user_profile_main_screen"], 20, 10)
    put(c, R["bg_level_main_screen"], 360, 50)
    put(c, R["btn_buy_chip"], 1350, 36)
    put(c, R["btn_bonus_main_screen"], 900, 120)
    put(c, R["img_logo"], 640, 200)
    for i, n in enumerate(("btn_tournaments_main_screen", "btn_friends_main_screen", "btn_help_main_screen")):
        put(c, R[n], 40, 300 + i * 140)
    for n, x, y, s in (("btn_select_table", 480, 540, 0.8), ("btn_leaderboard", 1140, 540, 0.8),
                       ("btn_quick_play", 770, 560, 1.0)):
        img = R[n]
        put(c, img, x, y, img.width * s)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    R = load_regions()
    table(R).convert("RGB").resize((1280, 720), Image.LANCZOS).save(os.path.join(out, "preview_table.png"))
    lobby(R).convert("RGB").resize((1280, 720), Image.LANCZOS).save(os.path.join(out, "preview_lobby.png"))


if __name__ == "__main__":
    main()
