#!/usr/bin/env python3
"""Draws pde-host's application icon for the desktop's menus: a printer
with a sheet carrying the four toner colours, as PNG files of 48, 128 and
256 pixels in resources/linux/icons/<size>/zr450-9-pde-host.png. Standard
library only; the drawing code is the profile icon's.

usage: make-app-icon.py [RESOURCES_LINUX_FOLDER]
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (48, 128, 256)
ICON_NAME = "zr450-9-pde-host.png"

BODY = (70, 78, 92)
BODY_LIGHT = (120, 130, 146)
PAPER = (250, 250, 246)
INKS = ((0, 160, 220), (220, 0, 130), (245, 210, 0), (30, 30, 30))


def drawing_code():
    spec = importlib.util.spec_from_file_location("profile_icon",
                                                  os.path.join(HERE, "make-profile-icon.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def printer(x, y):
    # The sheet coming out of the top, its colour bands, then the body.
    if 0.28 <= x <= 0.72 and 0.08 <= y <= 0.50:
        if 0.34 <= x <= 0.66 and 0.16 <= y <= 0.40:
            band = min(3, int((x - 0.34) / 0.08))
            return INKS[band]
        return PAPER
    if rounded(x, y, 0.08, 0.38, 0.92, 0.80, 0.08):
        if 0.22 <= x <= 0.78 and 0.62 <= y <= 0.68:
            return BODY_LIGHT  # the output slot
        return BODY
    if 0.24 <= x <= 0.76 and 0.80 <= y <= 0.90:
        return PAPER  # the printed sheet below
    return None


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources", "linux")
    draw = drawing_code()
    for size in SIZES:
        folder = os.path.join(target, "icons", str(size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, ICON_NAME), "wb") as out:
            out.write(draw.render(size, printer))
    return 0


if __name__ == "__main__":
    sys.exit(main())
