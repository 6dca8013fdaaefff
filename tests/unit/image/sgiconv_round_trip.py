#!/usr/bin/python3
"""sgiconv round trips: PNG -> SGI -> PNG keeps the pixels, in both storages,
for every kind of PNG; and the converter's help and failures behave.

Usage: sgiconv_round_trip.py SGICONV WORK_DIR
Exits 77 (skipped) when Pillow, used to make and read the PNGs, is absent.
"""
import os
import stat
import struct
import subprocess
import sys
import zlib

try:
    from PIL import Image
except ImportError:
    print("Pillow is not available")
    sys.exit(77)


def png_header_only(width, height):
    """A PNG of width x height RGBA pixels whose image data is a few bytes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\0" * 16)) + chunk(b"IEND", b""))


def pattern(mode, size):
    width, height = size
    image = Image.new("RGBA", size)
    image.putdata([((x * 7) % 256, (y * 13) % 256, (x * y) % 256, (x + 3 * y) % 256)
                   for y in range(height) for x in range(width)])
    if mode == "P":
        return image.convert("RGB").quantize(colors=17)
    if mode == "I;16":
        grey = Image.new("I;16", size)
        grey.putdata([(x * 611 + y * 97) % 65536 for y in range(height) for x in range(width)])
        return grey
    return image.convert(mode)


# PNG mode -> (SGI channel count, PNG mode read back, what its pixels must equal)
CASES = {
    "L": (1, "L", lambda im: im),
    "LA": (2, "L", lambda im: im.getchannel("L")),
    "RGB": (3, "RGB", lambda im: im),
    "RGBA": (4, "RGBA", lambda im: im),
    "P": (3, "RGB", lambda im: im.convert("RGB")),
    "1": (1, "L", lambda im: im.convert("L")),
    "I;16": (1, "L", lambda im: Image.frombytes(
        "L", im.size, bytes(v >> 8 for v in im.getdata()))),
}


# Every run is bounded: a converter that blocks on a FIFO shows as a failure.
RUN_TIMEOUT = 20


def run(args):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=RUN_TIMEOUT,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(args, "timeout", "", "timed out (blocked?)")


def not_regular_failures(sgiconv, work):
    """A FIFO, a directory or a device, as the input or as the target, is
    refused at once with one line and status 1, and left as it was; no
    temporary file stays behind."""
    failures = []
    folder = os.path.join(work, "not_regular")
    if os.path.isdir(folder):
        for leftover in os.listdir(folder):
            path = os.path.join(folder, leftover)
            os.rmdir(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    os.makedirs(folder, exist_ok=True)
    fifo = os.path.join(folder, "fifo.rgb")
    os.mkfifo(fifo)
    directory = os.path.join(folder, "folder.png")
    os.mkdir(directory)
    png, sgi = os.path.join(work, "RGB_rle.png"), os.path.join(work, "RGB_rle.rgb")
    out_png, out_sgi = os.path.join(folder, "out.png"), os.path.join(folder, "out.rgb")
    cases = [
        ("FIFO input", [fifo, out_png], fifo),
        ("directory input", [directory, out_sgi], directory),
        ("device input", ["/dev/zero", out_png], "/dev/zero"),
        ("FIFO target of an SGI file", [png, fifo], fifo),
        ("FIFO target of a PNG", [sgi, fifo], fifo),
        ("directory target", [sgi, directory], directory),
    ]
    for label, args, named in cases:
        result = run([sgiconv] + args)
        lines = result.stderr.splitlines()
        if (result.returncode != 1 or len(lines) != 1 or named not in lines[0]
                or "not a regular file" not in lines[0]):
            failures.append(f"{label}: status {result.returncode}, {result.stderr.strip()}")
    if not stat.S_ISFIFO(os.lstat(fifo).st_mode) or not os.path.isdir(directory):
        failures.append("a refused target was replaced")
    if sorted(os.listdir(folder)) != ["fifo.rgb", "folder.png"]:
        failures.append(f"refusals left {sorted(os.listdir(folder))}")
    return failures


def replacement_failures(sgiconv, work):
    """The output replaces its target by a rename: a reader that has the old
    file open keeps the old file whole, the target never holds a partial
    picture, nothing is left beside it, and it gets a plain file's mode."""
    failures = []
    folder = os.path.join(work, "replace")
    os.makedirs(folder, exist_ok=True)
    for leftover in os.listdir(folder):
        os.remove(os.path.join(folder, leftover))
    source = os.path.join(work, "RGB_rle.png")
    for target_name in ("picture.rgb", "picture.png"):
        target = os.path.join(folder, target_name)
        first = run([sgiconv, source if target_name.endswith(".rgb") else
                     os.path.join(work, "RGB_rle.rgb"), target])
        with open(target, "rb") as held:
            old_bytes = held.read()
            held.seek(0)
            old_inode = os.fstat(held.fileno()).st_ino
            second = run([sgiconv, os.path.join(work, "L_rle.png") if target_name.endswith(".rgb")
                          else os.path.join(work, "L_rle.rgb"), target])
            if first.returncode != 0 or second.returncode != 0:
                failures.append(f"replace {target_name}: {first.stderr} {second.stderr}")
                continue
            if held.read() != old_bytes:
                failures.append(f"replace {target_name}: the open old file was rewritten")
        if os.stat(target).st_ino == old_inode:
            failures.append(f"replace {target_name}: written in place, not renamed over")
        mask = os.umask(0)
        os.umask(mask)
        if os.stat(target).st_mode & 0o777 != 0o666 & ~mask:
            failures.append(f"replace {target_name}: mode {oct(os.stat(target).st_mode)}")
    names = sorted(os.listdir(folder))
    if names != ["picture.png", "picture.rgb"]:
        failures.append(f"replace: folder holds {names}")
    missing_dir = os.path.join(folder, "no_such_folder", "out.rgb")
    result = run([sgiconv, source, missing_dir])
    if result.returncode != 1 or "no_such_folder/out.rgb" not in result.stderr:
        failures.append(f"write into a missing folder: {result.returncode} {result.stderr}")
    if sorted(os.listdir(folder)) != names:
        failures.append("a failed write left a file behind")
    return failures


def main():
    sgiconv, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []

    for mode, (channels, back_mode, expected_of) in CASES.items():
        for storage in ("rle", "verbatim"):
            name = os.path.join(work, f"{mode.replace(';', '_')}_{storage}")
            source = pattern(mode, (70, 9))
            source.save(name + ".png")
            args = [sgiconv] + (["--verbatim"] if storage == "verbatim" else [])
            steps = [run(args + [name + ".png", name + ".rgb"]),
                     run([sgiconv, name + ".rgb", name + "_back.png"])]
            if any(step.returncode != 0 for step in steps):
                failures.append(f"{mode} {storage}: " + " ".join(s.stderr for s in steps))
                continue
            with open(name + ".rgb", "rb") as f:
                header = f.read(12)
            if header[2] != (1 if storage == "rle" else 0) or header[11] != channels:
                failures.append(f"{mode} {storage}: header {header.hex()}")
            with Image.open(name + "_back.png") as back:
                expected = expected_of(source)
                if back.mode != back_mode or back.tobytes() != expected.tobytes():
                    failures.append(f"{mode} {storage}: pixels differ ({back.mode})")

    checks = [
        ("help", [sgiconv, "--help"], 0, "Usage: dravelle-sgiconv"),
        ("missing input", [sgiconv, os.path.join(work, "missing.rgb"), os.path.join(work, "x.png")],
         1, os.path.join(work, "missing.rgb") + ": No such file or directory"),
        ("unknown option", [sgiconv, "--bogus", "a", "b"], 2, "unknown option '--bogus'"),
        ("storage for a PNG", [sgiconv, "--rle", os.path.join(work, "RGB_rle.rgb"),
                               os.path.join(work, "x.png")], 2,
         "dravelle-sgiconv: --verbatim and --rle apply only when writing SGI"
         " (see dravelle-sgiconv --help)\n"),
    ]
    truncated = os.path.join(work, "truncated.rgb")
    with open(os.path.join(work, "RGB_rle.rgb"), "rb") as f, open(truncated, "wb") as out:
        out.write(f.read(100))
    checks.append(("truncated input", [sgiconv, truncated, os.path.join(work, "x.png")], 1,
                   truncated + ": file is shorter than its 512-byte header"))
    # A header that claims more pixels than the demo reads, with no data
    # behind it: refused before any buffer is sized from it.
    huge = os.path.join(work, "huge.png")
    with open(huge, "wb") as out:
        out.write(png_header_only(8193, 8192))
    checks.append(("more pixels than the reader takes",
                   [sgiconv, huge, os.path.join(work, "x.rgb")], 1,
                   huge + ": image larger than 8192 x 8192 pixels, more than dravelle reads"))
    for label, args, status, text in checks:
        result = run(args)
        if result.returncode != status or text not in result.stdout + result.stderr:
            failures.append(f"{label}: status {result.returncode}, {result.stderr.strip()}")

    failures += replacement_failures(sgiconv, work)
    failures += not_regular_failures(sgiconv, work)

    for failure in failures:
        print("FAIL", failure)
    print(f"{len(CASES) * 2} round trips, {len(checks)} command checks, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
