#!/usr/bin/env python3
"""Draws the pictures and animation sets of Hidden Horde.

Writes assets/pictures/*.svg and assets/animations/*.json. Standard library only; the
output is deterministic, so running it twice changes nothing.

    python3 tools/art/make_art.py            # from the repository root
    python3 tools/art/make_art.py --out DIR  # write DIR/pictures and DIR/animations

Pieces face right; the game mirrors them with a negative x scale for the left-facing copy.
The rank badges (badge_N) are separate pictures, laid over zombie_N by its animation set's
never-mirrored overlay, so the figures read correctly on mirrored pieces.
Every picture that the game tints (tile, tile_frame, zombie_hidden, button, panel, bubble,
particles) is drawn in white and light greys so that the tint sets its colour.
"""

import argparse
import json
import math
import os
import random

FONT = "DejaVu Sans, Verdana, sans-serif"
INK = "#1d2619"  # outline colour of every character


def svg(width, height, body, defs="", stretch=False):
    """stretch: the picture fills any rectangle it is drawn into (buttons, panels, bubbles)."""
    defs_part = f"<defs>{defs}</defs>" if defs else ""
    aspect = ' preserveAspectRatio="none"' if stretch else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}"{aspect} '
            f'width="{width}" height="{height}">{defs_part}{body}</svg>\n')


def f(v):
    """Compact number text."""
    v = round(v, 1)
    return str(int(v)) if v == int(v) else str(v)


def limb(x1, y1, x2, y2, width, colour, cap="round"):
    """A thick outlined stroke: an arm, a leg, a pole."""
    return (f'<path d="M{f(x1)} {f(y1)}L{f(x2)} {f(y2)}" stroke="{INK}" stroke-width="{f(width + 8)}" '
            f'stroke-linecap="{cap}"/>'
            f'<path d="M{f(x1)} {f(y1)}L{f(x2)} {f(y2)}" stroke="{colour}" stroke-width="{f(width)}" '
            f'stroke-linecap="{cap}"/>')


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return " ".join(pts)


def shade(hex_colour, k):
    """Lighter (k > 0) or darker (k < 0) version of a #rrggbb colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if k >= 0:
        r, g, b = (c + (255 - c) * k for c in (r, g, b))
    else:
        r, g, b = (c * (1 + k) for c in (r, g, b))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in (r, g, b))


# ---------------------------------------------------------------------------------------------
# Zombies
# ---------------------------------------------------------------------------------------------

# rank: skin, shirt, trousers, headwear
ZOMBIES = {
    1: ("#a8d48a", "#f0c955", "#5f79a8", "sprout"),
    2: ("#9cc68f", "#cf6d5b", "#55566e", "bandage"),
    3: ("#8fc2a4", "#5f9fd8", "#45485a", "beanie"),
    4: ("#b5c97c", "#e08b45", "#4c684d", "cap"),
    5: ("#9fbcaa", "#3b3c4c", "#2c3a5a", "mohawk"),
    6: ("#bfd46a", "#d9503a", "#4a4a3a", "fuse"),
    7: ("#92c6ba", "#8a6cc6", "#3d3d55", "headphones"),
    8: ("#abc587", "#ece6d2", "#3a4a6a", "pirate"),
    9: ("#98c07c", "#6e7a38", "#4e5530", "helmet"),
    10: ("#a6bccb", "#34343f", "#26262f", "tophat"),
    11: ("#c6cedc", "#f2f2f2", "#2a2a33", "catmask"),
    12: ("#7fac6a", "#7b4a2b", "#3b3226", "brute"),
    13: ("#9cb38b", "#3f5c3b", "#2c3f2a", "general"),
    14: ("#8dba9b", "#8b5b37", "#4a3a2a", "viking"),
    15: ("#aac99a", "#7a2a72", "#3a1f3a", "crown"),
}

SPECIAL_BADGE = {6: "#d8432a", 9: "#d9a21c", 11: "#7b3fb4"}

# The rank badge is its own picture (badge_N), drawn by the game over the piece as an animation
# set overlay that is never mirrored, so "3" or "13" reads the right way on left-facing pieces.
# BADGE_CENTRE and BADGE_BOX are in the 256 x 256 zombie picture's pixels (top left corner);
# PIECE_SPRITE_SIZE is the pieces' SpriteRenderer size in world units (assets/scenes/pieces.json),
# which turns them into the overlay's world-unit offset and size.
ZOMBIE_PICTURE = 256
BADGE_CENTRE = (46, 46)
BADGE_BOX = 92
PIECE_SPRITE_SIZE = 0.95


def badge(rank):
    """badge_N: a ring (bronze 1-5, silver 7-10, gold 12-15; coloured for the specials 6, 9
    and 11) around the rank in big white figures, filling a BADGE_BOX square."""
    if rank in SPECIAL_BADGE:
        fill, ring = SPECIAL_BADGE[rank], "#ffffff"
    elif rank >= 12:
        fill, ring = "#2b2a35", "#f1c242"
    elif rank >= 7:
        fill, ring = "#2b2f3a", "#cfd6e0"
    else:
        fill, ring = "#2f2b28", "#d8955a"
    size = 58 if rank < 10 else 46
    c = BADGE_BOX / 2
    body = (f'<circle cx="{f(c)}" cy="{f(c)}" r="42" fill="{fill}" stroke="{ring}" stroke-width="7"/>'
            f'<circle cx="{f(c)}" cy="{f(c)}" r="42" fill="none" stroke="{INK}" stroke-width="2"/>'
            f'<text x="{f(c)}" y="{f(c + size * 0.36)}" font-family="{FONT}" font-weight="bold" '
            f'font-size="{size}" text-anchor="middle" fill="#ffffff" stroke="{INK}" stroke-width="6" '
            f'paint-order="stroke" letter-spacing="-3">{rank}</text>')
    return svg(BADGE_BOX, BADGE_BOX, body)


def badge_overlay(rank):
    """The zombie_N animation set's overlay: badge_N where the badge sits on a right-facing piece
    (world units from the sprite's centre, y up)."""
    unit = PIECE_SPRITE_SIZE / ZOMBIE_PICTURE
    half = ZOMBIE_PICTURE / 2
    return {"picture": f"badge_{rank}",
            "offset": [round((BADGE_CENTRE[0] - half) * unit, 4), round((half - BADGE_CENTRE[1]) * unit, 4)],
            "size": [round(BADGE_BOX * unit, 4), round(BADGE_BOX * unit, 4)]}


def zombie_head(skin, hx, hy, rx, ry, eyes="normal"):
    """Big round head with mismatched eyes looking right, a crooked grin and a stitched scar."""
    dark = shade(skin, -0.35)
    p = []
    p.append(f'<ellipse cx="{f(hx - rx + 6)}" cy="{f(hy + 6)}" rx="11" ry="14" fill="{skin}" '
             f'stroke="{INK}" stroke-width="4"/>')  # back ear
    p.append(f'<ellipse cx="{f(hx)}" cy="{f(hy)}" rx="{f(rx)}" ry="{f(ry)}" fill="url(#skin)" '
             f'stroke="{INK}" stroke-width="5"/>')
    # cheek rot spots
    p.append(f'<circle cx="{f(hx - 20)}" cy="{f(hy + 22)}" r="7" fill="{dark}" opacity="0.45"/>'
             f'<circle cx="{f(hx - 30)}" cy="{f(hy + 10)}" r="4" fill="{dark}" opacity="0.45"/>')
    # stitched scar on the forehead
    sx, sy = hx - 26, hy - ry * 0.55
    p.append(f'<path d="M{f(sx)} {f(sy)}q14 -8 30 -2" stroke="{INK}" stroke-width="3" fill="none" '
             f'stroke-linecap="round"/>')
    for i in range(3):
        x = sx + 6 + i * 9
        p.append(f'<path d="M{f(x)} {f(sy - 9 + i)}l3 12" stroke="{INK}" stroke-width="2.5" '
                 f'stroke-linecap="round"/>')
    ex1, ey1, ex2, ey2 = hx + 4, hy - 6, hx + 34, hy - 2
    if eyes != "none":
        # baggy eye sockets
        p.append(f'<circle cx="{f(ex1)}" cy="{f(ey1 + 2)}" r="19" fill="{dark}" opacity="0.5"/>'
                 f'<circle cx="{f(ex2)}" cy="{f(ey2 + 2)}" r="13" fill="{dark}" opacity="0.5"/>')
        p.append(f'<circle cx="{f(ex1)}" cy="{f(ey1)}" r="16" fill="#fbfbe8" stroke="{INK}" stroke-width="3.5"/>'
                 f'<circle cx="{f(ex2)}" cy="{f(ey2)}" r="10.5" fill="#fbfbe8" stroke="{INK}" stroke-width="3.5"/>'
                 f'<circle cx="{f(ex1 + 6)}" cy="{f(ey1 + 2)}" r="6.5" fill="{INK}"/>'
                 f'<circle cx="{f(ex2 + 3)}" cy="{f(ey2 + 2)}" r="4" fill="{INK}"/>'
                 f'<circle cx="{f(ex1 + 8)}" cy="{f(ey1 - 1)}" r="2" fill="#ffffff"/>')
    # crooked grin with one tooth
    mx, my = hx + 12, hy + ry * 0.5
    p.append(f'<path d="M{f(mx - 8)} {f(my - 2)}q18 14 38 -6q-4 16 -20 16q-14 0 -18 -10z" fill="#4a1f26" '
             f'stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
             f'<path d="M{f(mx + 12)} {f(my + 3)}l7 -2l0 7l-6 1z" fill="#fbfbe8"/>')
    return "".join(p)


def headwear(kind, skin, hx, hy, rx, ry):
    top = hy - ry
    k = INK
    if kind == "sprout":
        return (f'<path d="M{f(hx - 4)} {f(top + 4)}q-2 -16 6 -26" stroke="{k}" stroke-width="7" fill="none" stroke-linecap="round"/>'
                f'<path d="M{f(hx - 4)} {f(top + 4)}q-2 -16 6 -26" stroke="#5fa83a" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
                f'<path d="M{f(hx + 2)} {f(top - 20)}q18 -14 32 -4q-16 14 -32 4z" fill="#7cc84a" stroke="{k}" stroke-width="3.5"/>'
                f'<path d="M{f(hx + 1)} {f(top - 18)}q-18 -12 -28 0q14 10 28 0z" fill="#67b23c" stroke="{k}" stroke-width="3.5"/>')
    if kind == "bandage":
        return (f'<path d="M{f(hx - rx + 4)} {f(hy - 22)}q{f(rx)} -22 {f(2 * rx - 8)} -4l-2 16q{f(-rx)} -18 {f(-2 * rx + 10)} 4z" '
                f'fill="#f1ecd9" stroke="{k}" stroke-width="3.5"/>'
                f'<path d="M{f(hx - rx + 8)} {f(hy - 14)}q-18 2 -26 14l10 4q8 -10 18 -8z" fill="#f1ecd9" stroke="{k}" stroke-width="3"/>'
                f'<path d="M{f(hx - 14)} {f(hy - 33)}l10 14M{f(hx + 16)} {f(hy - 35)}l6 14" stroke="#c9c0a5" stroke-width="3"/>')
    if kind == "beanie":
        return (f'<path d="M{f(hx - rx + 2)} {f(hy - 14)}q2 {f(-ry - 14)} {f(rx - 2)} {f(-ry - 14)}q{f(rx - 4)} 0 {f(rx - 2)} {f(ry + 10)}z" '
                f'fill="#e0663a" stroke="{k}" stroke-width="4.5"/>'
                f'<path d="M{f(hx - rx)} {f(hy - 12)}q{f(rx)} -24 {f(2 * rx)} -6l0 14q{f(-rx)} -20 {f(-2 * rx)} 6z" fill="#f0a03a" stroke="{k}" stroke-width="4"/>'
                f'<circle cx="{f(hx - 4)}" cy="{f(top - 14)}" r="12" fill="#f4e6c8" stroke="{k}" stroke-width="4"/>')
    if kind == "cap":
        return (f'<path d="M{f(hx - rx + 4)} {f(hy - 12)}q0 {f(-ry - 8)} {f(rx - 4)} {f(-ry - 8)}q{f(rx - 6)} 0 {f(rx - 6)} {f(ry - 4)}z" '
                f'fill="#d83a3a" stroke="{k}" stroke-width="4.5"/>'
                f'<path d="M{f(hx + rx - 12)} {f(hy - 22)}q30 -4 44 8q-18 8 -46 4z" fill="#b52a2a" stroke="{k}" stroke-width="4"/>'
                f'<circle cx="{f(hx - 2)}" cy="{f(top - 6)}" r="5" fill="#b52a2a" stroke="{k}" stroke-width="3"/>')
    if kind == "mohawk":
        spikes = ""
        for i in range(5):
            x = hx - 34 + i * 15
            spikes += f"L{f(x + 2)} {f(top - 26 + abs(i - 2) * 5)}L{f(x + 12)} {f(top + 4)}"
        return (f'<path d="M{f(hx - 38)} {f(top + 10)}{spikes}L{f(hx + 40)} {f(top + 12)}z" fill="#ec4fa8" '
                f'stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<circle cx="{f(hx + 40)}" cy="{f(hy + 30)}" r="4" fill="none" stroke="#d9d9d9" stroke-width="3"/>')
    if kind == "headphones":
        return (f'<path d="M{f(hx - rx + 6)} {f(hy)}q0 {f(-ry - 26)} {f(rx - 6)} {f(-ry - 26)}q{f(rx - 6)} 0 {f(rx - 6)} {f(ry + 26)}" '
                f'fill="none" stroke="{k}" stroke-width="13"/>'
                f'<path d="M{f(hx - rx + 6)} {f(hy)}q0 {f(-ry - 26)} {f(rx - 6)} {f(-ry - 26)}q{f(rx - 6)} 0 {f(rx - 6)} {f(ry + 26)}" '
                f'fill="none" stroke="#4ad0c8" stroke-width="6"/>'
                f'<rect x="{f(hx - rx - 8)}" y="{f(hy - 14)}" width="26" height="36" rx="10" fill="#4ad0c8" stroke="{k}" stroke-width="4"/>')
    if kind == "pirate":
        return (f'<path d="M{f(hx - rx + 2)} {f(hy - 16)}q4 {f(-ry - 2)} {f(rx)} {f(-ry - 2)}q{f(rx - 4)} 0 {f(rx - 2)} {f(ry - 10)}z" '
                f'fill="#c8302e" stroke="{k}" stroke-width="4.5"/>'
                f'<circle cx="{f(hx - 8)}" cy="{f(top + 10)}" r="4" fill="#f4f0e0"/><circle cx="{f(hx + 16)}" cy="{f(top + 6)}" r="4" fill="#f4f0e0"/>'
                f'<path d="M{f(hx - rx + 4)} {f(hy - 18)}l-22 -6l2 18z" fill="#c8302e" stroke="{k}" stroke-width="3.5" stroke-linejoin="round"/>'
                # eye patch over the big eye
                f'<path d="M{f(hx - rx + 8)} {f(hy - 26)}L{f(hx + rx - 4)} {f(hy + 8)}" stroke="{k}" stroke-width="4"/>'
                f'<ellipse cx="{f(hx + 4)}" cy="{f(hy - 5)}" rx="17" ry="15" fill="{k}"/>')
    if kind == "helmet":
        return (f'<path d="M{f(hx - rx - 4)} {f(hy - 24)}q0 {f(-ry + 4)} {f(rx + 4)} {f(-ry + 4)}q{f(rx + 4)} 0 {f(rx + 4)} {f(ry - 4)}z" '
                f'fill="#5f6b2e" stroke="{k}" stroke-width="5"/>'
                f'<path d="M{f(hx - rx - 12)} {f(hy - 24)}L{f(hx + rx + 16)} {f(hy - 24)}" stroke="{k}" stroke-width="13" stroke-linecap="round"/>'
                f'<path d="M{f(hx - rx - 12)} {f(hy - 24)}L{f(hx + rx + 16)} {f(hy - 24)}" stroke="#6f7c36" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M{f(hx - 26)} {f(top - 10)}q18 -10 40 -4" stroke="#8c9a4c" stroke-width="5" fill="none" stroke-linecap="round"/>'
                f'<rect x="{f(hx - 8)}" y="{f(top - 6)}" width="30" height="18" rx="3" fill="#f2c230" stroke="{k}" stroke-width="3"/>'
                f'<path d="M{f(hx - 2)} {f(top + 12)}l10 -18M{f(hx + 10)} {f(top + 12)}l10 -18" stroke="{k}" stroke-width="4"/>')
    if kind == "tophat":
        return (f'<rect x="{f(hx - 28)}" y="{f(top - 28)}" width="60" height="42" rx="4" fill="#26262e" stroke="{k}" stroke-width="4.5" '
                f'transform="rotate(6 {f(hx)} {f(top)})"/>'
                f'<rect x="{f(hx - 28)}" y="{f(top - 2)}" width="60" height="11" fill="#b83a4a" transform="rotate(6 {f(hx)} {f(top)})"/>'
                f'<ellipse cx="{f(hx + 4)}" cy="{f(top + 14)}" rx="50" ry="10" fill="#26262e" stroke="{k}" stroke-width="4.5" '
                f'transform="rotate(6 {f(hx)} {f(top)})"/>')
    if kind == "catmask":
        mask = "#6b34a4"
        return (f'<path d="M{f(hx - 40)} {f(top + 22)}l4 -38l26 24z" fill="{mask}" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx + 18)} {f(top + 8)}l26 -26l6 38z" fill="{mask}" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx - 34)} {f(top + 10)}l3 -16l12 12zM{f(hx + 26)} {f(top + 8)}l14 -12l2 16z" fill="#f0a0c8"/>'
                f'<path d="M{f(hx - 26)} {f(hy - 20)}q30 -16 76 -2q8 14 -2 26q-16 8 -30 -4q-8 -4 -16 0q-16 10 -28 -4q-6 -8 0 -16z" '
                f'fill="{mask}" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<circle cx="{f(hx + 4)}" cy="{f(hy - 6)}" r="9" fill="#fbfbe8" stroke="{k}" stroke-width="3"/>'
                f'<circle cx="{f(hx + 34)}" cy="{f(hy - 3)}" r="7" fill="#fbfbe8" stroke="{k}" stroke-width="3"/>'
                f'<circle cx="{f(hx + 8)}" cy="{f(hy - 5)}" r="4" fill="{k}"/><circle cx="{f(hx + 36)}" cy="{f(hy - 2)}" r="3" fill="{k}"/>'
                f'<path d="M{f(hx + 40)} {f(hy + 12)}l26 -4M{f(hx + 40)} {f(hy + 18)}l24 4" stroke="{k}" stroke-width="2.5"/>')
    if kind == "brute":  # flat-top hair, heavy brow and tusks
        return (f'<path d="M{f(hx - rx + 4)} {f(hy - 26)}q-2 -30 20 -34h{f(2 * rx - 40)}q22 4 20 34q-26 -12 -60 -10q-20 2 -40 10z" '
                f'fill="#2a2a26" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx - 14)} {f(hy - 24)}q24 -8 56 4" stroke="{k}" stroke-width="9" fill="none" stroke-linecap="round"/>'
                f'<path d="M{f(hx + 8)} {f(hy + ry * 0.5 + 6)}l4 -16l6 16zM{f(hx + 34)} {f(hy + ry * 0.5 + 2)}l4 -14l6 14z" '
                f'fill="#fbfbe8" stroke="{k}" stroke-width="3" stroke-linejoin="round"/>')
    if kind == "general":
        return (f'<path d="M{f(hx - rx + 2)} {f(hy - 20)}q-4 -36 {f(rx - 10)} -40q{f(rx + 10)} -2 {f(rx + 14)} 28z" fill="#3e5a3a" stroke="{k}" stroke-width="4.5"/>'
                f'<path d="M{f(hx - rx + 2)} {f(hy - 20)}L{f(hx + rx + 6)} {f(hy - 32)}" stroke="{k}" stroke-width="12" stroke-linecap="round"/>'
                f'<path d="M{f(hx - rx + 2)} {f(hy - 20)}L{f(hx + rx + 6)} {f(hy - 32)}" stroke="#d8a932" stroke-width="5" stroke-linecap="round"/>'
                f'<path d="M{f(hx + rx - 10)} {f(hy - 28)}q24 -2 34 10q-18 4 -36 0z" fill="#22301f" stroke="{k}" stroke-width="3.5"/>'
                f'<polygon points="{star_points(hx + 6, top - 6, 11, 5)}" fill="#f4c63a" stroke="{k}" stroke-width="2.5"/>')
    if kind == "viking":
        return (f'<path d="M{f(hx - 40)} {f(top + 16)}q-30 -6 -26 -36q10 18 34 20z" fill="#f2ead2" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx + 40)} {f(top + 14)}q30 -8 24 -38q-8 20 -32 24z" fill="#f2ead2" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx - rx + 2)} {f(hy - 14)}q0 {f(-ry - 12)} {f(rx - 2)} {f(-ry - 12)}q{f(rx - 2)} 0 {f(rx - 2)} {f(ry + 12)}z" fill="#9aa3ae" stroke="{k}" stroke-width="4.5"/>'
                f'<path d="M{f(hx - rx + 2)} {f(hy - 16)}q{f(rx)} -16 {f(2 * rx - 4)} 0" stroke="{k}" stroke-width="12" fill="none"/>'
                f'<path d="M{f(hx - rx + 2)} {f(hy - 16)}q{f(rx)} -16 {f(2 * rx - 4)} 0" stroke="#c98a3a" stroke-width="5" fill="none"/>'
                # braided beard
                f'<path d="M{f(hx - 10)} {f(hy + ry - 16)}q22 14 50 -8q4 26 -10 40q-6 14 -16 24q-6 -14 -14 -22q-14 -14 -10 -34z" '
                f'fill="#e0792e" stroke="{k}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M{f(hx + 8)} {f(hy + ry)}q8 8 4 20" stroke="#b85a1e" stroke-width="3" fill="none"/>')
    if kind == "crown":
        return (f'<path d="M{f(hx - 34)} {f(top + 12)}l-4 -42l20 20l16 -30l16 30l20 -20l-4 42z" fill="#f4c23a" '
                f'stroke="{k}" stroke-width="4.5" stroke-linejoin="round"/>'
                f'<path d="M{f(hx - 36)} {f(top + 2)}L{f(hx + 34)} {f(top + 2)}" stroke="#c8902a" stroke-width="5"/>'
                f'<circle cx="{f(hx - 2)}" cy="{f(top - 6)}" r="6" fill="#d8304a" stroke="{k}" stroke-width="2.5"/>'
                f'<circle cx="{f(hx - 24)}" cy="{f(top - 2)}" r="4" fill="#3a8ad8" stroke="{k}" stroke-width="2"/>'
                f'<circle cx="{f(hx + 20)}" cy="{f(top - 2)}" r="4" fill="#3ac87a" stroke="{k}" stroke-width="2"/>')
    return ""


def pliers(x, y):
    """Red-handled pliers held in the front hand, jaws pointing right."""
    return (f'<g transform="translate({f(x)} {f(y)}) rotate(-35) scale(1.45) translate({f(-x)} {f(-y)})">'
            f'<path d="M{f(x - 22)} {f(y - 8)}L{f(x)} {f(y)}M{f(x - 22)} {f(y + 8)}L{f(x)} {f(y)}" stroke="{INK}" stroke-width="13" stroke-linecap="round"/>'
            f'<path d="M{f(x - 22)} {f(y - 8)}L{f(x)} {f(y)}M{f(x - 22)} {f(y + 8)}L{f(x)} {f(y)}" stroke="#e0402e" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M{f(x)} {f(y)}l30 -9l4 6l-30 6zM{f(x)} {f(y)}l30 9l4 -6l-30 -6z" fill="#c9d0d8" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            f'<circle cx="{f(x + 2)}" cy="{f(y)}" r="5" fill="#8c949e" stroke="{INK}" stroke-width="3"/></g>')


def zombie(rank):
    skin, shirt, trousers, kind = ZOMBIES[rank]
    s = 0.86 + 0.14 * (rank - 1) / 14  # higher ranks stand a little taller
    if kind in ("brute", "viking"):
        s = min(1.0, s + 0.03)
    skin_light, skin_dark = shade(skin, 0.35), shade(skin, -0.3)
    shirt_dark = shade(shirt, -0.3)
    defs = (f'<radialGradient id="skin" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="{skin_light}"/>'
            f'<stop offset="0.7" stop-color="{skin}"/><stop offset="1" stop-color="{skin_dark}"/></radialGradient>'
            f'<linearGradient id="cloth" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(shirt, 0.15)}"/>'
            f'<stop offset="1" stop-color="{shirt_dark}"/></linearGradient>')
    p = []
    p.append(f'<ellipse cx="128" cy="238" rx="66" ry="10" fill="#000" opacity="0.3"/>')
    g = []
    hx, hy, rx, ry = 140, 80, 56, 52
    shoulder_y = 138
    # back arm, reaching forward
    g.append(limb(118, shoulder_y - 4, 196, shoulder_y - 14, 18, shade(shirt, -0.45)))
    g.append(f'<circle cx="204" cy="{f(shoulder_y - 15)}" r="12" fill="{skin_dark}" stroke="{INK}" stroke-width="4"/>')
    # legs and shoes
    g.append(limb(110, 190, 106, 222, 22, trousers, "butt"))
    g.append(limb(142, 190, 146, 222, 22, shade(trousers, 0.1), "butt"))
    g.append(f'<path d="M92 232q0 -14 16 -14h10q10 0 12 14z" fill="#3a2f2a" stroke="{INK}" stroke-width="4"/>'
             f'<path d="M132 232q0 -14 16 -14h10q12 0 14 14z" fill="#3a2f2a" stroke="{INK}" stroke-width="4"/>')
    if kind == "fuse":
        # the exploder: a swollen, glowing belly covered in boils
        g.append(f'<circle cx="126" cy="166" r="54" fill="url(#belly)" stroke="{INK}" stroke-width="5"/>'
                 f'<path d="M96 150q10 8 6 22M150 140q-6 14 4 26M118 196q8 -8 20 -4" stroke="#c84a2a" stroke-width="3" fill="none" stroke-linecap="round"/>'
                 f'<circle cx="106" cy="140" r="8" fill="#e8f08a" stroke="{INK}" stroke-width="3"/>'
                 f'<circle cx="158" cy="186" r="6" fill="#e8f08a" stroke="{INK}" stroke-width="3"/>'
                 f'<circle cx="140" cy="156" r="4" fill="#fffbd0"/>'
                 f'<path d="M76 176h100" stroke="{INK}" stroke-width="12"/><path d="M76 176h100" stroke="{shirt}" stroke-width="6"/>')
        defs += ('<radialGradient id="belly" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#f4f8a0"/>'
                 '<stop offset="0.6" stop-color="#c6d85a"/><stop offset="1" stop-color="#e0782a"/></radialGradient>')
    else:
        # torso with a ragged hem and a stitched patch
        g.append(f'<path d="M90 {shoulder_y - 16}q36 -12 72 0l6 72l-10 -8l-10 10l-10 -9l-10 9l-10 -9l-10 9l-10 -9l-14 8z" '
                 f'fill="url(#cloth)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
        if kind == "catmask":  # mime stripes for the copycat
            g.append('<path d="M92 142h72M92 160h74M90 178h78" stroke="#23232c" stroke-width="8"/>')
        elif kind == "tophat":
            g.append(f'<path d="M126 {shoulder_y - 18}l-12 40l12 -6l12 6z" fill="#f2f2f2" stroke="{INK}" stroke-width="3"/>'
                     f'<path d="M116 {shoulder_y - 14}l10 8l10 -8l0 14l-10 -6l-10 6z" fill="#c8304a" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
        elif kind == "general":
            g.append(f'<path d="M102 {shoulder_y + 6}h22v-6h-22z" fill="#d8304a" stroke="{INK}" stroke-width="2.5"/>'
                     f'<circle cx="106" cy="{shoulder_y + 18}" r="6" fill="#f4c63a" stroke="{INK}" stroke-width="2.5"/>'
                     f'<circle cx="120" cy="{shoulder_y + 18}" r="6" fill="#d0d6de" stroke="{INK}" stroke-width="2.5"/>'
                     f'<path d="M140 {shoulder_y - 14}v66" stroke="#d8a932" stroke-width="4" stroke-dasharray="4 8"/>')
        elif kind == "crown":  # royal robe with ermine trim
            g.append(f'<path d="M138 {shoulder_y - 16}l-6 70" stroke="#f6f2ea" stroke-width="14"/>'
                     f'<path d="M135 {shoulder_y}v4M133 {shoulder_y + 24}v4M131 {shoulder_y + 46}v4" stroke="{INK}" stroke-width="4"/>')
        elif kind == "helmet":  # the sapper's vest with hazard tape
            g.append(f'<path d="M92 {shoulder_y + 28}h74" stroke="#f2c230" stroke-width="12"/>'
                     f'<path d="M98 {shoulder_y + 22}l8 12M114 {shoulder_y + 22}l8 12M130 {shoulder_y + 22}l8 12M146 {shoulder_y + 22}l8 12" stroke="{INK}" stroke-width="4"/>')
        else:
            g.append(f'<rect x="98" y="{shoulder_y + 10}" width="22" height="20" rx="3" fill="{shade(shirt, 0.35)}" stroke="{INK}" stroke-width="3" transform="rotate(-8 109 {shoulder_y + 20})"/>'
                     f'<path d="M100 {shoulder_y + 14}l-6 -2M100 {shoulder_y + 24}l-6 0M120 {shoulder_y + 10}l4 -5" stroke="{INK}" stroke-width="2.5"/>')
    # the head
    g.append(zombie_head(skin, hx, hy, rx, ry))
    g.append(headwear(kind, skin, hx, hy, rx, ry))
    if kind == "fuse":
        top = hy - ry
        g.append(f'<path d="M{hx - 6} {top + 4}q-6 -18 10 -26q12 -6 8 -10" stroke="{INK}" stroke-width="8" fill="none" stroke-linecap="round"/>'
                 f'<path d="M{hx - 6} {top + 4}q-6 -18 10 -26q12 -6 8 -10" stroke="#c8a060" stroke-width="4" fill="none" stroke-linecap="round"/>'
                 f'<polygon points="{star_points(hx + 12, top - 36, 13, 5, 8)}" fill="#ffd23a" stroke="#e0502a" stroke-width="3"/>'
                 f'<circle cx="{hx + 12}" cy="{top - 36}" r="4" fill="#ffffff"/>')
    # front arm, reaching forward, with a three-fingered hand
    g.append(limb(126, shoulder_y + 2, 204, shoulder_y + 4, 20, shirt))
    g.append(f'<path d="M206 {shoulder_y - 8}q14 -4 20 4q8 0 8 8q-2 8 -10 6q-2 8 -12 6q-10 -2 -10 -10z" '
             f'fill="{skin}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    if kind == "helmet":
        g.append(pliers(206, shoulder_y + 2))
    if kind == "brute":  # spiked shoulder pad over the front arm
        g.append(f'<path d="M96 {shoulder_y + 2}q24 -16 46 0q4 22 -22 26q-26 -2 -24 -26z" fill="#6a6f78" stroke="{INK}" stroke-width="4"/>'
                 f'<path d="M104 {shoulder_y - 2}l2 -18l10 14M122 {shoulder_y - 4}l8 -16l4 18" fill="#d8dde4" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    if kind == "crown":  # a little sceptre
        g.append(limb(226, shoulder_y - 40, 214, shoulder_y + 30, 5, "#c8902a")
                 + f'<circle cx="227" cy="{shoulder_y - 44}" r="9" fill="#f4c23a" stroke="{INK}" stroke-width="3.5"/>')
    p.append(f'<g transform="translate(128 236) scale({round(s, 3)}) translate(-128 -236)">'
             + "".join(g) + "</g>")
    return svg(256, 256, "".join(p), defs)


def zombie_hidden():
    """The concealed look: a hooded cloak with a keyhole, light grey for the side tints."""
    defs = ('<linearGradient id="cloak" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="#fafafa"/>'
            '<stop offset="1" stop-color="#bdbdbd"/></linearGradient>'
            '<radialGradient id="hood" cx="0.55" cy="0.5" r="0.6"><stop offset="0" stop-color="#2a2a2a"/>'
            '<stop offset="1" stop-color="#5a5a5a"/></radialGradient>')
    k = "#3a3a3a"
    body = ('<ellipse cx="128" cy="238" rx="66" ry="10" fill="#000" opacity="0.3"/>'
            # sleeve reaching forward behind the cloak
            f'<path d="M130 128L200 122" stroke="{k}" stroke-width="30" stroke-linecap="round"/>'
            '<path d="M130 128L200 122" stroke="#c8c8c8" stroke-width="22" stroke-linecap="round"/>'
            # cloak and hood
            f'<path d="M136 22q-62 4 -68 84q-4 56 -26 124q40 12 88 8q40 4 74 -8q-20 -60 -14 -116q4 -84 -54 -92z" '
            f'fill="url(#cloak)" stroke="{k}" stroke-width="5" stroke-linejoin="round"/>'
            '<path d="M60 226l12 -14l10 16l12 -14l10 16l12 -14l10 16l12 -14l10 16l12 -14l10 16l10 -12" '
            f'fill="none" stroke="{k}" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M92 120q-6 50 -26 100M170 120q-2 50 12 100" stroke="#a8a8a8" stroke-width="4" fill="none"/>'
            f'<ellipse cx="146" cy="84" rx="38" ry="42" fill="url(#hood)" stroke="{k}" stroke-width="4"/>'
            '<circle cx="146" cy="80" r="6" fill="#f0f0f0"/><circle cx="170" cy="82" r="4.5" fill="#f0f0f0"/>'
            # front sleeve and hand
            f'<path d="M128 150L206 144" stroke="{k}" stroke-width="32" stroke-linecap="round"/>'
            '<path d="M128 150L206 144" stroke="#e0e0e0" stroke-width="24" stroke-linecap="round"/>'
            f'<path d="M212 136q12 -2 16 6q8 2 6 10q-4 6 -12 4q-4 6 -12 2q-6 -4 -4 -12z" fill="#d4d4d4" stroke="{k}" stroke-width="4"/>'
            # a keyhole on the chest: symmetric, so it looks the same on mirrored pieces (a "?"
            # would read back to front on the other side)
            '<g stroke="#ffffff" stroke-width="10" stroke-linejoin="round" fill="#ffffff">'
            '<circle cx="122" cy="184" r="13"/><path d="M116 190L110 214H134L128 190z"/></g>'
            '<g fill="#5a5a5a"><circle cx="122" cy="184" r="13"/><path d="M116 190L110 214H134L128 190z"/></g>')
    return svg(256, 256, body, defs)


# ---------------------------------------------------------------------------------------------
# Bomb, flags, particles
# ---------------------------------------------------------------------------------------------

def bomb():
    defs = ('<radialGradient id="ball" cx="0.35" cy="0.3" r="0.75"><stop offset="0" stop-color="#6a7080"/>'
            '<stop offset="0.5" stop-color="#2e323c"/><stop offset="1" stop-color="#14161c"/></radialGradient>')
    body = ('<ellipse cx="128" cy="236" rx="62" ry="10" fill="#000" opacity="0.3"/>'
            f'<circle cx="124" cy="150" r="80" fill="url(#ball)" stroke="{INK}" stroke-width="5"/>'
            '<path d="M76 110q14 -30 48 -34" stroke="#a8b0c0" stroke-width="9" fill="none" stroke-linecap="round" opacity="0.7"/>'
            f'<rect x="140" y="62" width="36" height="28" rx="5" fill="#4a505e" stroke="{INK}" stroke-width="4.5" transform="rotate(30 158 76)"/>'
            f'<path d="M166 62q14 -30 40 -26q16 2 16 -14" stroke="{INK}" stroke-width="9" fill="none" stroke-linecap="round"/>'
            '<path d="M166 62q14 -30 40 -26q16 2 16 -14" stroke="#d8b070" stroke-width="4.5" fill="none" stroke-linecap="round"/>'
            f'<polygon points="{star_points(222, 20, 20, 7, 8)}" fill="#ffd23a" stroke="#e8582a" stroke-width="3"/>'
            '<circle cx="222" cy="20" r="6" fill="#ffffff"/>'
            # a friendly skull on the casing
            '<path d="M98 148q0 -30 28 -30q28 0 28 30q0 14 -10 20v10h-36v-10q-10 -6 -10 -20z" fill="#e8e4d6" stroke="#14161c" stroke-width="3"/>'
            '<circle cx="114" cy="148" r="8" fill="#2a2d36"/><circle cx="138" cy="148" r="8" fill="#2a2d36"/>'
            '<path d="M126 158l-4 8h8z" fill="#2a2d36"/><path d="M116 178v-8M126 178v-8M136 178v-8" stroke="#2a2d36" stroke-width="3"/>')
    return svg(256, 256, body, defs)


def bomb_exploding():
    defs = ('<radialGradient id="blast" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.3" stop-color="#fff2a0"/><stop offset="0.65" stop-color="#ffb030"/>'
            '<stop offset="1" stop-color="#e8401e"/></radialGradient>')
    rnd = random.Random(6)
    pts = []
    for i in range(28):
        r = 118 if i % 2 == 0 else 70 + rnd.random() * 18
        a = math.radians(i * 360 / 28 - 90)
        pts.append(f"{f(128 + r * math.cos(a))},{f(132 + r * 0.95 * math.sin(a))}")
    body = (f'<polygon points="{" ".join(pts)}" fill="url(#blast)" stroke="#a82a14" stroke-width="5" stroke-linejoin="round"/>'
            f'<polygon points="{star_points(128, 132, 70, 40, 9, -70)}" fill="#fff6c0" opacity="0.85"/>'
            '<circle cx="60" cy="60" r="14" fill="#6a6a70" opacity="0.8"/><circle cx="200" cy="210" r="18" fill="#6a6a70" opacity="0.7"/>'
            '<circle cx="210" cy="56" r="10" fill="#6a6a70" opacity="0.7"/>'
            f'<path d="M40 190l16 -8l4 12zM206 120l18 2l-8 14zM96 26l12 10l-14 6z" fill="#2e323c" stroke="{INK}" stroke-width="3"/>'
            f'<text x="128" y="150" font-family="{FONT}" font-weight="bold" font-size="52" text-anchor="middle" '
            f'fill="#e8401e" stroke="#ffffff" stroke-width="7" paint-order="stroke" transform="rotate(-8 128 132)">BOOM</text>')
    return svg(256, 256, body, defs)


def flag(colour):
    main = {"blue": "#2f6fe0", "red": "#d8362e"}[colour]
    defs = (f'<linearGradient id="cloth" x1="0" y1="0" x2="1" y2="0.3"><stop offset="0" stop-color="{shade(main, -0.25)}"/>'
            f'<stop offset="0.5" stop-color="{shade(main, 0.15)}"/><stop offset="1" stop-color="{shade(main, -0.2)}"/></linearGradient>')
    body = ('<ellipse cx="100" cy="236" rx="56" ry="10" fill="#000" opacity="0.3"/>'
            f'<path d="M62 236q2 -20 26 -22h28q24 2 26 22z" fill="#5a4430" stroke="{INK}" stroke-width="4.5"/>'
            + limb(86, 222, 86, 34, 9, "#8a6a4a", "butt") +
            f'<circle cx="86" cy="30" r="10" fill="#f1c242" stroke="{INK}" stroke-width="4"/>'
            # waving cloth with a tattered trailing edge
            f'<path d="M90 40q36 -16 70 0q28 14 64 -2l-12 26l14 20l-14 22l12 26q-32 14 -64 0q-36 -14 -70 2z" '
            f'fill="url(#cloth)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            '<path d="M100 150q30 -14 60 0M104 56q30 -12 56 0" stroke="#ffffff" stroke-width="4" opacity="0.3" fill="none"/>'
            # skull emblem
            '<g transform="translate(150 96) scale(1.3) translate(-150 -90)">'
            f'<path d="M128 88q0 -22 22 -22q22 0 22 22q0 10 -8 15v8h-28v-8q-8 -5 -8 -15z" fill="#f6f2e4" stroke="{INK}" stroke-width="3"/>'
            f'<circle cx="141" cy="88" r="6" fill="{shade(main, -0.5)}"/><circle cx="159" cy="88" r="6" fill="{shade(main, -0.5)}"/>'
            f'<path d="M143 111v-6M150 111v-6M157 111v-6" stroke="{shade(main, -0.5)}" stroke-width="2.5"/></g>')
    return svg(256, 256, body, defs)


def particle_star():
    defs = ('<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.8"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    body = ('<circle cx="32" cy="32" r="31" fill="url(#glow)"/>'
            f'<polygon points="{star_points(32, 33, 27, 11)}" fill="#ffffff" stroke="#f2f2f2" stroke-width="2" stroke-linejoin="round"/>')
    return svg(64, 64, body, defs)


def particle_smoke():
    defs = ('<radialGradient id="puff" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
            '<stop offset="0.6" stop-color="#f0f0f0" stop-opacity="0.55"/><stop offset="1" stop-color="#e8e8e8" stop-opacity="0"/></radialGradient>')
    body = ('<circle cx="24" cy="36" r="20" fill="url(#puff)"/><circle cx="40" cy="34" r="22" fill="url(#puff)"/>'
            '<circle cx="32" cy="22" r="18" fill="url(#puff)"/>')
    return svg(64, 64, body, defs)


# ---------------------------------------------------------------------------------------------
# Board
# ---------------------------------------------------------------------------------------------

def tile():
    defs = ('<linearGradient id="stone" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#f2f1ec"/>'
            '<stop offset="1" stop-color="#c9c8c1"/></linearGradient>')
    body = ('<rect x="6" y="6" width="244" height="244" rx="26" fill="#9e9e98"/>'
            '<rect x="6" y="4" width="244" height="236" rx="26" fill="url(#stone)"/>'
            '<rect x="14" y="12" width="228" height="220" rx="20" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.6"/>'
            '<path d="M40 60l24 10l10 24M190 170l18 -10l14 12M176 40l-8 20" stroke="#bcbcb6" stroke-width="3" fill="none" '
            'stroke-linecap="round"/>'
            '<circle cx="200" cy="80" r="5" fill="#cacac4"/><circle cx="66" cy="190" r="4" fill="#cacac4"/>')
    return svg(256, 256, body, defs)


def tile_frame():
    body = ('<rect x="8" y="8" width="240" height="240" rx="26" fill="none" stroke="#ffffff" stroke-width="12"/>'
            '<rect x="22" y="22" width="212" height="212" rx="16" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.6"/>'
            '<path d="M8 60V34q0 -26 26 -26h26M196 8h26q26 0 26 26v26M248 196v26q0 26 -26 26h-26M60 248H34q-26 0 -26 -26v-26" '
            'fill="none" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>')
    return svg(256, 256, body)


def tufts(rnd, count, w, h, y_min, colours, size=(10, 26)):
    out = []
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(y_min, h)
        s = rnd.uniform(*size)
        c = rnd.choice(colours)
        out.append(f'<path d="M{f(x)} {f(y)}l{f(-s * 0.5)} {f(-s)}l{f(s * 0.6)} {f(s * 0.7)}l{f(0.2 * s)} {f(-s * 1.2)}'
                   f'l{f(s * 0.3)} {f(s * 1.1)}l{f(s * 0.5)} {f(-s * 0.8)}l{f(-s * 0.2)} {f(s * 0.9)}z" fill="{c}"/>')
    return "".join(out)


def board_background():
    rnd = random.Random(9)
    w, h = 1920, 1080
    defs = ('<radialGradient id="soil" cx="0.5" cy="0.45" r="0.75"><stop offset="0" stop-color="#2f3a28"/>'
            '<stop offset="0.7" stop-color="#1c2418"/><stop offset="1" stop-color="#0d110b"/></radialGradient>'
            '<linearGradient id="fog" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a8b8c8" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#a8b8c8" stop-opacity="0.18"/></linearGradient>')
    p = [f'<rect width="{w}" height="{h}" fill="url(#soil)"/>']
    for _ in range(14):  # darker and lighter soil patches
        p.append(f'<ellipse cx="{f(rnd.uniform(0, w))}" cy="{f(rnd.uniform(0, h))}" rx="{f(rnd.uniform(80, 220))}" '
                 f'ry="{f(rnd.uniform(30, 90))}" fill="{rnd.choice(["#3a3326", "#141a12", "#2a3a24"])}" opacity="0.45"/>')
    for _ in range(40):  # pebbles
        p.append(f'<ellipse cx="{f(rnd.uniform(0, w))}" cy="{f(rnd.uniform(0, h))}" rx="{f(rnd.uniform(4, 11))}" '
                 f'ry="{f(rnd.uniform(3, 7))}" fill="{rnd.choice(["#4a4a44", "#5a5850", "#3a3a36"])}"/>')
    p.append(tufts(rnd, 70, w, h, 0, ["#2c4426", "#35502c", "#22361e"]))
    # a few bones and skulls at the edges of the field
    for x, y, a in ((140, 980, 20), (1780, 120, -30), (1720, 960, 70), (210, 140, -60)):
        p.append(f'<g transform="rotate({a} {x} {y})" fill="#8c8a78" opacity="0.6"><rect x="{x - 30}" y="{y - 5}" width="60" height="10" rx="5"/>'
                 f'<circle cx="{x - 30}" cy="{y - 6}" r="8"/><circle cx="{x - 30}" cy="{y + 6}" r="8"/>'
                 f'<circle cx="{x + 30}" cy="{y - 6}" r="8"/><circle cx="{x + 30}" cy="{y + 6}" r="8"/></g>')
    for x, y in ((90, 560), (1830, 520)):
        p.append(f'<g fill="#8c8a78" opacity="0.55"><path d="M{x - 26} {y}q0 -30 26 -30q26 0 26 30q0 12 -8 18v10h-36v-10q-8 -6 -8 -18z"/>'
                 f'<circle cx="{x - 10}" cy="{y}" r="7" fill="#1c2418"/><circle cx="{x + 10}" cy="{y}" r="7" fill="#1c2418"/></g>')
    p.append(f'<rect y="{h * 0.55}" width="{w}" height="{h * 0.45}" fill="url(#fog)"/>')
    return svg(w, h, "".join(p), defs)


def menu_background():
    rnd = random.Random(13)
    w, h = 1920, 1080
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#070b1e"/>'
            '<stop offset="0.55" stop-color="#1e2748"/><stop offset="1" stop-color="#3a4a62"/></linearGradient>'
            '<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5"><stop offset="0.3" stop-color="#f8f2d0" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#f8f2d0" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="moon" cx="0.4" cy="0.4" r="0.6"><stop offset="0" stop-color="#fffbe8"/>'
            '<stop offset="1" stop-color="#e0d8b0"/></radialGradient>'
            '<linearGradient id="mist" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9ab0c8" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#9ab0c8" stop-opacity="0.35"/></linearGradient>')
    p = [f'<rect width="{w}" height="{h}" fill="url(#sky)"/>']
    for _ in range(60):
        p.append(f'<circle cx="{f(rnd.uniform(0, w))}" cy="{f(rnd.uniform(0, h * 0.55))}" r="{f(rnd.uniform(1, 3))}" '
                 f'fill="#ffffff" opacity="{f(rnd.uniform(0.3, 0.9))}"/>')
    mx, my = 1460, 280
    p.append(f'<circle cx="{mx}" cy="{my}" r="330" fill="url(#halo)"/>'
             f'<circle cx="{mx}" cy="{my}" r="140" fill="url(#moon)"/>'
             f'<circle cx="{mx - 40}" cy="{my - 30}" r="26" fill="#d6cda4" opacity="0.6"/>'
             f'<circle cx="{mx + 50}" cy="{my + 40}" r="36" fill="#d6cda4" opacity="0.5"/>'
             f'<circle cx="{mx + 20}" cy="{my - 70}" r="14" fill="#d6cda4" opacity="0.5"/>')
    # thin clouds across the moon
    p.append(f'<path d="M1180 330q80 -40 180 -10q70 -30 160 0q90 -10 140 30q-240 20 -480 -20z" fill="#2a3454" opacity="0.8"/>'
             f'<path d="M300 200q90 -30 200 -4q60 -20 130 6q-170 18 -330 -2z" fill="#2a3454" opacity="0.6"/>')
    # bats
    for x, y, s in ((1230, 170, 1), (1320, 120, 0.7), (700, 240, 0.8)):
        p.append(f'<path transform="translate({x} {y}) scale({s})" d="M0 0q-20 -20 -44 -8q16 0 18 12q-10 -6 -20 4q16 -2 22 8'
                 f'q8 -6 24 -6q16 0 24 6q6 -10 22 -8q-10 -10 -20 -4q2 -12 18 -12q-24 -12 -44 8z" fill="#0b0f1e"/>')
    # far and near hills
    p.append(f'<path d="M0 760q240 -90 520 -40q300 -80 620 -10q320 -70 780 0V{h}H0z" fill="#1a2436"/>'
             f'<path d="M0 860q300 -70 640 -20q340 -60 700 10q300 -40 580 -10V{h}H0z" fill="#111826"/>')
    # tombstones on the near hill
    for x, y, s, kind in ((260, 850, 1.0, "round"), (430, 835, 0.8, "cross"), (1010, 850, 0.9, "round"),
                          (1180, 860, 1.1, "cross"), (1560, 850, 0.95, "round"), (1720, 855, 0.75, "round"),
                          (760, 845, 0.7, "round")):
        if kind == "round":
            shape = ('<path d="M-40 0v-90q0 -40 40 -40q40 0 40 40v90z" fill="#273046"/>'
                     '<path d="M8 -128q32 6 32 38v90" stroke="#4a5878" stroke-width="6" fill="none"/>'
                     '<path d="M-16 -80h32M0 -96v44" stroke="#1a2132" stroke-width="6"/>')
        else:
            shape = ('<path d="M-10 0v-90h-30v-22h30v-30h20v30h30v22h-30v90z" fill="#273046"/>'
                     '<path d="M10 -142v30h30v22M10 -90v90" stroke="#4a5878" stroke-width="5" fill="none"/>')
        p.append(f'<g transform="translate({x} {y}) scale({f(s * 1.3)})">{shape}</g>')
    # dead tree on the left
    p.append('<path d="M80 900q30 -200 10 -380q-40 -60 -110 -80l10 -14q60 12 100 60q0 -80 -50 -150l14 -6q56 60 60 150'
             'q30 -70 100 -100l8 12q-70 40 -90 110q20 160 0 398z" fill="#0b101c"/>')
    # iron fence
    fence = ['<path d="M1300 950h620M1300 1000h620" stroke="#0b101c" stroke-width="8"/>']
    for i in range(16):
        x = 1310 + i * 40
        fence.append(f'<path d="M{x} 1040v-130l-8 0l8 -20l8 20l-8 0" stroke="#0b101c" stroke-width="7" fill="#0b101c"/>')
    p.append("".join(fence))
    # a hand rising from the ground, and glowing eyes in the dark
    p.append('<path d="M600 940q-4 -40 4 -70l-6 -30q0 -8 8 -6l8 28l0 -40q2 -8 8 -2l4 40l6 -42q4 -6 8 0l-2 44l10 -34q6 -4 8 2'
             'l-8 46q-6 40 -4 64z" fill="#4a6a3a" stroke="#0b101c" stroke-width="4"/>')
    for x, y in ((880, 930), (1470, 960), (330, 990)):
        p.append(f'<circle cx="{x}" cy="{y}" r="6" fill="#b6ff6a"/><circle cx="{x + 22}" cy="{y + 2}" r="6" fill="#b6ff6a"/>')
    p.append(f'<rect y="780" width="{w}" height="300" fill="url(#mist)"/>'
             f'<path d="M0 1080V980q300 -40 700 -10q500 -40 1220 0V1080z" fill="#0a0f18"/>')
    p.append(tufts(rnd, 40, w, h, 1000, ["#121c16", "#0e1712"], (14, 30)))
    return svg(w, h, "".join(p), defs)


# ---------------------------------------------------------------------------------------------
# Interface
# ---------------------------------------------------------------------------------------------

def logo():
    w, h = 800, 400
    defs = ('<linearGradient id="slime" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#d8ff8a"/>'
            '<stop offset="0.55" stop-color="#8ad23a"/><stop offset="1" stop-color="#3f8a1e"/></linearGradient>'
            '<linearGradient id="slime2" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f0e6ff"/>'
            '<stop offset="0.55" stop-color="#b48ae8"/><stop offset="1" stop-color="#6a3aa8"/></linearGradient>')
    style = (f'font-family="{FONT}" font-weight="bold" text-anchor="middle" stroke="#0e1a0a" stroke-width="16" '
             'stroke-linejoin="round" paint-order="stroke"')
    p = []
    # drips under the first line
    for x, ln in ((168, 44), (262, 26), (372, 58), (470, 30), (590, 48), (660, 22)):
        p.append(f'<path d="M{x - 9} 150v{ln}q9 18 18 0v-{ln}z" fill="#7ac832" stroke="#0e1a0a" stroke-width="6"/>')
    p.append(f'<text x="400" y="168" font-size="150" {style} fill="url(#slime)" letter-spacing="4">HIDDEN</text>')
    for x, ln in ((250, 40), (420, 28), (560, 50)):
        p.append(f'<path d="M{x - 9} 330v{ln}q9 18 18 0v-{ln}z" fill="#9a6ad8" stroke="#0e1a0a" stroke-width="6"/>')
    p.append(f'<text x="400" y="346" font-size="168" {style} fill="url(#slime2)" letter-spacing="6">HORDE</text>')
    # a peeking pair of eyes in the O of HORDE
    p.append('<circle cx="326" cy="268" r="11" fill="#fbfbe8" stroke="#0e1a0a" stroke-width="3"/>'
             '<circle cx="344" cy="270" r="8" fill="#fbfbe8" stroke="#0e1a0a" stroke-width="3"/>'
             '<circle cx="329" cy="270" r="4.5" fill="#0e1a0a"/><circle cx="346" cy="271" r="3.5" fill="#0e1a0a"/>')
    return svg(w, h, "".join(p), defs)


def button():
    defs = ('<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#c8c8c8"/></linearGradient>')
    body = ('<rect x="4" y="8" width="248" height="116" rx="24" fill="#6e6e6e"/>'
            '<rect x="4" y="4" width="248" height="112" rx="24" fill="url(#face)"/>'
            '<rect x="12" y="10" width="232" height="46" rx="20" fill="#ffffff" opacity="0.55"/>'
            '<rect x="5.5" y="5.5" width="245" height="109" rx="22.5" fill="none" stroke="#8a8a8a" stroke-width="3"/>')
    return svg(256, 128, body, defs, stretch=True)


def panel():
    defs = ('<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#dedede"/></linearGradient>')
    body = ('<rect x="4" y="4" width="504" height="504" rx="36" fill="url(#face)"/>'
            '<rect x="14" y="14" width="484" height="484" rx="28" fill="none" stroke="#b0b0b0" stroke-width="4"/>'
            '<rect x="4" y="4" width="504" height="504" rx="36" fill="none" stroke="#8c8c8c" stroke-width="6"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="8" fill="#a8a8a8" stroke="#8c8c8c" stroke-width="2"/>'
                      for x, y in ((36, 36), (476, 36), (36, 476), (476, 476))))
    return svg(512, 512, body, defs, stretch=True)


def bubble():
    body = ('<path d="M40 8h432q32 0 32 32v300q0 32 -32 32H150l-60 44l10 -44H40q-32 0 -32 -32V40q0 -32 32 -32z" '
            'fill="#ffffff" stroke="#9a9a9a" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M40 22h432q18 0 18 18v40" fill="none" stroke="#e6e6e6" stroke-width="6" stroke-linecap="round"/>')
    return svg(512, 424, body, stretch=True)


def clock():
    defs = ('<radialGradient id="dial" cx="0.45" cy="0.4" r="0.6"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#e4e0d0"/></radialGradient>')
    ticks = "".join(
        f'<path d="M{f(128 + 72 * math.cos(math.radians(a)))} {f(144 + 72 * math.sin(math.radians(a)))}'
        f'L{f(128 + (60 if a % 90 == 0 else 66) * math.cos(math.radians(a)))} '
        f'{f(144 + (60 if a % 90 == 0 else 66) * math.sin(math.radians(a)))}" stroke="{INK}" '
        f'stroke-width="{6 if a % 90 == 0 else 3}" stroke-linecap="round"/>' for a in range(0, 360, 30))
    body = (f'<rect x="110" y="20" width="36" height="22" rx="6" fill="#c8902a" stroke="{INK}" stroke-width="5"/>'
            f'<path d="M196 58l14 -14" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
            f'<path d="M196 58l14 -14" stroke="#c8902a" stroke-width="8" stroke-linecap="round"/>'
            f'<circle cx="128" cy="144" r="96" fill="#c8902a" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="128" cy="144" r="80" fill="url(#dial)" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M128 144V80A64 64 0 0 1 183.4 112z" fill="#d8432a" opacity="0.25"/>'
            + ticks +
            f'<path d="M128 144L128 88" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M128 144L166 122" stroke="#d8432a" stroke-width="5" stroke-linecap="round"/>'
            f'<circle cx="128" cy="144" r="9" fill="{INK}"/>')
    return svg(256, 256, body, defs)


# ---------------------------------------------------------------------------------------------
# Animation sets
# ---------------------------------------------------------------------------------------------

def frame(picture, offset=(0, 0), rotation=0, scale=(1, 1), tint=None):
    fr = {"picture": picture}
    if offset != (0, 0):
        fr["offset"] = [round(offset[0], 3), round(offset[1], 3)]
    if rotation:
        fr["rotation"] = round(rotation, 2)
    if scale != (1, 1):
        fr["scale"] = [round(scale[0], 3), round(scale[1], 3)]
    if tint is not None:
        fr["tint"] = [round(c, 3) for c in tint]
    return fr


def zombie_animations(picture, overlay=None):
    idle = []
    for i in range(16):  # 2 s breathing cycle; squash keeps the feet roughly planted
        t = math.sin(2 * math.pi * i / 16)
        idle.append(frame(picture, (0, 0.012 * t), 0, (1 - 0.012 * t, 1 + 0.02 * t)))
    walk = []
    for i in range(8):  # one stride a second, two steps
        a = 2 * math.pi * i / 8
        bob = abs(math.sin(a))
        walk.append(frame(picture, (0, 0.045 * bob), -5 * math.sin(a) - 3, (1, 1 - 0.03 * (1 - bob))))
    attack = []
    lunge = [0, 0.05, 0.14, 0.22, 0.22, 0.14, 0.06, 0]
    for i, d in enumerate(lunge):  # forward is +x in the picture's own frame
        attack.append(frame(picture, (d, 0.02 * math.sin(math.pi * i / 7)), -14 * d / 0.22,
                            (1 + 0.3 * d, 1 - 0.2 * d)))
    die = []
    n = 12
    for i in range(n):  # topple backwards, sink and fade over 1.2 s
        t = i / (n - 1)
        e = t * t * (3 - 2 * t)
        die.append(frame(picture, (-0.12 * e, -0.18 * e), 80 * e, (1 - 0.35 * e, 1 - 0.45 * e),
                         (1, 1 - 0.4 * e, 1 - 0.4 * e, 1 - t)))
    exploding = []
    n = 12
    for i in range(n):  # swell, flash red and white, then burst away over 1.2 s
        t = i / (n - 1)
        swell = 1 + 0.5 * t
        flash = (1, 0.3, 0.25, 1) if i % 2 == 0 else (1, 1, 1, 1)
        alpha = 1 if t < 0.75 else 1 - (t - 0.75) / 0.25
        shake = 0.02 * (1 if i % 2 else -1) * t
        exploding.append(frame(picture, (shake, 0.05 * t), 0, (swell * (1 + 0.08 * (i % 2)), swell),
                               (flash[0], flash[1], flash[2], alpha)))
    out = {"default": "Idle", "states": {
        "Idle": {"fps": 8, "loop": True, "frames": idle},
        "Walk": {"fps": 8, "loop": True, "frames": walk},
        "Attack": {"fps": 12, "loop": True, "frames": attack},
        "Die": {"fps": 10, "loop": False, "frames": die},
        "Exploding": {"fps": 10, "loop": False, "frames": exploding},
    }}
    if overlay:
        out["overlay"] = overlay
    return out


def bomb_animations():
    idle = []
    for i in range(12):
        t = math.sin(2 * math.pi * i / 12)
        idle.append(frame("bomb", (0, 0), 0, (1 + 0.03 * t, 1 + 0.03 * t), (1, 1 - 0.06 * max(t, 0), 1 - 0.1 * max(t, 0), 1)))
    explode = [frame("bomb", (0, 0), 0, (1.1, 0.9), (1, 0.5, 0.4, 1)), frame("bomb", (0, 0), 0, (1.15, 1.15))]
    n = 13
    for i in range(n):  # the blast swells and fades: 15 frames at 10 fps = 1.5 s
        t = i / (n - 1)
        explode.append(frame("bomb_exploding", (0, 0.04 * t), 8 * t, (0.9 + 0.9 * t, 0.9 + 0.9 * t),
                             (1, 1, 1, 1 if t < 0.4 else 1 - (t - 0.4) / 0.6)))
    return {"default": "Idle", "states": {
        "Idle": {"fps": 8, "loop": True, "frames": idle},
        "Explode": {"fps": 10, "loop": False, "frames": explode},
    }}


def flag_animations(picture):
    idle = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        idle.append(frame(picture, (0, 0), 3 * math.sin(a), (1 + 0.03 * math.sin(a + 1), 1 - 0.015 * math.cos(a))))
    captured = []
    n = 12
    for i in range(n):  # jump, spin a little, and bow down
        t = i / (n - 1)
        captured.append(frame(picture, (0, 0.25 * math.sin(math.pi * t)), 20 * math.sin(2 * math.pi * t),
                              (1 + 0.2 * math.sin(math.pi * t), 1 + 0.2 * math.sin(math.pi * t)),
                              (1, 1, 1, 1 if t < 0.7 else 1 - 0.5 * (t - 0.7) / 0.3)))
    return {"default": "Idle", "states": {
        "Idle": {"fps": 8, "loop": True, "frames": idle},
        "Captured": {"fps": 10, "loop": False, "frames": captured},
    }}


# ---------------------------------------------------------------------------------------------

def pictures():
    out = {f"zombie_{r}": zombie(r) for r in ZOMBIES}
    out.update({f"badge_{r}": badge(r) for r in ZOMBIES})
    out.update({
        "zombie_hidden": zombie_hidden(), "bomb": bomb(), "bomb_exploding": bomb_exploding(),
        "flag_blue": flag("blue"), "flag_red": flag("red"), "particle_star": particle_star(),
        "particle_smoke": particle_smoke(), "tile": tile(), "tile_frame": tile_frame(),
        "board_background": board_background(), "menu_background": menu_background(), "logo": logo(),
        "button": button(), "panel": panel(), "bubble": bubble(), "clock": clock(),
    })
    return out


def animations():
    out = {f"zombie_{r}": zombie_animations(f"zombie_{r}", badge_overlay(r)) for r in ZOMBIES}
    out["zombie_hidden"] = zombie_animations("zombie_hidden")  # no overlay: it must not tell the rank
    out["bomb"] = bomb_animations()
    out["flag_blue"] = flag_animations("flag_blue")
    out["flag_red"] = flag_animations("flag_red")
    return out


def check_piece_size(assets):
    """Warns when the pieces' sprite size in the scene data no longer matches PIECE_SPRITE_SIZE,
    which would put the badge overlays out of place."""
    path = os.path.join(assets, "scenes", "pieces.json")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as fh:
        scene = json.load(fh)
    for template in scene.get("templates", []):
        for component in template.get("components", []):
            if (component.get("type") == "SpriteRenderer" and str(component.get("picture", "")).startswith("zombie_")
                    and component.get("size", [1, 1]) != [PIECE_SPRITE_SIZE, PIECE_SPRITE_SIZE]):
                print(f"warning: {template.get('name')} is drawn at size {component.get('size', [1, 1])}, but the "
                      f"badge overlays assume {PIECE_SPRITE_SIZE}; update PIECE_SPRITE_SIZE")


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=root, help="assets folder (default: the repository's)")
    args = parser.parse_args()
    pic_dir, anim_dir = os.path.join(args.out, "pictures"), os.path.join(args.out, "animations")
    os.makedirs(pic_dir, exist_ok=True)
    os.makedirs(anim_dir, exist_ok=True)
    for name, text in pictures().items():
        with open(os.path.join(pic_dir, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(text)
    for name, data in animations().items():
        with open(os.path.join(anim_dir, name + ".json"), "w", encoding="utf-8") as fh:
            json.dump(data, fh, indent=1)
            fh.write("\n")
    check_piece_size(root)
    print(f"wrote {len(pictures())} pictures to {pic_dir} and {len(animations())} animation sets to {anim_dir}")


if __name__ == "__main__":
    main()
