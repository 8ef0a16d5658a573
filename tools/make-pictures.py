#!/usr/bin/env python3
"""Writes the SVG sources of the bundle's 44 pictures into resources/pictures/.

Run it after changing a drawing here and commit its output; the build converts each SVG to the PDF of the
same name. Sizes are in points; lines sit on half points so they stay crisp at 1x and 2x.
"""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{body}</svg>\n')


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


# --- advanced-menu button, 18 x 15 ---------------------------------------------------------------

def gear_path(cx, cy, teeth, r_out, r_in, r_hole):
    """One closed outline of a gear plus its hole (drawn even-odd)."""
    pts = []
    step = 2 * math.pi / teeth
    half_tooth = step * 0.22
    for i in range(teeth):
        a = i * step - math.pi / 2
        for ang, r in ((a - step / 2 + half_tooth, r_in), (a - half_tooth, r_out), (a + half_tooth, r_out),
                       (a + step / 2 - half_tooth, r_in)):
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in pts) + " Z"
    d += (f" M{f(cx + r_hole)},{f(cy)} A{f(r_hole)},{f(r_hole)} 0 1 0 {f(cx - r_hole)},{f(cy)}"
          f" A{f(r_hole)},{f(r_hole)} 0 1 0 {f(cx + r_hole)},{f(cy)} Z")
    return d


def advanced(newer, dark, state):
    # The newer interface is flat: a bare glyph, a soft plate on hover and a darker one when pressed.
    # The older one has framed, shaded plates, as its panels did.
    if newer:
        gear = gear_path(7.5, 7.5, 8, 5.6, 4.1, 1.7)
        glyph = {("l", "n"): "#676767", ("l", "o"): "#3c3c3c", ("l", "p"): "#1f1f1f",
                 ("d", "n"): "#ababab", ("d", "o"): "#e2e2e2", ("d", "p"): "#ffffff"}
        plate = {("l", "o"): "#d8d8d8", ("l", "p"): "#c0c0c0", ("d", "o"): "#4c4c4c", ("d", "p"): "#616161"}
    else:
        gear = gear_path(7.5, 7.5, 6, 5.4, 3.9, 1.9)
        glyph = {("l", "n"): "#474747", ("l", "o"): "#262626", ("l", "p"): "#141414",
                 ("d", "n"): "#b3b3b3", ("d", "o"): "#eaeaea", ("d", "p"): "#ffffff"}
        plate = {("l", "o"): ("#f2f2f2", "#dcdcdc", "#8c8c8c"), ("l", "p"): ("#a9a9a9", "#bdbdbd", "#6e6e6e"),
                 ("d", "o"): ("#585858", "#464646", "#1e1e1e"), ("d", "p"): ("#151515", "#1d1d1d", "#000000")}
    key = ("d" if dark else "l", state)
    body = ""
    if key in plate:
        if newer:
            body += f'  <rect x="0" y="0" width="18" height="15" rx="3" fill="{plate[key]}"/>\n'
        else:
            top, bottom, border = plate[key]
            body += ('  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                     f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                     '</linearGradient></defs>\n'
                     f'  <rect x="0.5" y="0.5" width="17" height="14" rx="2.5" fill="url(#g)" '
                     f'stroke="{border}"/>\n')
    colour = glyph[key]
    body += f'  <path fill-rule="evenodd" fill="{colour}" d="{gear}"/>\n'
    body += f'  <path fill="{colour}" d="M13.5,6 H17 L15.25,8.5 Z"/>\n'
    return svg(18, 15, body)


# --- close button, 19 x 16 -----------------------------------------------------------------------

def close(dark, over):
    cross = {(False, False): "#707070", (False, True): "#2b2b2b",
             (True, False): "#a3a3a3", (True, True): "#f2f2f2"}[(dark, over)]
    body = ""
    if over:
        body += f'  <circle cx="9.5" cy="8" r="6.5" fill="{"#5a5a5a" if dark else "#cdcdcd"}"/>\n'
    body += (f'  <path d="M6.75,5.25 L12.25,10.75 M12.25,5.25 L6.75,10.75" stroke="{cross}" '
             'stroke-width="1.6" stroke-linecap="round" fill="none"/>\n')
    return svg(19, 16, body)


# --- resize grip, 12 x 11 ------------------------------------------------------------------------

def resize(dark):
    colour = "#8e8e8e" if dark else "#6f6f6f"
    body = (f'  <path d="M11.5,1 L2,10.5 M11.5,5 L6,10.5 M11.5,9 L10,10.5" stroke="{colour}" '
            'stroke-width="1.1" stroke-linecap="round" fill="none"/>\n')
    return svg(12, 11, body)


# --- add/remove pair: add 18 x 18, remove 17 x 18 ------------------------------------------------

PAIR = {
    # appearance: (fill top, fill bottom, pressed top, pressed bottom, border, glyph, disabled glyph)
    False: ("#ffffff", "#f3f3f3", "#d6d6d6", "#cfcfcf", "#b1b1b1", "#3b3b3b", "#bdbdbd"),
    True: ("#5b5b5b", "#545454", "#7a7a7a", "#727272", "#3a3a3a", "#e6e6e6", "#808080"),
}


def pair_half(add, dark, state):
    top, bottom, ptop, pbottom, border, glyph, disabled = PAIR[dark]
    if state == "pressed":
        top, bottom = ptop, pbottom
    colour = disabled if state == "disabled" else glyph
    if add:
        w = 18
        # Open on the right: the remove half draws the divider.
        fill = "M18,0.5 H3.5 A3,3 0 0 0 0.5,3.5 V14.5 A3,3 0 0 0 3.5,17.5 H18 Z"
        line = "M18,0.5 H3.5 A3,3 0 0 0 0.5,3.5 V14.5 A3,3 0 0 0 3.5,17.5 H18"
        mark = '<rect x="5" y="8" width="8" height="2"/><rect x="8" y="5" width="2" height="8"/>'
    else:
        w = 17
        fill = line = "M0.5,0.5 H13.5 A3,3 0 0 1 16.5,3.5 V14.5 A3,3 0 0 1 13.5,17.5 H0.5 Z"
        mark = '<rect x="5" y="8" width="7" height="2"/>'
    body = ('  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            '</linearGradient></defs>\n'
            f'  <path d="{fill}" fill="url(#g)"/>\n'
            f'  <path d="{line}" fill="none" stroke="{border}"/>\n'
            f'  <g fill="{colour}">{mark}</g>\n')
    return svg(w, 18, body)


# --- row pictures: script file and folder, 14 / 16 / 17 square ----------------------------------

def script_file(size, dark):
    fill, stroke, lines = ("#3f3f3f", "#c9c9c9", "#d9d9d9") if dark else ("#ffffff", "#666666", "#4d4d4d")
    if size == 14:
        x0, x1, y0, y1, ear, rows, lx = 2.5, 11.5, 0.5, 13.5, 3, (6, 8, 10), 4
    elif size == 16:
        x0, x1, y0, y1, ear, rows, lx = 2.5, 13.5, 1.5, 14.5, 4, (7, 9, 11), 5
    else:
        x0, x1, y0, y1, ear, rows, lx = 2.5, 14.5, 1.5, 15.5, 4, (7, 9, 11, 13), 5
    page = f"M{x0},{y0} H{x1 - ear} L{x1},{y0 + ear} V{y1} H{x0} Z"
    fold = f"M{x1 - ear},{y0} V{y0 + ear} H{x1}"
    body = (f'  <path d="{page}" fill="{fill}" stroke="{stroke}" stroke-linejoin="round"/>\n'
            f'  <path d="{fold}" fill="none" stroke="{stroke}" stroke-linejoin="round"/>\n'
            f'  <g fill="{lines}">\n')
    # Indented lines read as code even at 14 points.
    widths = (4, 3, 5, 3)
    indents = (0, 1, 1, 0)
    for i, y in enumerate(rows):
        body += f'    <rect x="{lx + indents[i]}" y="{y}" width="{widths[i]}" height="1"/>\n'
    body += "  </g>\n"
    return svg(size, size, body)


def folder(size, dark):
    back, front, stroke = ("#4f7bb0", "#6d98cc", "#a9c8ee") if dark else ("#8fb6e6", "#b7d3f3", "#4a79b0")
    x0, x1 = 1.5, size - 1.5
    y0, y1 = {14: (2.5, 11.5), 16: (3.5, 13.5), 17: (3.5, 14.5)}[size]
    tab = x0 + round((x1 - x0) * 0.38)
    body = (f'  <path d="M{x0},{y0} H{tab} L{tab + 1.5},{y0 + 1.5} H{x1} V{y1} H{x0} Z" fill="{back}" '
            f'stroke="{stroke}" stroke-linejoin="round"/>\n'
            f'  <path d="M{x0},{y0 + 3} H{x1} V{y1} H{x0} Z" fill="{front}" stroke="{stroke}" '
            'stroke-linejoin="round"/>\n')
    return svg(size, size, body)


# --- built-in shortcut rows: keyboard, 16 x 16 ---------------------------------------------------

def keyboard(dark):
    colour = "#f4f4f4" if dark else "#4a4a4a"
    body = (f'  <rect x="0.5" y="3.5" width="15" height="9" rx="1.5" fill="none" stroke="{colour}"/>\n'
            f'  <g fill="{colour}">\n')
    # Whole-point keys with one-point gaps stay apart at 1x.
    for x in (2, 5, 8, 11):
        body += f'    <rect x="{x}" y="5" width="2" height="1"/>\n'
    for x in (3, 6, 9, 12):
        body += f'    <rect x="{x}" y="7" width="2" height="1"/>\n'
    body += '    <rect x="4" y="9" width="8" height="2"/>\n  </g>\n'
    return svg(16, 16, body)


def pictures():
    out = {}
    states = (("", "n"), ("Over", "o"), ("Push", "p"))
    for dark, tone in ((False, "Normal"), (True, "Dark")):
        for suffix, state in states:
            out[f"Advanced{tone}{suffix}"] = advanced(True, dark, state)
            out[f"Advanced{tone}{suffix}20"] = advanced(False, dark, state)
    # Two names break the pattern; the system opens them under exactly these names.
    out["AdvancedDarkOver."] = out.pop("AdvancedDarkOver")
    out["AdvancedDarkOver.20"] = out.pop("AdvancedDarkOver20")
    out["Close-Light"] = close(False, False)
    out["Close-Light-Over"] = close(False, True)
    out["Close-Dark"] = close(True, False)
    out["Close-Dark-Over"] = close(True, True)
    out["ResizeNormal"] = resize(False)
    out["ResizeDark"] = resize(True)
    for dark, prefix in ((False, ""), (True, "DM")):
        for add, name in ((True, "Add"), (False, "Remove")):
            out[f"{prefix}{name}"] = pair_half(add, dark, "normal")
            out[f"{prefix}{name}Disabled"] = pair_half(add, dark, "disabled")
            out[f"{prefix}{name}Pressed"] = pair_half(add, dark, "pressed")
    for size in (14, 16, 17):
        out[f"ScriptFileNormal_{size}"] = script_file(size, False)
        out[f"ScriptFileDark_{size}"] = script_file(size, True)
        out[f"FolderNormal_{size}"] = folder(size, False)
        out[f"FolderDark_{size}"] = folder(size, True)
    out["AppShortcut"] = keyboard(False)
    out["AppShortcut_Dark"] = keyboard(True)
    return out


def main():
    pics = pictures()
    assert len(pics) == 44, len(pics)
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.endswith(".svg") and old[:-4] not in pics:
            os.remove(os.path.join(OUT, old))
    for name, text in sorted(pics.items()):
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(text)
    print(f"wrote {len(pics)} pictures to {os.path.normpath(OUT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
