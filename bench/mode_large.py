"""bench/run --large: folders of 200, 2,000 and 20,000 identical 64x48 JPEGs converted to width 32 through the
real window, and the same folders with the bare FreeImage loop: the cost per file and the ratio 20,000 : 200. The
cost per file must not grow with the folder."""
import os
import platform
import shutil

from bench_common import DATA, fresh, run, setup, start_display, wine_environment, write_section
from way_bare_loop import way_freeimage
from way_window import way_pixmere


LARGE_SIZES = [200, 2000, 20000]


def prepare_large_folders():
    seed = os.path.join(DATA, "large", "seed.jpg")
    os.makedirs(os.path.dirname(seed), exist_ok=True)
    if not os.path.exists(seed):
        run(["convert", "-seed", "7", "-size", "64x48", "plasma:fractal", "-quality", "85", seed])
    for size in LARGE_SIZES:
        folder = os.path.join(DATA, "large", "in%d" % size)
        if os.path.isdir(folder) and len(os.listdir(folder)) == size:
            continue
        fresh(folder)
        for i in range(size):
            shutil.copyfile(seed, os.path.join(folder, "img%05d.jpg" % i))


def large_main():
    setup()
    prepare_large_folders()
    env = wine_environment()
    xvfb = start_display(env)
    rows = {}
    try:
        way_pixmere(env, 200, "large/in200", 32)  # warm-up
        for size in LARGE_SIZES:
            a, _ = way_pixmere(env, size, "large/in%d" % size, 32)
            b, _ = way_freeimage([], os.path.join(DATA, "large", "in%d" % size), 32)
            rows[size] = (a / size * 1000, b / size * 1000)
            print("%6d files: Pixmere %.3f ms per file, bare FreeImage loop %.3f ms per file" % (
                size, rows[size][0], rows[size][1]), flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
    lines = ["| files | Pixmere, real window under Wine, per file | bare FreeImage loop, native, per file |",
             "|---|---|---|"]
    lines += ["| %d | %.3f ms | %.3f ms |" % (size, a, b) for size, (a, b) in sorted(rows.items())]
    lines += ["",
              "- ratio 20,000 : 200 per file: Pixmere %.2f, bare loop %.2f" % (
                  rows[20000][0] / rows[200][0], rows[20000][1] / rows[200][1]),
              "- images: identical 64x48 JPEGs converted to width 32; one run per folder",
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    print("\n".join(lines))
    write_section("Large folders", "bench/run --large", lines)
