#!/usr/bin/python3
"""Stack of every frame of a 16-bit mono SER video with numpy, streaming: each frame is read into
one reused buffer. The peers of the stacking benchmark.

Without --align: the plain mean, each frame added to a float32 sum (no alignment): the floor of
any stack, reading and adding and nothing else.

With --align: what a stack of a drifting video does, written for numpy's speed. Each frame's
shift against the first is measured from its column and row sums (the whole-pixel lag with the
least mean squared difference, within 32 pixels or a quarter of the side, refined by a parabola
through the three differences around it); the frame is moved back by bilinear interpolation
(each row interpolated along the columns once, then the rows blended) and added to a float32
sum over the pixels it covers; each pixel is divided by the number of frames that covered it.

Pixels are read as little-endian unsigned 16-bit values, as the common capture programs write
them. The mean is written as float32 to OUT.npy when given.

Usage: tools/numpy_stack.py [--align] FILE.ser [OUT.npy]
"""
import math
import struct
import sys

import numpy as np

HEADER_BYTES = 178
MAX_SHIFT = 32


def profile_shift(reference, profile):
    """The shift s that lays `profile` onto `reference` (reference[x] ~ profile[x - s])."""
    n = len(reference)
    reach = min(MAX_SHIFT, n // 4)
    cost = np.empty(2 * reach + 1)
    for k, lag in enumerate(range(-reach, reach + 1)):
        if lag >= 0:
            d = reference[lag:] - profile[: n - lag]
        else:
            d = reference[: n + lag] - profile[-lag:]
        cost[k] = np.dot(d, d) / len(d)
    best = int(np.argmin(cost))
    shift = float(best - reach)
    if 0 < best < len(cost) - 1:
        left, middle, right = cost[best - 1], cost[best], cost[best + 1]
        curve = left - 2.0 * middle + right
        if curve > 0.0:
            shift += 0.5 * (left - right) / curve
    return shift


class AlignedStack:
    def __init__(self, height, width):
        self.height, self.width = height, width
        self.sums = np.zeros((height, width), dtype=np.float32)
        self.frame = np.empty((height, width), dtype=np.float32)
        self.across = np.empty((height, width), dtype=np.float32)  # rows interpolated
        self.scratch = np.empty((height, width), dtype=np.float32)
        self.counts = np.zeros((height + 1, width + 1), dtype=np.int32)  # rectangle corners
        self.reference = None

    def add(self, raw):
        frame = self.frame
        np.copyto(frame, raw, casting="unsafe")
        columns = frame.sum(axis=0, dtype=np.float64)
        rows = frame.sum(axis=1, dtype=np.float64)
        if self.reference is None:
            self.reference = (columns, rows)
        dx = profile_shift(self.reference[0], columns)
        dy = profile_shift(self.reference[1], rows)
        # result(x, y) = frame(x - dx, y - dy): source column x + sx, row y + sy.
        sx, sy = -dx, -dy
        ix, iy = math.floor(sx), math.floor(sy)
        tx, ty = sx - ix, sy - iy
        x0, x1 = max(0, -ix), min(self.width, self.width - 1 - ix)
        y0, y1 = max(0, -iy), min(self.height, self.height - 1 - iy)
        if x0 >= x1 or y0 >= y1:
            return
        w, h = x1 - x0, y1 - y0
        # Along the columns, for the source rows iy + y0 ... iy + y1 (one more than h).
        left = frame[iy + y0 : iy + y1 + 1, ix + x0 : ix + x1]
        right = frame[iy + y0 : iy + y1 + 1, ix + x0 + 1 : ix + x1 + 1]
        across = self.across[: h + 1, :w]
        np.subtract(right, left, out=across)
        across *= np.float32(tx)
        across += left
        # Then the rows blended, and the result added.
        top, bottom = across[:h], across[1 : h + 1]
        blend = self.scratch[:h, :w]
        np.subtract(bottom, top, out=blend)
        blend *= np.float32(ty)
        blend += top
        self.sums[y0:y1, x0:x1] += blend
        counts = self.counts
        counts[y0, x0] += 1
        counts[y0, x1] -= 1
        counts[y1, x0] -= 1
        counts[y1, x1] += 1

    def mean(self):
        covered = self.counts.cumsum(axis=0).cumsum(axis=1)[: self.height, : self.width]
        result = np.zeros_like(self.sums)
        np.divide(self.sums, covered, out=result, where=covered > 0)
        return result


def main(argv):
    args = argv[1:]
    align = bool(args) and args[0] == "--align"
    if align:
        args = args[1:]
    if len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    with open(args[0], "rb", buffering=0) as f:
        header = f.read(HEADER_BYTES)
        width, height, depth, frames = struct.unpack_from("<4i", header, 26)
        if depth <= 8 or width <= 0 or height <= 0 or frames <= 0:
            sys.stderr.write("not a 16-bit mono SER video: " + args[0] + "\n")
            return 1
        raw = np.empty((height, width), dtype="<u2")
        view = memoryview(raw).cast("B")
        stack = AlignedStack(height, width) if align else None
        total = None if align else np.zeros((height, width), dtype=np.float32)
        for _ in range(frames):
            if f.readinto(view) != raw.nbytes:
                sys.stderr.write("the video ends early: " + args[0] + "\n")
                return 1
            if align:
                stack.add(raw)
            else:
                np.add(total, raw, out=total)
    if align:
        result = stack.mean()
    else:
        result = total / np.float32(frames)
    if len(args) == 2:
        np.save(args[1], result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
