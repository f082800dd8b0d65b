"""bench/run --photos [ROUNDS] [WIDTH]: two folders of JPEGs, the 12-megapixel set and the corpus's real camera
and phone photos (four copies each), to width 320 (or WIDTH) through both programs' real windows (a, e), with the
conversion core natively (d), with the bare FreeImage calls decoded at Pixmere's scale (b) and decoded whole as
before (b0), with the floor of the route (libjpeg-turbo at the same scale) and of the decode alone, with
vipsthumbnail, and with ImageMagick with and without its JPEG size hint, alternating; time and peak memory a
photo, the windows against the core (also with a run's fixed cost taken out), the bytes written before and after,
a photo's stages in both programs (bench/photo_stages), and at 320 for every photo how near each decode comes to
the exact resize (bench/sharpness)."""
import os
import platform
import re
import shutil
import statistics
import subprocess

from bench_common import BUILD, DATA, PHOTOS, PHOTO_COUNT, ROOT, WINDOWS_BIN, folder_bytes, fresh, parse, prepare_photos, run, setup, setup_windows, start_display, way_peer, wine_environment, write_section
from peer_magick import mogrify_photos_command
from peer_vips import vips_photos_command
from way_bare_loop import way_freeimage
from way_floor import way_floor_files
from way_window import way_pixmere


CAMERA_PHOTOS = ["camera-canon-eos6d.jpg", "camera-iphone6plus-orientation6.jpg", "camera-nikon-e995.jpg",
                 "ultra-hdr.jpg", "xmp_test.jpg"]


CAMERA_COPIES = 4


def prepare_photo_sets():
    """JPEG-only folders: the 12-megapixel set, and the corpus's real camera photos four times over."""
    prepare_photos()
    sets = {}
    twelve = os.path.join(DATA, "photos-12mp")
    os.makedirs(twelve, exist_ok=True)
    for i in range(PHOTO_COUNT):
        name = "photo%02d.jpg" % i
        if not os.path.exists(os.path.join(twelve, name)):
            shutil.copyfile(os.path.join(PHOTOS, name), os.path.join(twelve, name))
    sets["photos-12mp"] = sorted(os.listdir(twelve))
    camera = os.path.join(DATA, "photos-camera")
    os.makedirs(camera, exist_ok=True)
    shared = os.path.join(ROOT, "..", "shared", "testdata", "good")
    for copy in range(CAMERA_COPIES):
        for name in CAMERA_PHOTOS:
            target = os.path.join(camera, "%d-%s" % (copy, name))
            if not os.path.exists(target):
                shutil.copyfile(os.path.join(shared, name), target)
    sets["photos-camera"] = sorted(os.listdir(camera))
    return sets


STAGES = ("read", "check", "decode", "rescale", "encode", "write")


def photo_stages(env, name, files, width, program, runs=3):
    """bench/photo_stages over one set, natively or as the Windows build under wine64: the median of the runs,
    per stage and in all, in ms a photo."""
    outs = []
    for _ in range(runs):
        if program == "native":
            command = [os.path.join(BUILD, "bench", "photo_stages"), "--width", str(width),
                       fresh(os.path.join(DATA, "out-stages"))] + [os.path.join(DATA, name, f) for f in files]
        else:
            fresh(os.path.join(DATA, "out-stages"))
            command = ["wine", os.path.join(WINDOWS_BIN, "photo_stages.exe"), "--width", str(width), "T:\\out-stages"] + [
                "T:\\%s\\%s" % (name, f) for f in files]
        out = run(command, env=env, capture_output=True, text=True).stdout.replace("\r", "")
        figures = dict(re.findall(r"stage=(\w+) ms=([\d.]+)", out))
        figures["total"] = re.search(r"^ms=([\d.]+)", out, re.M).group(1)
        outs.append({key: float(value) for key, value in figures.items()})
    return {key: statistics.median(o[key] for o in outs) for key in outs[0]}


def photos_main(rounds, width=320):
    setup()
    setup_windows()
    for tool, package in (("vipsthumbnail", "libvips-tools"),):
        if not shutil.which(tool):
            run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", package], stdout=subprocess.DEVNULL)
    sets = prepare_photo_sets()
    env = wine_environment()
    xvfb = start_display(env)
    ways = ("a", "e", "d", "b", "b0", "floor", "decode", "vips", "magick-hint", "magick")
    results = {(name, way): [] for name in sets for way in ways}
    written = {}
    try:
        for name, files in sets.items():
            folder = os.path.join(DATA, name)
            paths = [os.path.join(folder, f) for f in files]
            way_pixmere(env, len(files), name, width=width)  # warm-up: page cache, Wine prefix
            for r in range(rounds):
                out = os.path.join(DATA, "out-photos")
                results[name, "a"].append(way_pixmere(env, len(files), name, width=width))
                written["a", name] = folder_bytes(os.path.join(DATA, "out-a"))
                results[name, "e"].append(way_pixmere(env, len(files), name, width=width,
                                                      program=os.path.join(WINDOWS_BIN, "bench_pixmere.exe")))
                results[name, "d"].append(parse(run([os.path.join(BUILD, "bench", "core_loop"), "--width",
                                                     str(width), fresh(out)] + paths,
                                                    capture_output=True, text=True).stdout))
                results[name, "b"].append(way_freeimage(files, folder, width=width))
                written["b", name] = folder_bytes(os.path.join(DATA, "out-b"))
                results[name, "b0"].append(parse(run([os.path.join(BUILD, "bench", "freeimage_loop"), "--whole",
                                                      "--width=%d" % width,
                                                      fresh(out)] + paths, capture_output=True, text=True).stdout))
                written["b0", name] = folder_bytes(out)
                results[name, "floor"].append(way_floor_files(paths, width)[:2])
                results[name, "decode"].append(way_floor_files(paths, width, decode_only=True)[:2])
                results[name, "vips"].append(way_peer(vips_photos_command(paths, out, width), out))
                results[name, "magick-hint"].append(way_peer(mogrify_photos_command(paths, out, True, width), out))
                results[name, "magick"].append(way_peer(mogrify_photos_command(paths, out, False, width), out))
                print("%s round %d: " % (name, r + 1) + "  ".join(
                    "%s %.2fs" % (way, results[name, way][-1][0]) for way in ways), flush=True)
        # What a run costs whatever it converts: locking and repainting the
        # window, listing the folder, the count message.
        fresh(os.path.join(DATA, "empty"))
        run_cost = {way: statistics.median(
            way_pixmere(env, 0, "empty", program=program)[0] for _ in range(5)) * 1000
            for way, program in (("a", None), ("e", os.path.join(WINDOWS_BIN, "bench_pixmere.exe")))}
    finally:
        if xvfb:
            xvfb.terminate()
    stages = {(name, program): photo_stages(env, name, files, width, program)
              for name, files in sets.items() for program in ("native", "windows")}
    sharpness = {}
    for name, files in (sets.items() if width == 320 else ()):
        unique = sorted({f.split("-", 1)[1] if name == "photos-camera" else f for f in files})
        paths = [os.path.join(DATA, name, ("0-" + f) if name == "photos-camera" else f) for f in unique]
        out = run([os.path.join(BUILD, "bench", "sharpness")] + paths, capture_output=True, text=True).stdout
        sharpness[name] = [line.split() for line in out.splitlines()]

    labels = {"a": "(a) Pixmere, real window under Wine",
              "e": "(e) Pixmere for Windows, real window under wine64",
              "d": "(d) Pixmere's conversion core, natively",
              "b": "(b) bare FreeImage calls, decoded at scale, native",
              "b0": "(b0) the same decoded whole, standard tables (Pixmere before)",
              "floor": "floor: libjpeg-turbo at the same scale into a reused buffer, same rescale and encode",
              "decode": "the decode's floor: libjpeg-turbo at the same scale and settings into one reused row",
              "vips": "vipsthumbnail (shrink-on-load, lanczos3)",
              "magick-hint": "ImageMagick mogrify with its JPEG size hint (jpeg:size=%dx%d)" % (2 * width, 2 * width),
              "magick": "ImageMagick mogrify without it"}
    lines = ["| way | %s |" % " | ".join("%s: ms a photo, peak memory" % name for name in sets),
             "|---|" + "---|" * len(sets)]
    per_photo = {}
    for way in ways:
        cells = []
        for name, files in sets.items():
            per_photo[name, way] = statistics.median(s for s, _ in results[name, way]) / len(files) * 1000
            cells.append("%.1f ms, %d MiB" % (per_photo[name, way], max(p for _, p in results[name, way])))
        lines.append("| %s | %s |" % (labels[way], " | ".join(cells)))

    def paired(name, x, y):
        return statistics.median(rx[0] / ry[0] for rx, ry in zip(results[name, x], results[name, y]))

    lines.append("")
    for name, files in sets.items():
        lines.append("- %s (%d files): through the window against the core, a/d %.3f, e/d %.3f; against "
                     "vipsthumbnail, e/vips %.3f (medians of per-round ratios)" % (
                         name, len(files), paired(name, "a", "d"), paired(name, "e", "d"), paired(name, "e", "vips")))
        lines.append("- %s (%d files): a/vips %.3f, a/floor %.3f, b/floor %.3f, b/b0 %.3f, a/b0 whole before %.3f "
                     "(medians of per-round ratios); bytes written, scaled with optimized tables against whole "
                     "with standard ones: %s against %s B (%.3f)" % (
                         name, len(files), paired(name, "a", "vips"), paired(name, "a", "floor"),
                         paired(name, "b", "floor"), paired(name, "b", "b0"), paired(name, "a", "b0"),
                         format(written["b", name], ","), format(written["b0", name], ","),
                         written["b", name] / written["b0", name]))
    def per_photo_beyond_run(name, x):
        """Median over rounds of the window's time less a run's fixed cost, over the core's time."""
        return statistics.median((rx[0] - run_cost[x] / 1000) / rd[0]
                                 for rx, rd in zip(results[name, x], results[name, "d"]))

    for name, files in sets.items():
        lines.append("- %s (%d files): each photo's own time through the window, a run's fixed cost (below) taken "
                     "out, against the core: a/d %.3f, e/d %.3f" % (
                         name, len(files), per_photo_beyond_run(name, "a"), per_photo_beyond_run(name, "e")))
    lines.append("- a run over an empty folder, through the window (lock and repaint, listing, count message), "
                 "median of 5: a %.1f ms, e %.1f ms; over a set of n photos that is this figure / n of each photo's "
                 "time above" % (run_cost["a"], run_cost["e"]))
    for name, files in sets.items():
        lines.append("- %s (%d files): the core against the decode's floor, d/decode %.3f (median of per-round "
                     "ratios)" % (name, len(files), paired(name, "d", "decode")))
    lines += ["", "Where a photo's time goes (bench/photo_stages: each stage timed alone with the program's own "
              "calls, ms a photo, the median of three runs), natively and in the Windows program under wine64:", "",
              "| set | program | %s | total |" % " | ".join(STAGES), "|---|---|" + "---|" * (len(STAGES) + 1)]
    for name in sets:
        for program in ("native", "windows"):
            row = stages[name, program]
            lines.append("| %s | %s | %s | %.2f |" % (name, program, " | ".join("%.2f" % row[stage] for stage in STAGES),
                                                   row["total"]))
    if width != 320:
        lines += ["", "- every way to width %d, aspect kept, quality 50 (Pixmere's level 3); %d rounds each, the ways "
                  "alternating; the sharpness table is the 320 section's" % (width, rounds),
                  "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
        print("\n".join(lines))
        write_section("Photos decoded at scale, %d wide" % width, "bench/run --photos %d %d" % (rounds, width), lines)
        return
    lines += ["", "Sharpness: each resize alone (never encoded) against the exact resize (the whole frame decoded "
              "accurately, then the same bilinear filter), PSNR:", "",
              "| photo | frame | decoded at | whole, fast (before) | at scale, twice the output (now) | "
              "at the output's own size |", "|---|---|---|---|---|---|"]
    for name in sets:
        for row in sharpness[name]:
            if row[0] == "mean":
                lines.append("| **mean of %s (%s)** | | | **%s dB** | **%s dB** | **%s dB** |" % (
                    name, row[1], row[2], row[3], row[4]))
            else:
                lines.append("| %s | %s | 1/%s | %s dB | %s dB | %s dB |" % tuple(row))
    lines += ["",
              "- every way to width 320, aspect kept, quality 50 (Pixmere's level 3); %d rounds each, the ways "
              "alternating" % rounds,
              "- photos-12mp: the benchmark's %d plasma photos of 4000x3000; photos-camera: the corpus's %d real "
              "camera and phone photos (0.5 to 8 MP), %d copies each" % (PHOTO_COUNT, len(CAMERA_PHOTOS),
                                                                       CAMERA_COPIES),
              "- machine: %d cores, %s" % (os.cpu_count(), platform.platform())]
    print("\n".join(lines))
    write_section("Photos decoded at scale", "bench/run --photos %d" % rounds, lines)
