#!/usr/bin/python3
"""Peer check, both ways:
- SGI files written by Pillow and by ImageMagick decode, through our reader,
  to the bytes those programs decode them to themselves;
- SGI files written by our writer (through sgiconv) decode, in Pillow and in
  ImageMagick alike, to the pixels of the picture they were made from.

Usage: peer_check.py SGI_TO_RAW SGICONV WORK_DIR
Exits 77 (skipped) when neither Pillow nor ImageMagick is available.
"""
import os
import random
import shutil
import subprocess
import sys

SKIPPED = 77

try:
    from PIL import Image
except ImportError:
    Image = None


def test_picture(mode, width, height, seed):
    """Runs, noise and gradients, so RLE files carry both packet kinds."""
    rng = random.Random(seed)
    channels = len(mode)
    data = bytearray()
    for y in range(height):
        x = 0
        while x < width:
            length = rng.choice((1, 2, 3, 5, 40, 130, 300))
            pixel = [rng.randrange(256) for _ in range(channels)]
            noisy = rng.random() < 0.4
            for _ in range(min(length, width - x)):
                if noisy:
                    pixel = [rng.randrange(256) for _ in range(channels)]
                data += bytes(pixel)
                x += 1
    return Image.frombytes(mode, (width, height), bytes(data))


def to_rgba_bottom_first(image):
    """What our reader returns: RGBA bytes, bottom row first."""
    return image.convert("RGBA").transpose(Image.FLIP_TOP_BOTTOM).tobytes()


def our_decoding(sgi_to_raw, path, work):
    raw = os.path.join(work, "ours.raw")
    result = subprocess.run([sgi_to_raw, path, raw], capture_output=True, text=True)
    if result.returncode != 0:
        return None, result.stderr.strip()
    with open(raw, "rb") as f:
        return f.read(), result.stdout.strip()


def image_magick_rgba(convert, sgi):
    """ImageMagick's decoding of an SGI file: RGBA bytes, top row first."""
    result = subprocess.run([convert, "SGI:" + sgi, "-depth", "8", "RGBA:-"],
                            capture_output=True)
    return result.stdout if result.returncode == 0 else None


def check_our_writer(sgiconv, convert, work):
    """Our files, read by the other two. Returns (files checked, mismatches)."""
    failures = 0
    checked = 0
    # 300 wide: runs and literals longer than one packet holds.
    for mode in ("L", "RGB", "RGBA"):
        for index, (width, height) in enumerate([(1, 1), (37, 23), (300, 17)]):
            picture = test_picture(mode, width, height, seed=100 + index * 10 + len(mode))
            png = os.path.join(work, f"ours_{mode}_{width}x{height}.png")
            picture.save(png)
            expected = picture.convert("RGBA").tobytes()
            for storage in ("--rle", "--verbatim"):
                sgi = os.path.join(work, f"ours{storage[1:]}_{mode}_{width}x{height}.rgb")
                subprocess.run([sgiconv, storage, png, sgi], check=True)
                try:
                    with Image.open(sgi) as back:
                        decodings = [("pillow", back.convert("RGBA").tobytes())]
                except (OSError, ValueError) as error:
                    decodings = [(f"pillow ({error})", None)]
                if convert:
                    decodings.append(("imagemagick", image_magick_rgba(convert, sgi)))
                for reader, pixels in decodings:
                    checked += 1
                    label = f"our {storage[2:]} {mode} {width}x{height} read by {reader}"
                    if pixels != expected:
                        failures += 1
                        print(f"MISMATCH {label}")
                    else:
                        print(f"ok {label}")
    return checked, failures


def main():
    sgi_to_raw, sgiconv, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    # Debian's own ImageMagick first, like Debian's own python3.
    convert = shutil.which("convert", path="/usr/bin") or shutil.which("convert")
    if Image is None and convert is None:
        print("neither Pillow nor ImageMagick is available")
        return SKIPPED
    if Image is None:
        print("Pillow is needed to make the test pictures")
        return SKIPPED

    failures = 0
    checked = 0
    sizes = [(1, 1), (37, 23), (300, 17)]
    for mode in ("L", "RGB", "RGBA"):
        for index, (width, height) in enumerate(sizes):
            picture = test_picture(mode, width, height, seed=index * 10 + len(mode))
            png = os.path.join(work, f"{mode}_{width}x{height}.png")
            picture.save(png)
            writers = [("pillow", "verbatim")]
            if convert:
                writers += [("imagemagick", "RLE"), ("imagemagick", "None")]
            for writer, storage in writers:
                sgi = os.path.join(work, f"{writer}_{storage}_{mode}_{width}x{height}.rgb")
                if writer == "pillow":
                    picture.save(sgi, format="SGI")
                    with Image.open(sgi) as back:
                        expected = to_rgba_bottom_first(back)
                else:
                    subprocess.run([convert, png, "-depth", "8", "-compress", storage,
                                    "SGI:" + sgi], check=True)
                    back = subprocess.run([convert, "SGI:" + sgi, "-flip", "-depth", "8",
                                           "RGBA:-"], check=True, capture_output=True)
                    expected = back.stdout
                with open(sgi, "rb") as f:
                    stored_rle = f.read(3)[2] == 1
                ours, note = our_decoding(sgi_to_raw, sgi, work)
                checked += 1
                label = f"{writer} {storage} {mode} {width}x{height} (stored RLE: {stored_rle})"
                if ours != expected:
                    failures += 1
                    print(f"MISMATCH {label}: {note}")
                else:
                    print(f"ok {label}")
    written, mismatched = check_our_writer(sgiconv, convert, work)
    checked += written
    failures += mismatched
    print(f"{checked} decodings checked, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
