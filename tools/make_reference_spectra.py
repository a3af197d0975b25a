#!/usr/bin/env python3
"""Builds Resources/ReferenceSpectra/uk<type>.dat from the SDSS stellar class templates that
Debian's iraf-rvsao package ships (usr/lib/iraf/extern/rvsao/templates/sdss*star.fits).

Each output file: three header lines (source, type, processing), then one "wavelength flux"
point per line, CR LF line ends, wavelengths in angstrom in standard air, flux normalised to 1
at 5556 A. The package is fetched with `apt-get download` and unpacked with `dpkg -x` into a
scratch folder; nothing is installed.

Usage: tools/make_reference_spectra.py [--templates DIR] [--out DIR]
  --templates DIR  an already unpacked templates folder (skips the download)
  --out DIR        output folder (default: Resources/ReferenceSpectra of this checkout)
"""
import argparse
import array
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TEMPLATE_SUBDIR = "usr/lib/iraf/extern/rvsao/templates"

# Template file stem -> type written into the file name (lower case) and shown in the list.
TEMPLATES = [
    ("sdssOstar", "o", "O"),
    ("sdssOBstar", "ob", "OB"),
    ("sdssBstar", "b", "B"),
    ("sdssAstar", "a", "A"),
    ("sdssFAstar", "fa", "FA"),
    ("sdssFstar", "f", "F"),
    ("sdssGstar", "g", "G"),
    ("sdssKstar", "k", "K"),
    ("sdssM1star", "m1", "M1"),
    ("sdssM3star", "m3", "M3"),
    ("sdssM5star", "m5", "M5"),
    ("sdssM8star", "m8", "M8"),
]

NORMALISE_AT = 5556.0  # angstrom, the Pickles (1998) normalisation wavelength
NORMALISE_HALF_WIDTH = 25.0  # mean over 5531..5581 A so noise does not set the scale of faint stars

# SDSS pixel mask bits whose pixels carry no usable flux: FULLREJECT, BRIGHTSKY (sky-line
# residuals such as [O I] 5577), NODATA.
BAD_PIXEL_BITS = (1 << 18) | (1 << 23) | (1 << 24)


def read_fits_image(path):
    """Returns (header dict, list of rows of floats) of the primary image of a FITS file.
    Only what these templates use: BITPIX -32 (big-endian IEEE floats), 1 or 2 axes."""
    with open(path, "rb") as f:
        data = f.read()
    header = {}
    pos = 0
    while True:
        if pos + 80 > len(data):
            raise ValueError("%s: header has no END card" % path)
        card = data[pos:pos + 80].decode("ascii", "replace")
        pos += 80
        key = card[:8].strip()
        if key == "END":
            break
        if card[8:10] == "= ":
            value = card[10:]
            if value.lstrip().startswith("'"):
                value = value.lstrip()[1:].split("'")[0].strip()
            else:
                value = value.split("/")[0].strip()
            header[key] = value
    pos = (pos + 2879) // 2880 * 2880
    if int(header["BITPIX"]) != -32:
        raise ValueError("%s: expected BITPIX -32" % path)
    n1 = int(header["NAXIS1"])
    n2 = int(header["NAXIS2"]) if int(header["NAXIS"]) > 1 else 1
    values = array.array("f")
    values.frombytes(data[pos:pos + 4 * n1 * n2])
    if sys.byteorder == "little":
        values.byteswap()
    return header, [values[r * n1:(r + 1) * n1] for r in range(n2)]


def vacuum_to_air(wavelength):
    """IAU standard conversion (Morton 1991, ApJS 77, 119), wavelength in angstrom."""
    w2 = wavelength * wavelength
    return wavelength / (1.0 + 2.735182e-4 + 131.4182 / w2 + 2.76249e8 / (w2 * w2))


def convert(path, type_lower, type_shown, version):
    header, rows = read_fits_image(path)
    if header.get("DC-FLAG", "0").strip() != "1":
        raise ValueError("%s: expected a log-linear wavelength axis (DC-FLAG = 1)" % path)
    flux = rows[0]
    error = rows[2] if len(rows) > 2 else None
    mask = rows[3] if len(rows) > 3 else None
    crval = float(header["CRVAL1"])
    cdelt = float(header.get("CD1_1", header.get("CDELT1")))
    crpix = float(header.get("CRPIX1", "1"))
    in_vacuum = header.get("VACUUM", "F").strip() == "T"
    redshift = float(header.get("Z", "0"))

    points = []
    for i, y in enumerate(flux):
        if error is not None and error[i] <= 0.0:
            continue  # no measurement there (zero inverse variance): leave a gap
        if mask is not None and int(mask[i]) & BAD_PIXEL_BITS:
            continue
        wavelength = 10.0 ** (crval + (i + 1 - crpix) * cdelt)
        wavelength /= 1.0 + redshift  # to the star's rest frame
        if in_vacuum:
            wavelength = vacuum_to_air(wavelength)
        points.append((wavelength, float(y)))

    window = [y for x, y in points if abs(x - NORMALISE_AT) <= NORMALISE_HALF_WIDTH]
    if not window or sum(window) <= 0.0:
        raise ValueError("%s: no positive flux near %.0f A" % (path, NORMALISE_AT))
    scale = len(window) / sum(window)

    stem = os.path.splitext(os.path.basename(path))[0]
    lines = [
        "# Source: %s.fits (SDSS spectrum %s, %s) from Debian iraf-rvsao %s templates, "
        "(c) Smithsonian Astrophysical Observatory" % (stem, header.get("NAME", "?"),
                                                       header.get("OBJTYPE", "?"), version),
        "# Type: %s (SDSS stellar class template %s)" % (type_shown, stem),
        "# Processing: vacuum log-lambda -> rest frame (z = %.4g) -> standard air (IAU, Morton 1991);"
        " no-data and sky-line pixels dropped; F_lambda normalised to 1 at 5556 A" % redshift,
    ]
    for line in lines:
        assert len(line) < 200, line  # readers take lines of at most 255 characters
    for x, y in points:
        lines.append("%.2f %.5f" % (x, y * scale))
    return "\r\n".join(lines) + "\r\n"


def fetch_templates(scratch):
    """Downloads the iraf-rvsao package into scratch and unpacks it there; returns
    (templates folder, package version)."""
    subprocess.run(["apt-get", "download", "iraf-rvsao"], cwd=scratch, check=True)
    debs = glob.glob(os.path.join(scratch, "iraf-rvsao_*.deb"))
    if not debs:
        raise RuntimeError("apt-get download produced no iraf-rvsao package")
    unpacked = os.path.join(scratch, "unpacked")
    subprocess.run(["dpkg", "-x", debs[0], unpacked], check=True)
    version = os.path.basename(debs[0]).split("_")[1]
    return os.path.join(unpacked, TEMPLATE_SUBDIR), version


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--templates", help="unpacked iraf-rvsao templates folder")
    parser.add_argument("--version", default="2.8.5", help="package version named in the headers")
    parser.add_argument("--out", default=os.path.join(ROOT, "Resources", "ReferenceSpectra"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="starlume-rvsao-") as scratch:
        if args.templates:
            folder, version = args.templates, args.version
        else:
            folder, version = fetch_templates(scratch)
            version = version.split("-")[0]
        os.makedirs(args.out, exist_ok=True)
        for stem, type_lower, type_shown in TEMPLATES:
            text = convert(os.path.join(folder, stem + ".fits"), type_lower, type_shown, version)
            target = os.path.join(args.out, "uk%s.dat" % type_lower)
            with open(target, "w", encoding="ascii", newline="") as f:
                f.write(text)
            print("wrote", os.path.relpath(target, ROOT))


if __name__ == "__main__":
    main()
