#!/usr/bin/python3
"""Draws every texture of assets/src/textures.json and packs them: atlases
(PNG + TextureAtlas XML) into their folders, single pictures as PNG files.
Optionally writes contact sheets of each atlas for a person to look at.

usage: build_textures.py [--sheets DIR] [--only NAME...]"""

import argparse
import json
import os
import sys
import xml.sax.saxutils as sx

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from artlib import to_image  # noqa: E402
from pieces import KINDS  # noqa: E402

PAD = 2  # transparent gap between regions; each region's border pixels are repeated into it


def render(entry, text=None):
    args = {k: v for k, v in entry.items() if k not in ("name", "size", "kind", "atlas", "file", "label")}
    if text is not None:
        args["label_text"] = text
    w, h = entry["size"]
    surf = KINDS[entry["kind"]](w, h, **args)
    img = to_image(surf)
    if img.size != (w, h):
        raise SystemExit(f"{entry['name']}: drew {img.size}, expected {(w, h)}")
    return img


def expand(entries):
    """(name, entry, text) for each texture, the _en variants included."""
    for e in entries:
        if "label" in e:
            yield e["name"], e, e["label"]["tr"]
            yield e["name"] + "_en", e, e["label"]["en"]
        else:
            yield e["name"], e, None


class MaxRects:
    """Best-short-side-fit rectangle packing."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short = min(fw - w, fh - h)
                long_ = max(fw - w, fh - h)
                key = (short, long_, fy, fx)
                if best is None or key < best[0]:
                    best = (key, (fx, fy))
        if best is None:
            return None
        x, y = best[1]
        self._split((x, y, w, h))
        return x, y

    def _split(self, used):
        ux, uy, uw, uh = used
        out = []
        for f in self.free:
            fx, fy, fw, fh = f
            if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
                out.append(f)
                continue
            if ux > fx:
                out.append((fx, fy, ux - fx, fh))
            if ux + uw < fx + fw:
                out.append((ux + uw, fy, fx + fw - ux - uw, fh))
            if uy > fy:
                out.append((fx, fy, fw, uy - fy))
            if uy + uh < fy + fh:
                out.append((fx, uy + uh, fw, fy + fh - uy - uh))
        # drop rectangles contained in others
        pruned = []
        for i, a in enumerate(out):
            contained = False
            for j, b in enumerate(out):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or i > j:
                        contained = True
                        break
            if not contained:
                pruned.append(a)
        self.free = pruned


def pack(images, max_side):
    """Smallest power-of-two sheet (width >= height) that holds every image."""
    order = sorted(images.items(), key=lambda kv: (-max(kv[1].size), -kv[1].size[0] * kv[1].size[1], kv[0]))
    sizes = []
    s = 64
    while s <= max_side:
        sizes.append((s, s // 2))
        sizes.append((s, s))
        s *= 2
    for sw, sh in sizes:
        mr = MaxRects(sw, sh)
        places = {}
        for name, img in order:
            pos = mr.insert(img.size[0] + 2 * PAD, img.size[1] + 2 * PAD)
            if pos is None:
                break
            places[name] = (pos[0] + PAD, pos[1] + PAD)
        else:
            return (sw, sh), places
    raise SystemExit(f"atlas does not fit in {max_side} x {max_side}")


def compose(size, images, places):
    sheet = Image.new("RGBA", size, (0, 0, 0, 0))
    for name, (x, y) in places.items():
        img = images[name]
        w, h = img.size
        # repeat the border one pixel outwards so filtering never reads a neighbour
        sheet.paste(img.crop((0, 0, w, 1)), (x, y - 1))
        sheet.paste(img.crop((0, h - 1, w, h)), (x, y + h))
        sheet.paste(img.crop((0, 0, 1, h)), (x - 1, y))
        sheet.paste(img.crop((w - 1, 0, w, h)), (x + w, y))
        for cx, cy, px, py in ((0, 0, x - 1, y - 1), (w - 1, 0, x + w, y - 1), (0, h - 1, x - 1, y + h),
                               (w - 1, h - 1, x + w, y + h)):
            sheet.putpixel((px, py), img.getpixel((cx, cy)))
        sheet.paste(img, (x, y))
    return sheet


def atlas_xml(image_file, images, places):
    lines = [f'<TextureAtlas imagePath="{sx.escape(image_file)}">']
    for name in sorted(places):
        x, y = places[name]
        w, h = images[name].size
        lines.append(f'  <SubTexture name={sx.quoteattr(name)} x="{x}" y="{y}" width="{w}" height="{h}"/>')
    lines.append("</TextureAtlas>")
    return "\n".join(lines) + "\n"


def contact_sheet(images, path, bg=(46, 94, 62)):
    """All pictures of an atlas on a felt-coloured page, each with its name."""
    names = sorted(images)
    col_w = 400
    x = y = 10
    row_h = 0
    placed = []
    for n in names:
        img = images[n]
        scale = min(1.0, 380 / max(img.size))
        w, h = int(img.size[0] * scale), int(img.size[1] * scale)
        if x + col_w > 2000:
            x = 10
            y += row_h + 30
            row_h = 0
        placed.append((n, x, y, w, h, scale))
        x += max(w, 180) + 20
        row_h = max(row_h, h)
    page = Image.new("RGBA", (2020, y + row_h + 40), bg + (255,))
    d = ImageDraw.Draw(page)
    for n, px, py, w, h, scale in placed:
        img = images[n] if scale == 1 else images[n].resize((w, h), Image.LANCZOS)
        page.alpha_composite(img, (px, py))
        d.text((px, py + h + 4), n, fill=(255, 255, 255, 255))
    page.convert("RGB").save(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheets", help="folder for contact sheets")
    ap.add_argument("--only", nargs="*", help="draw only these names (no packing), into --sheets")
    args = ap.parse_args()

    cat = json.load(open(os.path.join(ROOT, "src", "textures.json"), encoding="utf-8"))
    if args.only:
        out = args.sheets or "/tmp"
        for name, e, text in expand(cat["textures"]):
            if name in args.only:
                render(e, text).save(os.path.join(out, name + ".png"))
        return

    by_atlas = {}
    for name, e, text in expand(cat["textures"]):
        img = render(e, text)
        if "atlas" in e:
            group = by_atlas.setdefault(e["atlas"], {})
            if name in group:
                raise SystemExit(f"{name} twice in atlas {e['atlas']}")
            group[name] = img
        else:
            folder = os.path.join(ROOT, e["file"])
            os.makedirs(folder, exist_ok=True)
            img.convert("RGB").save(os.path.join(folder, name + ".png"), optimize=True)

    for atlas, images in sorted(by_atlas.items()):
        spec = cat["atlases"][atlas]
        folder = os.path.join(ROOT, spec["folder"])
        os.makedirs(folder, exist_ok=True)
        size, places = pack(images, spec["max"])
        sheet = compose(size, images, places)
        sheet.save(os.path.join(folder, atlas + ".png"), optimize=True)
        with open(os.path.join(folder, atlas + ".xml"), "w", encoding="utf-8") as f:
            f.write(atlas_xml(atlas + ".png", images, places))
        print(f"{atlas}: {len(images)} regions on {size[0]} x {size[1]}")
        if args.sheets:
            os.makedirs(args.sheets, exist_ok=True)
            contact_sheet(images, os.path.join(args.sheets, f"sheet_{atlas}.png"))


if __name__ == "__main__":
    main()
