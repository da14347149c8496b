#!/usr/bin/env python3
"""Writes examples/color-test-page.pdf: one A4 page of colour patches, a gray
ramp from white to black and a photo-like gradient, for the print preview's
colour checks. Plain PDF operators only, so it needs no library."""

import sys
from pathlib import Path

WIDTH, HEIGHT = 595, 842


def patches():
    ops = []
    colours = [
        (1, 0, 0), (0, 1, 0), (0, 0, 1),
        (0, 1, 1), (1, 0, 1), (1, 1, 0),
        (1, 0.5, 0), (0.5, 0, 1), (0, 0.6, 0.3),
    ]
    for i, (r, g, b) in enumerate(colours):
        x = 50 + (i % 3) * 170
        y = HEIGHT - 220 - (i // 3) * 130
        ops.append(f"{r} {g} {b} rg {x} {y} 150 110 re f")
    # The gray ramp: eleven steps from white to black.
    for i in range(11):
        v = 1 - i / 10
        ops.append(f"{v:.2f} g {50 + i * 45} 250 45 60 re f")
    # A gradient of hues, in strips.
    for i in range(50):
        t = i / 49
        ops.append(f"{t:.3f} {1 - t:.3f} {0.5 + t / 2:.3f} rg {50 + i * 10} 120 10 100 re f")
    ops.append("BT /F1 20 Tf 0 0 0 rg 50 790 Td (ZR450-9 colour test page) Tj ET")
    return "\n".join(ops).encode()


def pdf(content):
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {WIDTH} {HEIGHT}] "
        "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>".encode(),
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "examples" / "color-test-page.pdf"
    target.write_bytes(pdf(patches()))


if __name__ == "__main__":
    main()
