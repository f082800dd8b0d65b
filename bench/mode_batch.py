"""bench/run [ROUNDS]: the batch of 12-megapixel photos and a few GIFs, ROUNDS times each way, alternating:
  (a) Pixmere through its real window under Wine: Convert pressed, timed
      until the count message (width 320, aspect kept, quality level 3);
  (b) the bare FreeImage calls of one conversion per file, native, with the
      C library's default allocator, each JPEG decoded at the scale Pixmere
      decodes it at; (b2) the same with Pixmere's own allocator settings
      (big freed blocks kept): Pixmere's limit;
  the floor: libjpeg-turbo decoding at that scale straight to BGR into one
      reused buffer, then the same FreeImage rescale and encode;
  (c) ImageMagick mogrify -resize 320x -filter Triangle -quality 50;
  (d) Pixmere's conversion core natively (no window, no Wine), to show what
      the file checks in front of FreeImage cost against (b);
  and once a round, Pixmere's own steps per photo natively (bench/fixed_work):
      the checks' read, the checks, the flush and move of its write."""
import os
import platform
import statistics

from bench_common import GIFS, PHOTO_COUNT, prepare_photos, setup, start_display, wine_environment, write_section
from peer_magick import way_mogrify
from way_bare_loop import way_freeimage
from way_core import fixed_work_steps, way_core
from way_floor import way_floor
from way_window import startup_seconds, way_pixmere


# IMPORTS


def batch_main(rounds):
    setup()
    images = prepare_photos()
    env = wine_environment()
    xvfb = start_display(env)
    try:
        way_pixmere(env, len(images))  # warm-up: page cache, Wine prefix
        results = {"a": [], "b": [], "b2": [], "floor": [], "c": [], "d": []}
        fresh_pages = []
        steps = []
        for r in range(rounds):
            results["a"].append(way_pixmere(env, len(images)))
            results["b"].append(way_freeimage(images))
            results["b2"].append(way_freeimage(images, keep_freed_blocks=True))
            seconds, peak_mib, fresh_ms = way_floor(images)
            results["floor"].append((seconds, peak_mib))
            fresh_pages.append(fresh_ms)
            results["d"].append(way_core(images))
            results["c"].append(way_mogrify(images))
            steps.append(fixed_work_steps(images))
            print("round %d: a %.2fs  b %.2fs  b2 %.2fs  floor %.2fs  d %.2fs  c %.2fs" % (
                r + 1, results["a"][-1][0], results["b"][-1][0], results["b2"][-1][0], results["floor"][-1][0],
                results["d"][-1][0], results["c"][-1][0]), flush=True)
        startups = [s for s in (startup_seconds(env) for _ in range(3)) if s is not None]
    finally:
        if xvfb:
            xvfb.terminate()

    n = len(images)

    def paired(x, y):
        """Median of the per-round ratios: neighbouring runs share the machine's mood."""
        return statistics.median(rx[0] / ry[0] for rx, ry in zip(results[x], results[y]))

    per_image = {k: statistics.median(s for s, _ in v) / n * 1000 for k, v in results.items()}
    peak = {k: max(p for _, p in v) for k, v in results.items()}
    read_ms, checks_ms, write_ms = (statistics.median(step[i] for step in steps) for i in range(3))
    lines = [
        "| way | median per image | peak resident memory |",
        "|---|---|---|",
        "| (a) Pixmere, real window under Wine | %.1f ms | %d MiB |" % (per_image["a"], peak["a"]),
        "| (b) bare FreeImage loop, decoded at scale, native, default allocator | %.1f ms | %d MiB |" % (
            per_image["b"], peak["b"]),
        "| (b2) the same with Pixmere's allocator settings (its limit) | %.1f ms | %d MiB |" % (
            per_image["b2"], peak["b2"]),
        "| floor: libjpeg-turbo at the same scale straight to BGR into a reused buffer, same rescale | %.1f ms | %d MiB |" % (
            per_image["floor"], peak["floor"]),
        "| (c) ImageMagick mogrify | %.1f ms | %d MiB |" % (per_image["c"], peak["c"]),
        "| (d) Pixmere's conversion core with its file checks, native | %.1f ms | %d MiB |" % (
            per_image["d"], peak["d"]),
        "",
        "- a/b: %.3f on the medians, %.3f as the median of the per-round ratios; Pixmere's peak memory "
        "over the limit's: %+d MiB" % (per_image["a"] / per_image["b"], paired("a", "b"), peak["a"] - peak["b"]),
        "- a/b2, Pixmere against the bare loop with the same allocator settings: %.3f per round" % paired("a", "b2"),
        "- a/floor, Pixmere against the floor: %.3f per round" % paired("a", "floor"),
        "- b2/b, what keeping freed blocks is worth to the bare loop: %.3f per round" % paired("b2", "b"),
        "- Pixmere's fixed work per photo over its limit, a - b2: %.1f ms" % (per_image["a"] - per_image["b2"]),
        "- that fixed work step by step, natively (bench/fixed_work): the checks' whole-file read %.1f ms, "
        "the structure checks %.2f ms, the flush and move of the whole-or-absent write %.1f ms; the rest of "
        "a - b2, %.1f ms, is the window, Wine's file calls and the caption" % (
            read_ms, checks_ms, write_ms, per_image["a"] - per_image["b2"] - read_ms - checks_ms - write_ms),
        "- first touching one photo's bitmap of fresh pages (36 MB: mapping, page faults, zeroing): %.1f ms "
        "here; what keeping blocks saves per photo is about this, so where page faults are cheaper it is worth "
        "less" % statistics.median(fresh_pages),
        "- c/a: %.3f on the medians, %.3f per round" % (per_image["c"] / per_image["a"], paired("c", "a")),
        "- d/b, the cost of the file checks in front of FreeImage: %.3f on the medians, %.3f per round" % (
            per_image["d"] / per_image["b"], paired("d", "b")),
        "- start-up, process start until the window is visible: %s" % (
            "%.2f s (median of %d)" % (statistics.median(startups), len(startups)) if startups else "not measured"),
        "- images: %d (%d JPEGs of 4000x3000, %d GIFs); rounds: %d, alternating a, b, b2, floor, d, c" % (
            n, PHOTO_COUNT, len(GIFS), rounds),
        "- goals: a/b at most 0.6, a within 1.5x of the floor, peak memory within 30 MiB of before",
        "- machine: %d cores, %s" % (os.cpu_count(), platform.platform()),
    ]
    print("\n".join(lines))
    write_section("Batch of 12-megapixel photos", "bench/run %d" % rounds, lines)
