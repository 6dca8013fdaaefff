#!/usr/bin/python3
"""Runs the picture generator into a scratch folder and checks what it wrote:
every file the demo reads is there, decodes with Pillow and with our own
reader to the same pixels, has a size OpenGL 1.1 accepts, and the set
exercises both storage kinds and every channel layout.

usage: check_pictures.py PICTURE_GENERATOR SGI_TO_RAW
"""
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image, ImageStat

TEXTURES = ["gravel1.rgb", "grass2.rgb", "stone3.rgb", "duvidov.rgb", "vok_id.rgb",
            "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb", "banner.rgb"]
INFO = "info.rgb"
MAIN_WINDOW = (600, 400)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def power_of_two(n):
    return n > 0 and n & (n - 1) == 0


def header(path):
    with open(path, "rb") as f:
        magic, storage, bpc, _dimension, xsize, ysize, zsize = struct.unpack(">HBBHHHH", f.read(12))
    return magic, storage, bpc, xsize, ysize, zsize


def our_rgba(sgi_to_raw, path, folder):
    """Our reader's buffer: RGBA, bottom row first; None if it refused."""
    raw = os.path.join(folder, "decoded.raw")
    run = subprocess.run([sgi_to_raw, path, raw], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{os.path.basename(path)}: our reader: {run.stderr.strip()}")
        return None
    with open(raw, "rb") as f:
        data = f.read()
    os.remove(raw)
    return data


def generate(generator, folder):
    return subprocess.run([generator, folder], capture_output=True, text=True)


def main():
    generator, sgi_to_raw = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second, \
            tempfile.TemporaryDirectory() as scratch:
        run = generate(generator, first)
        check(run.returncode == 0, f"generator failed: {run.returncode} {run.stderr}")
        storages, channel_counts = set(), set()
        for name in TEXTURES + [INFO]:
            path = os.path.join(first, name)
            if not os.path.exists(path):
                failures.append(f"{name}: missing")
                continue
            magic, storage, bpc, width, height, channels = header(path)
            check(magic == 474 and bpc == 1, f"{name}: header {magic} {bpc}")
            storages.add(storage)
            channel_counts.add(channels)
            image = Image.open(path)
            image.load()
            check(image.size == (width, height), f"{name}: Pillow size {image.size}")
            check(len(image.getbands()) == channels, f"{name}: Pillow mode {image.mode}")
            # The demo reads it through our reader: the same pixels, bottom row first.
            ours = our_rgba(sgi_to_raw, path, scratch)
            pillows = image.convert("RGBA").transpose(Image.FLIP_TOP_BOTTOM).tobytes()
            check(ours is None or ours == pillows, f"{name}: our reader and Pillow differ")
            if name == INFO:
                check(width <= MAIN_WINDOW[0] and height <= MAIN_WINDOW[1],
                      f"{name}: {width}x{height} does not fit the main window")
            else:
                check(power_of_two(width) and power_of_two(height),
                      f"{name}: {width}x{height} is not a power of two")
            # A picture, not a flat fill.
            spread = ImageStat.Stat(image.convert("L")).stddev[0]
            check(spread > 8, f"{name}: nearly uniform (stddev {spread:.1f})")
        check(storages == {0, 1}, f"storage kinds {sorted(storages)}, want verbatim and RLE")
        check({1, 3, 4} <= channel_counts, f"channel counts {sorted(channel_counts)}")

        # Seeded noise: a second run writes the same bytes.
        generate(generator, second)
        for name in TEXTURES + [INFO]:
            a, b = os.path.join(first, name), os.path.join(second, name)
            if os.path.exists(a) and os.path.exists(b):
                with open(a, "rb") as fa, open(b, "rb") as fb:
                    check(fa.read() == fb.read(), f"{name}: differs between runs")

        # A folder that cannot be written: the file is named and the status is 1.
        missing = os.path.join(first, "no", "such", "folder")
        run = generate(generator, missing)
        check(run.returncode == 1, f"unwritable folder gave status {run.returncode}")
        check(missing in run.stderr and run.stderr.count("\n") == 1,
              f"unwritable folder message: {run.stderr!r}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
