"""The JPEG road's worst inputs, for bench/run --worst-jpegs.

A few hundred bytes can declare a frame of 268 megapixels, and a few
kilobytes thousands of scans over it. The inputs are small progressive and
baseline JPEGs written by ImageMagick whose frame header is given another
size, some with their last scan repeated; each is converted once by
Pixmere's conversion core natively, at the widths a user might type, with
its time and peak memory, or that it was refused up front. Every one must
take under a minute and 1 GiB; the largest photos that still convert are
among them.

Then the cost model by coding process (coding_lines): a file for each of
jpeg/jpeg_cost.h's entropy rates (bench/make_coding_jpegs: Huffman and
arithmetic, sequential and progressive, real data and scans with no data,
restarts every MCU), its prediction (bench/jpeg_cost_probe) against the
time it takes, natively and through the Windows program. The model must
never be under what a file takes.
"""
import os
import struct
import subprocess

# name, ImageMagick's sampling factors, progressive, width, height, times
# the last scan is repeated, widths converted at
WORST_JPEGS = [
    ("progressive-420-268mp.jpg", "2x2", True, 16384, 16383, 0, [320]),
    ("progressive-444-268mp.jpg", "1x1", True, 16384, 16383, 0, [320]),
    ("progressive-420-196mp.jpg", "2x2", True, 16384, 12000, 0, [320, 1920]),
    ("progressive-420-100mp.jpg", "2x2", True, 12500, 8000, 0, [320, 1920, 12500]),
    ("progressive-444-100mp.jpg", "1x1", True, 12500, 8000, 0, [320, 1920]),
    ("progressive-444-100mp-whole.jpg", "1x1", True, 12500, 8000, 0, [12500]),
    ("baseline-420-268mp.jpg", "2x2", False, 16384, 16383, 0, [320, 16384]),
    ("baseline-420-100mp.jpg", "2x2", False, 12500, 8000, 0, [12500]),
    ("baseline-420-45mp.jpg", "2x2", False, 8192, 5464, 0, [6000, 8192]),
    ("progressive-420-67mp-1000-scans.jpg", "2x2", True, 8192, 8192, 1000, [320]),
    ("progressive-420-67mp-4000-scans.jpg", "2x2", True, 8192, 8192, 4000, [320]),
]


def segments(data):
    """(marker, start, end) of every segment, a scan with its entropy-coded data."""
    pos, found = 2, []
    while pos < len(data):
        marker = data[pos + 1]
        if marker == 0xD9:
            found.append((marker, pos, pos + 2))
            break
        end = pos + 2 + struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xDA:
            while not (data[end] == 0xFF and data[end + 1] != 0 and not 0xD0 <= data[end + 1] <= 0xD7):
                end += 1
        found.append((marker, pos, end))
        pos = end
    return found


def make(path, sampling, progressive, width, height, repeats):
    small = path + ".small.jpg"
    subprocess.run(["convert", "-size", "64x64", "gradient:red-blue", "-sampling-factor", sampling] +
                   (["-interlace", "JPEG"] if progressive else []) + [small], check=True)
    data = bytearray(open(small, "rb").read())
    os.remove(small)
    found = segments(data)
    for marker, start, _ in found:
        if marker in (0xC0, 0xC2):
            data[start + 5:start + 9] = struct.pack(">HH", height, width)
    _, last_start, last_end = [s for s in found if s[0] == 0xDA][-1]
    end_of_image = found[-1][1]
    with open(path, "wb") as out:
        out.write(bytes(data[:end_of_image]) + bytes(data[last_start:last_end]) * repeats + bytes(data[end_of_image:]))


CODING_WIDTH = 320


def coding_lines(root, core_loop, data_folder, fresh, parse, windows_seconds=None):
    """Predicted against measured for each coding process; `windows_seconds(path, width)` times the Windows
    program on one file (left out when None)."""
    bench_bin = os.path.dirname(core_loop)
    maker, probe = os.path.join(bench_bin, "make_coding_jpegs"), os.path.join(bench_bin, "jpeg_cost_probe")
    subprocess.run(["g++", "-std=c++17", "-O2", "-I", root, "-I", os.path.join(root, "tests"), "-o", maker,
                    os.path.join(root, "bench", "make_coding_jpegs.cpp"),
                    os.path.join(root, "tests", "images", "crafted_jpegs.cpp"), "-ljpeg"], check=True)
    subprocess.run(["g++", "-std=c++17", "-O2", "-I", root, "-o", probe, os.path.join(root, "bench", "jpeg_cost_probe.cpp"),
                    os.path.join(root, "rules", "target_size.cpp")] +
                   [os.path.join(root, "jpeg", name + ".cpp") for name in (
                       "exif_soundness", "exif_reader_reach", "jpeg_segments", "jpeg_check", "jpeg_scale", "jpeg_cost",
                       "jpeg_verdict")], check=True)
    folder = os.path.join(data_folder, "coding-jpegs")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([maker, folder], check=True)
    lines = ["| input | source | predicted | measured | measured / predicted | Windows program | Windows / predicted |",
             "|---|---|---|---|---|---|---|"]
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        verdict = subprocess.run([probe, str(CODING_WIDTH), path], check=True, capture_output=True, text=True).stdout.split()
        predicted = float(verdict[1].split("=")[1])
        size = format(os.path.getsize(path), ",") + " B"
        if verdict[-1] != "accepted":
            lines.append("| %s | %s | %.2f s, %s up front | | | | |" % (name, size, predicted, verdict[-1]))
        else:
            out = fresh(os.path.join(data_folder, "out-coding"))
            seconds = parse(subprocess.run([core_loop, "--width", str(CODING_WIDTH), out, path], check=True,
                                           stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout)[0]
            windows = windows_seconds(path, CODING_WIDTH) if windows_seconds else None
            lines.append("| %s | %s | %.2f s | %.2f s | %.2f | %s | %s |" % (
                name, size, predicted, seconds, seconds / predicted,
                "%.2f s" % windows if windows is not None else "", "%.2f" % (windows / predicted) if windows else ""))
        print(lines[-1], flush=True)
    return lines


def main(core_loop, data_folder, fresh, parse):
    """Makes the inputs once, converts each, and returns the report's lines."""
    folder = os.path.join(data_folder, "worst-jpegs")
    os.makedirs(folder, exist_ok=True)
    lines = ["| input | source | width | time | peak memory | output |", "|---|---|---|---|---|---|"]
    for name, sampling, progressive, width, height, repeats, widths in WORST_JPEGS:
        source = os.path.join(folder, name)
        if not os.path.exists(source):
            make(source, sampling, progressive, width, height, repeats)
        for target in widths:
            out = fresh(os.path.join(data_folder, "out-worst"))
            result = subprocess.run([core_loop, "--width", str(target), out, source], check=True,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
            seconds, peak = parse(result)[:2]
            output = os.path.join(out, name)
            lines.append("| %s | %s B | %d | %.1f s | %d MiB | %s |" % (
                name, format(os.path.getsize(source), ","), target, seconds, peak,
                format(os.path.getsize(output), ",") + " B" if os.path.exists(output) else "refused up front"))
            print(lines[-1], flush=True)
    return lines
