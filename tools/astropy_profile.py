#!/usr/bin/python3
"""Raw profile of a 16-bit FITS image with astropy and numpy, for comparison with
`starlume-cli profile FILE` (default band, no background, no rotation).

Same steps as the program: physical values (BSCALE/BZERO applied) become 8-bit grey as the low
8 bits of value / 256 truncated toward zero; a pixel counts R + G + B = 3 x grey; the band is the
11 rows across the middle (height // 2 - 5 ... height // 2 + 5, clamped to the picture); each
column's sum is printed as "%.6f\t%.4f" with CR LF line ends.

Usage: tools/astropy_profile.py FILE.fits [OUT.dat]   (standard output without OUT.dat)
"""
import sys

import numpy as np
from astropy.io import fits


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    with fits.open(argv[1]) as hdul:
        hdu = next(h for h in hdul if h.data is not None)
        data = hdu.data
        height, width = data.shape[-2], data.shape[-1]
        top = max(height // 2 - 5, 0)
        bottom = min(height // 2 + 5, height - 1)
        band = np.asarray(data[top:bottom + 1], dtype=np.float32)
        grey = (np.trunc(band * np.float32(1.0 / 256.0)).astype(np.int64) & 0xFF)
        sums = 3 * grey.sum(axis=0)
    lines = "".join("%.6f\t%.4f\r\n" % (float(i), float(s)) for i, s in enumerate(sums))
    if len(argv) == 3:
        with open(argv[2], "w", newline="") as out:
            out.write(lines)
    else:
        sys.stdout.write(lines)
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
