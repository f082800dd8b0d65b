"""bench/run --windows [ROUNDS]: the photo set through the Windows program:
  (e) Pixmere.exe's code through its real window under wine64;
  (f) the bare FreeImage loop built for Windows against the same
      FreeImage.dll built without its kept blocks, under wine64;
  (f2) the same loop against Pixmere's FreeImage.dll: the Windows
      program's limit;
  (b) the Linux limit again, for the Windows limit against it.

bench/run --windows-against BIN [ROUNDS]: (e) and (f2) of this build and of the build whose bench_pixmere.exe,
freeimage_loop.exe and FreeImage.dll are in BIN (an earlier commit's build-windows/bin, say), alternating which
goes first: what the change between the two costs (default 5 rounds)."""
import os
import platform
import statistics

from bench_common import GIFS, PHOTO_COUNT, WINDOWS_BIN, prepare_photos, setup, setup_windows, start_display, wine_environment, write_section
from way_bare_loop import way_freeimage, way_windows_freeimage
from way_floor import way_floor
from way_window import way_pixmere


def windows_main(rounds):
    setup()
    setup_windows()
    images = prepare_photos()
    env = wine_environment()
    xvfb = start_display(env)
    windows_pixmere = os.path.join(WINDOWS_BIN, "bench_pixmere.exe")
    try:
        way_pixmere(env, len(images), program=windows_pixmere)  # warm-up
        results = {"e": [], "f": [], "f2": [], "b": [], "floor": []}
        for r in range(rounds):
            results["e"].append(way_pixmere(env, len(images), program=windows_pixmere))
            results["f"].append(way_windows_freeimage(env, images, plain=True))
            results["f2"].append(way_windows_freeimage(env, images))
            results["b"].append(way_freeimage(images))
            results["floor"].append(way_floor(images)[:2])
            print("round %d: e %.2fs  f %.2fs  f2 %.2fs  b %.2fs  floor %.2fs" % (
                r + 1, results["e"][-1][0], results["f"][-1][0], results["f2"][-1][0], results["b"][-1][0],
                results["floor"][-1][0]), flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
    n = len(images)
    per_image = {k: statistics.median(s for s, _ in v) / n * 1000 for k, v in results.items()}
    peak = {k: max(p for _, p in v) for k, v in results.items()}

    def paired(x, y):
        return statistics.median(rx[0] / ry[0] for rx, ry in zip(results[x], results[y]))

    lines = ["| | per image | peak memory |", "|---|---|---|",
             "| (e) Pixmere for Windows, real window under wine64 | %.1f ms | %d MiB |" % (per_image["e"], peak["e"]),
             "| (f) bare FreeImage loop, Windows build, DLL without kept blocks, under wine64 | %.1f ms | %d MiB |" % (
                 per_image["f"], peak["f"]),
             "| (f2) the same loop on Pixmere's FreeImage.dll, kept blocks (its limit) | %.1f ms | %d MiB |" % (
                 per_image["f2"], peak["f2"]),
             "| floor: libjpeg-turbo straight to BGR, same rescale, native | %.1f ms | %d MiB |" % (
                 per_image["floor"], peak["floor"]),
             "| (b) bare FreeImage loop, Linux build, native | %.1f ms | %d MiB |" % (per_image["b"], peak["b"]),
             "",
             "- e/f, Pixmere for Windows against the bare loop on the DLL without kept blocks: %.3f" % paired("e", "f"),
             "- e/f2, against the bare loop on its own DLL: %.3f" % paired("e", "f2"),
             "- e/b, against the Linux bare loop: %.3f; e/floor: %.3f" % (paired("e", "b"), paired("e", "floor")),
             "- f2/f, what the kept blocks are worth to the bare loop: %.3f" % paired("f2", "f"),
             "- peak memory over the limit: %+d MiB" % (peak["e"] - peak["f"]),
             "- the Windows limit against the Linux limit, f/b: %.2f" % paired("f", "b"),
             "- images: %d JPEGs of 4000x3000 and %d GIFs to width 320, aspect kept, quality level 3; %d rounds" % (
                 PHOTO_COUNT, len(GIFS), rounds),
             "- goals: e/f at most 0.6, e/b at most 0.65, e within 1.5x of the floor",
             "- ratios are medians of per-round ratios",
             "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    print("\n".join(lines))
    write_section("Windows program", "bench/run --windows %d" % rounds, lines)


def windows_against_main(other_bin, rounds):
    setup()
    setup_windows()
    images = prepare_photos()
    env = wine_environment()
    xvfb = start_display(env)
    builds = {"this": WINDOWS_BIN, "other": os.path.abspath(other_bin)}
    results = {(build, way): [] for build in builds for way in ("e", "f2")}
    try:
        for folder in builds.values():
            way_pixmere(env, len(images), program=os.path.join(folder, "bench_pixmere.exe"))  # warm-up
        for r in range(rounds):
            order = list(builds.items()) if r % 2 == 0 else list(builds.items())[::-1]
            for build, folder in order:
                results[build, "e"].append(way_pixmere(env, len(images), program=os.path.join(folder, "bench_pixmere.exe")))
                results[build, "f2"].append(way_windows_freeimage(env, images, folder=folder))
            print("round %d: e %.2fs against %.2fs, f2 %.2fs against %.2fs" % (
                r + 1, results["this", "e"][-1][0], results["other", "e"][-1][0],
                results["this", "f2"][-1][0], results["other", "f2"][-1][0]), flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
    n = len(images)

    def per_image(build, way):
        return statistics.median(s for s, _ in results[build, way]) / n * 1000

    def paired(way):
        return statistics.median(t[0] / o[0] for t, o in zip(results["this", way], results["other", way]))

    lines = ["| | this build, per image | the other build, per image | this / other, per round |", "|---|---|---|---|",
             "| (e) Pixmere for Windows, real window under wine64 | %.1f ms | %.1f ms | %.3f |" % (
                 per_image("this", "e"), per_image("other", "e"), paired("e")),
             "| (f2) bare FreeImage loop on each build's FreeImage.dll | %.1f ms | %.1f ms | %.3f |" % (
                 per_image("this", "f2"), per_image("other", "f2"), paired("f2")),
             "",
             "- the other build: %s" % other_bin,
             "- images: %d JPEGs of 4000x3000 and %d GIFs to width 320; %d rounds, alternating which build goes first" % (
                 PHOTO_COUNT, len(GIFS), rounds),
             "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    print("\n".join(lines))
    write_section("Windows program against another build", "bench/run --windows-against BIN %d" % rounds, lines)
