"""The roads' worst inputs and the GIF cost model:
bench/run --worst-gifs: the GIF road's worst inputs (bench/make_worst_gifs: noise enlarged, a thousand frames
each needing a table of its own, a million frames of one pixel, a full-HD screen capture of a thousand frames),
each converted once by the conversion core natively at the widths a user might type: time, peak memory and
output bytes, or that the file was refused up front. Every one must take under a minute and 1 GiB.
bench/run --worst-jpegs: the same for the JPEG road (bench/worst_jpegs.py), then its cost model by coding process,
predicted against measured natively and through the Windows program.
bench/run --gif-costs [--windows]: the cost model against the time taken (bench/gif_costs.py), natively or
through the Windows program."""
import os
import platform
import shutil
import sys

from bench_common import BUILD, DATA, ROOT, WINDOWS_BIN, fresh, parse, run, setup, setup_windows, start_display, wine_environment, write_section
from way_window import way_pixmere


WORST_GIFS = [("noise-20.gif", [50, 2000, 4000, 8000]), ("own-tables-20.gif", [2000, 4000]),
              ("own-tables-1000.gif", [80, 160]),
              ("pixels-1000000.gif", [1, 2]), ("screen-1000.gif", [960, 1920])]


def worst_gifs_main():
    setup()
    folder = os.path.join(DATA, "worst-gifs")
    os.makedirs(folder, exist_ok=True)
    if not all(os.path.exists(os.path.join(folder, name)) for name, _ in WORST_GIFS):
        maker = os.path.join(BUILD, "bench", "make_worst_gifs")
        run(["g++", "-std=c++17", "-O2", "-I", os.path.join(ROOT, "tests"), "-o", maker,
             os.path.join(ROOT, "bench", "make_worst_gifs.cpp"), os.path.join(ROOT, "tests", "images", "gif_maker.cpp"),
             os.path.join(ROOT, "tests", "support", "process.cpp")])
        run([maker, folder])
    lines = ["| input | source | width | time | peak memory | output |", "|---|---|---|---|---|---|"]
    for name, widths in WORST_GIFS:
        source = os.path.join(folder, name)
        for width in widths:
            out = fresh(os.path.join(DATA, "out-worst"))
            result = run([os.path.join(BUILD, "bench", "core_loop"), "--width", str(width), out, source],
                         capture_output=True, text=True).stdout
            seconds, peak = parse(result)[:2]
            output = os.path.join(out, name)
            written = os.path.exists(output)
            lines.append("| %s | %s B | %d | %.1f s | %d MiB | %s |" % (
                name, format(os.path.getsize(source), ","), width, seconds, peak,
                format(os.path.getsize(output), ",") + " B" if written else "refused up front"))
            print(lines[-1], flush=True)
    lines += ["", "- one run each of Pixmere's conversion core natively (bench/core_loop), aspect kept",
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    write_section("The GIF road's worst inputs", "bench/run --worst-gifs", lines)


def through_windows_program(env):
    """One file through the Windows program's window under wine64, from a folder of its own: its seconds."""
    def seconds(path, width):
        folder = fresh(os.path.join(DATA, "cost-one"))
        shutil.copyfile(path, os.path.join(folder, os.path.basename(path)))
        return way_pixmere(env, 1, "cost-one", width, program=os.path.join(WINDOWS_BIN, "bench_pixmere.exe"))[0]
    return seconds


def worst_jpegs_main():
    setup()
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    import worst_jpegs
    core_loop = os.path.join(BUILD, "bench", "core_loop")
    lines = worst_jpegs.main(core_loop, DATA, fresh, parse)
    lines += ["", "- one run each of Pixmere's conversion core natively (bench/core_loop), aspect kept",
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    write_section("The JPEG road's worst inputs", "bench/run --worst-jpegs", lines)
    setup_windows()
    env = wine_environment()
    xvfb = start_display(env)
    try:
        lines = worst_jpegs.coding_lines(ROOT, core_loop, DATA, fresh, parse, through_windows_program(env))
    finally:
        if xvfb:
            xvfb.terminate()
    lines += ["", "- predicted: jpeg/jpeg_cost.h from the file's structure at width %d, aspect kept, a JPEG copy; "
              "measured: one run of Pixmere's conversion core natively (bench/core_loop) and one of the Windows "
              "program through its real window under wine64 (bench_pixmere.exe), each file alone in its folder"
              % worst_jpegs.CODING_WIDTH,
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    write_section("The JPEG road's cost model by coding process", "bench/run --worst-jpegs", lines)


def gif_costs_main(windows=False):
    setup()
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    import gif_costs
    measure, xvfb = None, None
    if windows:
        setup_windows()
        env = wine_environment()
        xvfb = start_display(env)
        measure = through_windows_program(env)
    try:
        lines = gif_costs.main(ROOT, DATA, os.path.join(BUILD, "bench", "core_loop"), fresh, parse, measure)
    finally:
        if xvfb:
            xvfb.terminate()
    lines += ["", "- predicted: gif/gif_cost.h from the file's structure; measured: one run of %s, aspect kept" % (
              "the Windows program through its real window under wine64 (bench_pixmere.exe), each GIF alone in "
              "its folder" if windows else "Pixmere's conversion core natively (bench/core_loop)"),
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    write_section("The GIF road's cost model against the time taken" + (", the Windows program" if windows else ""),
                  "bench/run --gif-costs" + (" --windows" if windows else ""), lines)
