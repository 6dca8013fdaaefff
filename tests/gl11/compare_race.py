#!/usr/bin/env python3
"""The whole race drawn through the GL 1.1 layer against Mesa's own GL: the
snapshot tool of the desktop build and of the layer build (the same tree
configured with DRAVELLE_GL=layer) draw both windows with the same options,
and the pictures are compared pixel by pixel.

A pixel's difference is the largest of its three channels'. Each picture must
have at least 99.5 % of its pixels within 1 level, and no pixel beyond 8
levels except in two named edge cases:
- on a geometric edge (a pixel whose colour differs by more than 48 levels
  from a neighbour's in Mesa's picture), where a vertex that lands a rounding
  step away moves a multisampled edge by one sample;
- on a shadow (a pixel the shadow pass darkens in either build, found by
  drawing the case again without shadows), where two of a shadow's coplanar
  polygons overlap on the ground: the depth test lets the later one darken
  the pixel a second time only where its depth rounds lower, and the two
  builds' transforms round the last bit apart.

    compare_race.py [--keep DIR] SYSTEM_BUILD LAYER_BUILD

Prints one line per case; exit status 0 when every case passes, 1 when one
fails, 2 for a bad command line.
"""

import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

WITHIN_ONE_SHARE = 0.995
FAR_LEVELS = 8
EDGE_STEP = 48

# The scene tests' feature sets, cameras and ticks, both windows side by
# side, both car models and a crash.
CRASH_INPUTS = ("--at", "0:speed-up=3", "--at", "10:steer=-27", "--at", "57:steer=27",
                "--at", "58:slow-down=3", "--at", "190:speed-up=13", "--at", "198:camera=6")
CASES = [
    ("top view, nothing on", ("--ticks", "60")),
    ("top view, textures", ("--textures", "--ticks", "60")),
    ("F4, fog, reflections, shadows", ("--camera", "F4", "--fog", "--reflections", "--shadows",
                                       "--ticks", "6")),
    ("F3, everything on, coupe", ("--camera", "F3", "--textures", "--fog", "--reflections",
                                  "--shadows", "--cars", "--ticks", "30")),
    ("riding camera, speed 049", ("--camera", "5", "--textures", "--shadows", "--speed-up", "6",
                                  "--ticks", "20")),
    ("coupe behind, reflections", ("--camera", "6", "--cars", "--reflections", "--speed-up", "2",
                                   "--ticks", "12")),
    ("debug markers, F2", ("--camera", "F2", "--debug", "--ticks", "3")),
    ("information picture", ("--info", "--ticks", "2")),
    ("crash, everything on", ("--textures", "--fog", "--reflections", "--shadows", "--ticks", "212",
                              "--frames", "1", "--lossless") + CRASH_INPUTS),
]


def snapshot(build, pictures, options, out):
    result = subprocess.run([os.path.join(build, "snapshot"), "--window", "both", "--pictures",
                             pictures, *options, out],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=600, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"{build}/snapshot {' '.join(options)}: status {result.returncode}\n"
                           f"{result.stdout}")
    return Image.open(out).convert("RGB")


def edge_pixels(picture):
    """Pixels that differ from a neighbour by more than EDGE_STEP levels."""
    width, height = picture.size
    edges = set()
    px = picture.load()
    for y in range(height):
        for x in range(width):
            here = px[x, y]
            for nx, ny in ((x + 1, y), (x, y + 1)):
                if nx < width and ny < height:
                    there = px[nx, ny]
                    if max(abs(a - b) for a, b in zip(here, there)) > EDGE_STEP:
                        edges.add((x, y))
                        edges.add((nx, ny))
    return edges


def compare(real, layer):
    diff = ImageChops.difference(real, layer)
    width, height = real.size
    channels = diff.split()
    biggest = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    histogram = biggest.histogram()
    total = width * height
    within_one = histogram[0] + histogram[1]
    far = [(x, y) for y in range(height) for x in range(width)
           if biggest.getpixel((x, y)) > FAR_LEVELS] if sum(histogram[FAR_LEVELS + 1:]) else []
    edges = edge_pixels(real) if far else set()
    off_edge = [p for p in far if p not in edges]
    worst = max(i for i, n in enumerate(histogram) if n)
    return within_one / total, len(far), off_edge, worst


def shadowed(with_shadows, without):
    """Pixels the shadow pass darkened by more than FAR_LEVELS."""
    width, height = with_shadows.size
    a, b = with_shadows.load(), without.load()
    return {(x, y) for y in range(height) for x in range(width)
            if min(q - p for p, q in zip(a[x, y], b[x, y])) > FAR_LEVELS}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--keep", help="keep the pictures in DIR")
    parser.add_argument("system_build")
    parser.add_argument("layer_build")
    args = parser.parse_args()
    pictures = os.path.join(os.path.abspath(args.system_build), "pictures")
    folder = args.keep or tempfile.mkdtemp(prefix="compare_race.")
    os.makedirs(folder, exist_ok=True)
    failed = 0
    print(f"{'case':32} {'within 1':>9} {'within 8':>9} {'beyond 8':>9} {'elsewhere':>9} "
          f"{'worst':>6}")
    for index, (name, options) in enumerate(CASES):
        ext = "webp" if "--frames" in options else "png"
        real = snapshot(args.system_build, pictures, options, f"{folder}/{index}_system.{ext}")
        layer = snapshot(args.layer_build, pictures, options, f"{folder}/{index}_layer.{ext}")
        share, far, off_edge, worst = compare(real, layer)
        within_eight = 1 - far / (real.size[0] * real.size[1])
        if off_edge and "--shadows" in options:
            plain = tuple(o for o in options if o != "--shadows")
            shade = shadowed(real, snapshot(args.system_build, pictures, plain,
                                            f"{folder}/{index}_system_unshadowed.{ext}"))
            shade |= shadowed(layer, snapshot(args.layer_build, pictures, plain,
                                              f"{folder}/{index}_layer_unshadowed.{ext}"))
            off_edge = [p for p in off_edge if p not in shade]
        ok = share >= WITHIN_ONE_SHARE and not off_edge
        failed += not ok
        print(f"{name:32} {100 * share:8.3f}% {100 * within_eight:8.3f}% {far:9d} "
              f"{len(off_edge):9d} {worst:6d}"
              f"{'' if ok else '  FAIL'}"
              + (f" first at {off_edge[0]}: {real.getpixel(off_edge[0])} against "
                 f"{layer.getpixel(off_edge[0])}" if off_edge else ""))
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
