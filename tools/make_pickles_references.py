#!/usr/bin/env python3
"""Builds Resources/ReferenceSpectra/uk<type>.dat for every spectrum of the Pickles (1998, PASP
110, 863) stellar spectral flux library: the subtypes (A0V, A0III, K0III, ...) beside the SDSS
class templates.

Input: the library's two-column files (wavelength in angstrom, F_lambda normalised to 1 at
5556 A; 1150-25000 A at 5 A steps, no header lines), named as the library names them
(uka0v.dat, ukm2p5v.dat, ukb57v.dat, ukrk0v.dat, ...). The file names are kept.

Each output file: three header lines (source with citation, type, processing), then the points
from 3500 to 10000 A (the shipped settings' reference cut-offs, so every point can show), one
"wavelength flux" pair per line, CR LF line ends, the flux
scaled so that its mean over 5531-5581 A is 1 (the shipped templates' normalisation; the
library's own value at 5556 A is 1, so the factor stays within a few per mille).

Usage: tools/make_pickles_references.py --library DIR [--out DIR]
"""
import argparse
import glob
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LOWEST = 3500.0
HIGHEST = 10000.0


def spectral_type(stem):
    """'uka0v' -> 'A0V', 'ukb57v' -> 'B5-7V', 'ukm2p5v' -> 'M2.5V', 'ukrk0iii' -> 'K0III
    metal-rich', as the program's reference list shows them."""
    m = re.fullmatch(r"uk([rw]?)([obafgkm])(\d+)(p\d)?(i{1,3}|iv|v)", stem)
    if not m:
        raise SystemExit("not a library name: " + stem)
    variant, letter, digits, half, lum = m.groups()
    if len(digits) == 2 and digits != "10" and digits[1] > digits[0]:
        digits = digits[0] + "-" + digits[1]
    text = letter.upper() + digits + ("." + half[1:] if half else "") + lum.upper()
    return text + {"": "", "r": " metal-rich", "w": " metal-weak"}[variant]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True)
    parser.add_argument("--out", default=os.path.join(ROOT, "Resources", "ReferenceSpectra"))
    args = parser.parse_args()
    for path in sorted(glob.glob(os.path.join(args.library, "uk*.dat"))):
        stem = os.path.splitext(os.path.basename(path))[0]
        points = []
        with open(path) as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 2:
                    x, y = float(fields[0]), float(fields[1])
                    if LOWEST <= x <= HIGHEST:
                        points.append((fields[0], x, y))
        window = [y for _, x, y in points if abs(x - 5556.0) <= 25.0]
        scale = len(window) / sum(window)
        header = [
            "# Source: Pickles 1998, PASP 110, 863 (stellar spectral flux library), file "
            + os.path.basename(path),
            "# Type: " + spectral_type(stem) + " (Pickles library)",
            "# Processing: cut to 3500-10000 A (5 A steps as published); F_lambda x %.6f, mean 1 "
            "over 5531-5581 A" % scale,
        ]
        lines = header + ["%s %.6g" % (text, y * scale) for text, _, y in points]
        with open(os.path.join(args.out, stem + ".dat"), "w", newline="") as out:
            out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
