"""The GIF road's cost model against the time it takes, for bench/run --gif-costs.

Before anything is decoded, convertGif predicts from the file's structure
what a GIF will take (gif/gif_cost.h) and refuses it past the bounds. Each
made GIF here shows one of the model's rates nearly alone: a frame's fixed
cost (small frames), a decoded pixel (frames beyond the screen, decoded and
never drawn), a drawn and resized source pixel (whole frames shrunk), an
output pixel every frame (a large output, small changes), a changed output
pixel (whole frames at their own size); then the corpus's largest GIFs and,
when bench/run --worst-gifs has made them, the worst inputs. Each is
converted once by Pixmere's conversion core natively with the program's
allocator settings, and its time set against the prediction: the model
must be within a factor of two, and never far under. The crafted file of
280 frames of 8192x8192 is predicted only: it is refused up front, and
its 20-frame cut is measured instead.
"""
import os
import subprocess

# name, screen width and height, frames, frame width and height, kind, widths
MADE = [
    ("small-frames-512.gif", 512, 512, 400, 64, 64, "flat", [64, 320]),
    ("small-frames-4096.gif", 4096, 4096, 400, 64, 64, "flat", [320, 4096]),
    ("beyond-the-screen.gif", 64, 64, 20, 2048, 2048, "outside", [64]),
    ("whole-2048.gif", 2048, 2048, 20, 2048, 2048, "flat", [320, 2048]),
    ("moving-512-on-2048.gif", 2048, 2048, 100, 512, 512, "flat", [320]),
    ("noise-1024.gif", 1024, 1024, 20, 1024, 1024, "noise", [320, 1024]),
    ("whole-8192-20.gif", 8192, 8192, 20, 8192, 8192, "flat", [320]),
    ("whole-8192-280.gif", 8192, 8192, 280, 8192, 8192, "flat", [320]),
]
PREDICTED_ONLY = {"whole-8192-280.gif"}
CORPUS_LARGEST = 5
WORST = ["noise-20.gif", "own-tables-20.gif", "own-tables-1000.gif", "screen-1000.gif"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def build(root, bench_bin):
    maker = os.path.join(bench_bin, "make_cost_gifs")
    probe = os.path.join(bench_bin, "gif_cost_probe")
    run(["g++", "-std=c++17", "-O2", "-I", root, "-o", maker, os.path.join(root, "bench", "make_cost_gifs.cpp"),
         os.path.join(root, "gif", "gif_writer.cpp"), os.path.join(root, "gif", "gif_palette.cpp"), "-lfreeimage"])
    run(["g++", "-std=c++17", "-O2", "-I", root, "-o", probe, os.path.join(root, "bench", "gif_cost_probe.cpp"),
         os.path.join(root, "gif", "gif_check.cpp"), os.path.join(root, "gif", "gif_cost.cpp"),
         os.path.join(root, "rules", "target_size.cpp")])
    return maker, probe


def predicted(probe, path, width):
    line = run([probe, str(width), path], capture_output=True, text=True).stdout.split()
    return float(line[1].split("=")[1]), line[-1]


def main(root, data, core_loop, fresh, parse, measure=None):
    """The table's lines; `measure(path, width)` gives a conversion's seconds (default: core_loop, natively)."""
    bench_bin = os.path.dirname(core_loop)

    def natively(path, width):
        out = fresh(os.path.join(data, "out-costs"))
        return parse(run([core_loop, "--width", str(width), out, path], capture_output=True, text=True).stdout)[0]

    measure = measure or natively
    maker, probe = build(root, bench_bin)
    folder = os.path.join(data, "cost-gifs")
    os.makedirs(folder, exist_ok=True)
    inputs = []
    for name, sw, sh, frames, fw, fh, kind, widths in MADE:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            run([maker, path, str(sw), str(sh), str(frames), str(fw), str(fh)] + ([kind] if kind != "flat" else []),
                stdout=subprocess.DEVNULL)
        inputs += [(name, path, width) for width in widths]
    good = os.path.join(root, "..", "shared", "testdata", "good")
    gifs = sorted((os.path.getsize(os.path.join(good, f)), f) for f in os.listdir(good) if f.endswith(".gif"))
    for _, name in gifs[-CORPUS_LARGEST:]:
        inputs += [(name, os.path.join(good, name), width) for width in (160, 320)]
    worst = os.path.join(data, "worst-gifs")
    for name in WORST:
        if os.path.exists(os.path.join(worst, name)):
            inputs.append((name, os.path.join(worst, name), 320))

    lines = ["| input | width | predicted | measured | measured / predicted |", "|---|---|---|---|---|"]
    for name, path, width in inputs:
        seconds_predicted, verdict = predicted(probe, path, width)
        if name in PREDICTED_ONLY or verdict == "refused":
            lines.append("| %s | %d | %.2f s, refused up front | | |" % (name, width, seconds_predicted))
        else:
            seconds = measure(path, width)
            lines.append("| %s | %d | %.2f s | %.2f s | %.2f |" % (
                name, width, seconds_predicted, seconds, seconds / seconds_predicted if seconds_predicted else 0))
        print(lines[-1], flush=True)
    return lines
