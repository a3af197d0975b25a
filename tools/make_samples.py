#!/usr/bin/env python3
"""Makes the synthetic sample observations of Resources/Samples/ from the shipped A-class
reference spectrum (Resources/ReferenceSpectra/uka.dat):

  sample_a0v.fits       16-bit FITS image, 1600 x 400 (unsigned: BITPIX 16, BZERO 32768)
  sample_a0v.ser        16-bit monochrome SER video, 5 frames of 1600 x 100 (rows 150-249 of
                        the same scene), each with its own noise and a small pointing jitter
  sample_a0v.png        8-bit grey picture of the FITS image (each sample's high byte)
  sample_a0v_truth.txt  the ground truth: zero-order position, dispersion, tilt, type, ...

The scene is what a 100 l/mm transmission grating in front of a mono camera records: the
star's zero-order image, then the first-order spectrum as a streak to its right (wavelength
grows with the column), slightly tilted, with a Gaussian cross-profile, blurred by seeing,
shaped by an instrument response (camera sensitivity and the atmosphere's ultraviolet
cut-off), on a sky background with photon and read noise. A fixed random seed makes the
files reproducible.

Usage: tools/make_samples.py [--root DIR]   (default: this checkout)
"""
import argparse
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

WIDTH, HEIGHT = 1600, 400
ZERO_ORDER_COLUMN = 150        # column of the zero-order image centre (wavelength 0)
ZERO_ORDER_ROW = 200           # row of the zero-order image centre
DISPERSION = 8.0               # angstrom per pixel: wavelength(c) = (c - 150) * 8
TILT_DEGREES = 0.25            # streak row(c) = 200 + (c - 150) * tan(0.25 deg): down to the right
STREAK_SIGMA = 1.6             # rows, Gaussian cross-profile of the streak
SEEING_SIGMA = 1.6             # columns, blur along the dispersion
ZERO_ORDER_SIGMA = 2.0         # pixels, round Gaussian star image
ZERO_ORDER_PEAK = 58000.0      # ADU above the sky at the zero-order centre
STREAK_PEAK = 30000.0          # ADU above the sky on the streak's brightest column
SKY_LEVEL = 1200.0             # ADU at the left edge; rises by SKY_GRADIENT to the right edge
SKY_GRADIENT = 150.0
GAIN = 1.5                     # electrons per ADU
READ_NOISE = 6.0               # electrons
SEED = 20240315

SER_FIRST_ROW, SER_HEIGHT = 150, 100
SER_JITTER = [(0.0, 0.0), (0.6, -0.4), (-0.5, 0.7), (1.0, 0.3), (-0.3, -0.8)]  # (columns, rows)

TYPE = "A"
REFERENCE = "uka.dat"


def read_reference(path):
    points = []
    with open(path, encoding="ascii") as f:
        lines = f.read().splitlines()
    for line in lines[3:]:
        fields = line.split()
        if len(fields) < 2:
            break
        points.append((float(fields[0]), float(fields[1])))
    return points


def instrument_response(wavelength):
    """Relative sensitivity: a skewed bell peaking at 5500 A (a mono CMOS sensor behind a
    grating) times the ultraviolet cut-off of atmosphere and glass near 3950 A."""
    width = 1100.0 if wavelength < 5500.0 else 1700.0
    bell = math.exp(-0.5 * ((wavelength - 5500.0) / width) ** 2)
    cutoff = 1.0 / (1.0 + math.exp(-(wavelength - 3950.0) / 50.0))
    return bell * cutoff


def pixel_gauss(offset, sigma):
    """Fraction of a unit Gaussian of the given sigma falling into the pixel whose centre
    lies offset pixels from the Gaussian's centre."""
    s = sigma * math.sqrt(2.0)
    return 0.5 * (math.erf((offset + 0.5) / s) - math.erf((offset - 0.5) / s))


def streak_columns(reference):
    """Signal (ADU above the sky at the streak's centre row, before the cross-profile's
    normalisation) of every column: the reference averaged over the column's wavelength
    range, times the response, blurred by the seeing."""
    raw = [0.0] * WIDTH
    lo_ref, hi_ref = reference[0][0], reference[-1][0]
    j = 0
    for c in range(WIDTH):
        lo = (c - ZERO_ORDER_COLUMN - 0.5) * DISPERSION
        hi = lo + DISPERSION
        if hi <= lo_ref or lo >= hi_ref:
            continue
        while j < len(reference) and reference[j][0] < lo:
            j += 1
        k, total, n = j, 0.0, 0
        while k < len(reference) and reference[k][0] < hi:
            total += reference[k][1]
            n += 1
            k += 1
        if n:
            raw[c] = total / n * instrument_response((c - ZERO_ORDER_COLUMN) * DISPERSION)
    reach = int(4 * SEEING_SIGMA) + 1
    kernel = [pixel_gauss(d, SEEING_SIGMA) for d in range(-reach, reach + 1)]
    blurred = [0.0] * WIDTH
    for c in range(WIDTH):
        acc = 0.0
        for i, w in enumerate(kernel):
            src = c + i - reach
            if 0 <= src < WIDTH:
                acc += w * raw[src]
        blurred[c] = acc
    peak = max(blurred)
    centre_fraction = pixel_gauss(0.0, STREAK_SIGMA)
    return [STREAK_PEAK * v / peak / centre_fraction for v in blurred]


def render(columns, rng, first_row, height, dx=0.0, dy=0.0):
    """One frame of rows first_row .. first_row + height - 1, the scene shifted by (dx, dy)
    pixels; values are clipped to 0 .. 65535."""
    tilt = math.tan(math.radians(TILT_DEGREES))
    x0, y0 = ZERO_ORDER_COLUMN + dx, ZERO_ORDER_ROW + dy
    reach = int(5 * max(STREAK_SIGMA, ZERO_ORDER_SIGMA)) + 2
    frame = []
    # Column signal of the shifted scene: interpolate the unshifted one.
    shifted = []
    for c in range(WIDTH):
        pos = c - dx
        i = int(math.floor(pos))
        t = pos - i
        a = columns[i] if 0 <= i < WIDTH else 0.0
        b = columns[i + 1] if 0 <= i + 1 < WIDTH else 0.0
        shifted.append(a * (1.0 - t) + b * t)
    zero_x = [ZERO_ORDER_PEAK / pixel_gauss(0.0, ZERO_ORDER_SIGMA) ** 2 *
              pixel_gauss(c - x0, ZERO_ORDER_SIGMA) if abs(c - x0) < reach else 0.0
              for c in range(WIDTH)]
    for r in range(first_row, first_row + height):
        row = []
        zero_y = pixel_gauss(r - y0, ZERO_ORDER_SIGMA) if abs(r - y0) < reach else 0.0
        for c in range(WIDTH):
            signal = SKY_LEVEL + SKY_GRADIENT * c / (WIDTH - 1)
            centre = y0 + (c - x0) * tilt
            if shifted[c] > 0.0 and abs(r - centre) < reach:
                signal += shifted[c] * pixel_gauss(r - centre, STREAK_SIGMA)
            if zero_y and zero_x[c]:
                signal += zero_x[c] * zero_y
            electrons = signal * GAIN
            noisy = rng.gauss(electrons, math.sqrt(electrons + READ_NOISE ** 2)) / GAIN
            row.append(min(65535, max(0, int(round(noisy)))))
        frame.append(row)
    return frame


def fits_card(key, value=None, comment=""):
    if value is None:
        text = key.ljust(8) + comment
    else:
        if isinstance(value, str):
            value = ("'%s'" % value.ljust(8)).ljust(20)
        elif isinstance(value, bool):
            value = ("T" if value else "F").rjust(20)
        else:
            value = str(value).rjust(20)
        text = key.ljust(8) + "= " + value + (" / " + comment if comment else "")
    assert len(text) <= 80, text
    return text.ljust(80)


def write_fits(path, frame):
    cards = [
        fits_card("SIMPLE", True, "conforms to FITS standard"),
        fits_card("BITPIX", 16, "16-bit samples"),
        fits_card("NAXIS", 2),
        fits_card("NAXIS1", WIDTH),
        fits_card("NAXIS2", len(frame)),
        fits_card("BZERO", 32768, "unsigned 16-bit samples"),
        fits_card("BSCALE", 1),
        fits_card("OBJECT", "sample_a0v", "synthetic A-type star"),
        fits_card("DATE-OBS", "2024-03-15T21:30:00"),
        fits_card("EXPTIME", 10.0, "seconds"),
        fits_card("INSTRUME", "Mono CMOS camera"),
        fits_card("TELESCOP", "80 mm refractor"),
        fits_card("COMMENT", None, "  Synthetic spectrum made by tools/make_samples.py; see"),
        fits_card("COMMENT", None, "  sample_a0v_truth.txt for its ground truth."),
        "END".ljust(80),
    ]
    header = "".join(cards).encode("ascii")
    header += b" " * (-len(header) % 2880)
    data = bytearray()
    for row in frame:
        data += struct.pack(">%dh" % len(row), *[v - 32768 for v in row])
    data += b"\0" * (-len(data) % 2880)
    with open(path, "wb") as f:
        f.write(header + bytes(data))


def ser_ticks(year, month, day, hour, minute):
    """SER time stamp: 100 ns ticks since 0001-01-01 00:00."""
    import datetime
    delta = datetime.datetime(year, month, day, hour, minute) - datetime.datetime(1, 1, 1)
    return (delta.days * 86400 + delta.seconds) * 10 ** 7


def write_ser(path, frames):
    height, width = len(frames[0]), len(frames[0][0])
    header = b"LUCAM-RECORDER"
    header += struct.pack("<7i", 0, 0, 1, width, height, 16, len(frames))  # mono, little-endian
    for text in ("Starlume sample", "Mono CMOS camera", "80 mm refractor"):
        header += text.encode("ascii").ljust(40, b"\0")
    header += struct.pack("<qq", ser_ticks(2024, 3, 15, 22, 30), ser_ticks(2024, 3, 15, 21, 30))
    assert len(header) == 178
    body = bytearray()
    for frame in frames:
        for row in frame:
            body += struct.pack("<%dH" % len(row), *row)
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def write_png_grey(path, frame):
    raw = bytearray()
    for row in frame:
        raw.append(0)
        raw.extend(v >> 8 for v in row)  # the high byte, as the FITS and SER readers show it

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", len(frame[0]), len(frame), 8, 0, 0, 0, 0)  # 8-bit grey
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def truth_text():
    offsets = ";".join("%g,%g" % j for j in SER_JITTER)
    lines = [
        "# Ground truth of the synthetic observation sample_a0v.fits / .ser / .png",
        "# (made by tools/make_samples.py from Resources/ReferenceSpectra/%s)." % REFERENCE,
        "# Columns and rows count from 0 at the picture's top-left pixel, as the program shows it.",
        "# The name follows the classic first target, an A0V star such as Vega; the star's",
        "# spectrum is the shipped A-class reference.",
        "type=%s" % TYPE,
        "reference=%s" % REFERENCE,
        "width=%d" % WIDTH,
        "height=%d" % HEIGHT,
        "zero_order_column=%d" % ZERO_ORDER_COLUMN,
        "zero_order_row=%d" % ZERO_ORDER_ROW,
        "# wavelength in angstrom of column c = (c - zero_order_column) * dispersion",
        "dispersion=%.1f" % DISPERSION,
        "# where the deepest lines of the A star fall (air wavelengths 6562.8 and 4861.3 A)",
        "h_alpha_column=%.2f" % (ZERO_ORDER_COLUMN + 6562.8 / DISPERSION),
        "h_beta_column=%.2f" % (ZERO_ORDER_COLUMN + 4861.3 / DISPERSION),
        "# centre row of the streak at column c = streak_row + (c - zero_order_column) * tan(tilt)",
        "# (positive: the streak runs down to the right; a counter-clockwise turn straightens it)",
        "tilt_degrees=%.2f" % TILT_DEGREES,
        "streak_row=%d" % ZERO_ORDER_ROW,
        "streak_sigma_rows=%.1f" % STREAK_SIGMA,
        "seeing_sigma_columns=%.1f" % SEEING_SIGMA,
        "zero_order_sigma=%.1f" % ZERO_ORDER_SIGMA,
        "zero_order_peak_adu=%.0f" % ZERO_ORDER_PEAK,
        "streak_peak_adu=%.0f" % STREAK_PEAK,
        "# sky in ADU at column c = sky_level + sky_gradient * c / (width - 1)",
        "sky_level=%.0f" % SKY_LEVEL,
        "sky_gradient=%.0f" % SKY_GRADIENT,
        "gain_e_per_adu=%.1f" % GAIN,
        "read_noise_e=%.1f" % READ_NOISE,
        "# response(w) = exp(-0.5 ((w - 5500) / s)^2) / (1 + exp(-(w - 3950) / 50)),",
        "# s = 1100 below 5500 A and 1700 above",
        "instrument_response=skewed bell at 5500 A with ultraviolet cut-off at 3950 A",
        "# The SER video holds rows ser_first_row .. ser_first_row + ser_height - 1 of the scene;",
        "# frame k is shifted by (columns, rows) = the k-th pair of ser_frame_offsets.",
        "ser_width=%d" % WIDTH,
        "ser_height=%d" % SER_HEIGHT,
        "ser_first_row=%d" % SER_FIRST_ROW,
        "ser_frames=%d" % len(SER_JITTER),
        "ser_zero_order_row=%d" % (ZERO_ORDER_ROW - SER_FIRST_ROW),
        "ser_frame_offsets=%s" % offsets,
    ]
    return "\r\n".join(lines) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args()
    resources = os.path.join(args.root, "Resources")
    out = os.path.join(resources, "Samples")
    os.makedirs(out, exist_ok=True)

    columns = streak_columns(read_reference(os.path.join(resources, "ReferenceSpectra", REFERENCE)))
    rng = random.Random(SEED)
    image = render(columns, rng, 0, HEIGHT)
    write_fits(os.path.join(out, "sample_a0v.fits"), image)
    write_png_grey(os.path.join(out, "sample_a0v.png"), image)
    frames = [render(columns, rng, SER_FIRST_ROW, SER_HEIGHT, dx, dy) for dx, dy in SER_JITTER]
    write_ser(os.path.join(out, "sample_a0v.ser"), frames)
    with open(os.path.join(out, "sample_a0v_truth.txt"), "w", encoding="ascii", newline="") as f:
        f.write(truth_text())
    for name in ("sample_a0v.fits", "sample_a0v.ser", "sample_a0v.png", "sample_a0v_truth.txt"):
        print("wrote", os.path.relpath(os.path.join(out, name), ROOT))


if __name__ == "__main__":
    main()
