#!/usr/bin/env python3
"""Prints the conveyor part of bg_ingame.svg (hatch, belt, side rails, front roller).

The belt is drawn in the round's perspective so that the pieces ride on it: the camera's
vanishing point sits at (240, 200) on the 480 x 800 picture with a focal length of 400, and
the rail's slot i stands at depth 100 * i. Keep these numbers in step with the round layout.
Usage: tools/sprites/conveyor.py  (paste the output over the conveyor part of the SVG).
"""

VANISH_X, VANISH_Y = 240.0, 200.0
FOCAL = 400.0
BELT_DROP = 330.0  # the belt's surface below the vanishing point, in world units
BELT_HALF = 85.0  # half the belt's width
RAIL_HALF = 14.0  # width of each side rail
FRONT_Z, BACK_Z = -60.0, 1000.0
SLAT_STEP = 40.0


def scale(z):
    return FOCAL / (FOCAL + z)


def y_at(z):
    return VANISH_Y + BELT_DROP * scale(z)


def x_at(z, offset):
    return VANISH_X + offset * scale(z)


def quad(z0, z1, left, right):
    pts = [(x_at(z0, left), y_at(z0)), (x_at(z1, left), y_at(z1)),
           (x_at(z1, right), y_at(z1)), (x_at(z0, right), y_at(z0))]
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"


def main():
    back_y = y_at(BACK_Z)
    out = []
    out.append("  <!-- the oven hatch the pieces come out of, at the far end of the belt -->")
    hx, hy = x_at(BACK_Z, BELT_HALF + 70), back_y + 6
    ix = x_at(BACK_Z, BELT_HALF + 22)
    out.append(f'  <path d="M{2 * VANISH_X - hx:.1f} {hy:.1f} L{2 * VANISH_X - hx:.1f} {hy - 62:.1f} '
               f'C{2 * VANISH_X - hx:.1f} {hy - 104:.1f} {hx:.1f} {hy - 104:.1f} {hx:.1f} {hy - 62:.1f} '
               f'L{hx:.1f} {hy:.1f} Z" fill="#C9803C" stroke="#472E1B" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'  <path d="M{2 * VANISH_X - ix:.1f} {hy:.1f} L{2 * VANISH_X - ix:.1f} {hy - 48:.1f} '
               f'C{2 * VANISH_X - ix:.1f} {hy - 80:.1f} {ix:.1f} {hy - 80:.1f} {ix:.1f} {hy - 48:.1f} '
               f'L{ix:.1f} {hy:.1f} Z" fill="#3A2616" stroke="#472E1B" stroke-width="3"/>')
    out.append(f'  <path d="M{2 * VANISH_X - ix + 3:.1f} {hy:.1f} C{2 * VANISH_X - ix + 8:.1f} {hy - 18:.1f} '
               f'{ix - 8:.1f} {hy - 18:.1f} {ix - 3:.1f} {hy:.1f} Z" fill="#FF9321" opacity="0.55"/>')
    out.append("  <!-- the belt -->")
    out.append(f'  <path d="{quad(FRONT_Z, BACK_Z, -BELT_HALF, BELT_HALF)}" fill="#6E5A4A"/>')
    slats = []
    z = FRONT_Z + SLAT_STEP
    while z < BACK_Z:
        slats.append(f"M{x_at(z, -BELT_HALF) + 2:.1f} {y_at(z):.1f} H{x_at(z, BELT_HALF) - 2:.1f}")
        z += SLAT_STEP
    out.append(f'  <path d="{" ".join(slats)}" stroke="#5A4738" stroke-width="3"/>')
    out.append(f'  <path d="{quad(FRONT_Z, BACK_Z, -BELT_HALF * 0.62, -BELT_HALF * 0.46)}" '
               'fill="#FFFFFF" opacity="0.08"/>')
    out.append(f'  <path d="{quad(FRONT_Z, BACK_Z, -BELT_HALF, BELT_HALF)}" fill="none" '
               'stroke="#472E1B" stroke-width="4" stroke-linejoin="round"/>')
    out.append("  <!-- side rails -->")
    out.append(f'  <path d="{quad(FRONT_Z, BACK_Z, -BELT_HALF - RAIL_HALF, -BELT_HALF)}" '
               'fill="#B8A08C" stroke="#472E1B" stroke-width="3.5" stroke-linejoin="round"/>')
    out.append(f'  <path d="{quad(FRONT_Z, BACK_Z, BELT_HALF, BELT_HALF + RAIL_HALF)}" '
               'fill="#9C846F" stroke="#472E1B" stroke-width="3.5" stroke-linejoin="round"/>')
    fy = y_at(FRONT_Z)
    fl, fr = x_at(FRONT_Z, -BELT_HALF - RAIL_HALF), x_at(FRONT_Z, BELT_HALF + RAIL_HALF)
    out.append("  <!-- front roller and the machine's front over the counter -->")
    out.append(f'  <rect x="{fl - 4:.1f}" y="{fy - 10:.1f}" width="{fr - fl + 8:.1f}" height="20" rx="10" '
               'fill="#B8A08C" stroke="#472E1B" stroke-width="4"/>')
    out.append(f'  <rect x="{fl + 2:.1f}" y="{fy - 6:.1f}" width="{fr - fl - 4:.1f}" height="5" rx="2.5" '
               'fill="#E2D3C4"/>')
    out.append(f'  <path d="M{fl:.1f} {fy + 10:.1f} L{fr:.1f} {fy + 10:.1f} L{fr - 8:.1f} 700 '
               f'Q{fr - 10:.1f} 712 {fr - 22:.1f} 712 L{fl + 22:.1f} 712 Q{fl + 10:.1f} 712 {fl + 8:.1f} 700 Z" '
               'fill="#8E7866" stroke="#472E1B" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'  <path d="M{fl + 16:.1f} {fy + 22:.1f} H{fr - 16:.1f}" stroke="#A8917D" stroke-width="5" '
               'stroke-linecap="round"/>')
    out.append(f'  <g fill="#D8C6B4" stroke="#472E1B" stroke-width="2"><circle cx="{fl + 18:.1f}" cy="{fy + 30:.1f}" r="4"/>'
               f'<circle cx="{fr - 18:.1f}" cy="{fy + 30:.1f}" r="4"/><circle cx="{fl + 24:.1f}" cy="696" r="4"/>'
               f'<circle cx="{fr - 24:.1f}" cy="696" r="4"/></g>')
    print("\n".join(out))


if __name__ == "__main__":
    main()
