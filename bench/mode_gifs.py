"""bench/run --gifs [ROUNDS] [--against CORE_LOOP]: two animations of 400x300 whose later frames are partial
(a square moving over a still plasma picture), one of 30 frames and one of 300, a terminal recording of 783
frames of 640x421 (a character typed a frame, pauses whose frames change nothing) and five animations of the
kinds people share (bench/make_animations: a panorama revealed strip by strip, a short photo clip, a LED sign, a
waving flag, a 2560x1706 cinemagraph), and five animations of ../shared/testdata, converted to half their width
with Pixmere's conversion core (natively), with ImageMagick (-coalesce -resize -layers Optimize), with gifsicle
(--resize-width -O2) and with libvips (vips thumbnail), alternating: times, output sizes beside the source's,
each output's PSNR against the source's frames resized with no colour reduction, and the pixels that change on
the screen where the source holds still (bench/held_pixels); then, over the eleven that are not the moving
square, Pixmere's bytes against gifsicle's and its PSNR against the sharper of gifsicle's and ImageMagick's.
300 frames must cost about ten times 30, not a hundred times. With --against, another build's bench/core_loop
too, the two taking turns at going first."""
import bisect
import os
import platform
import re
import shutil
import statistics
import subprocess

from bench_common import BUILD, DATA, ROOT, fresh, identified, parse, run, setup, timed, write_section
from peer_gifsicle import gifsicle_gif_command
from peer_magick import magick_gif_command, roomy_magick
from peer_vips import vips_gif_command


ANIMATIONS = os.path.join(DATA, "animations")


CORPUS_ANIMATIONS = ["gifplayer-muybridge.gif", "aero.gif", "fire.gif", "iss634.gif", "1_partyanimsm2.gif"]


GIF_WAYS = ("pixmere", "magick", "gifsicle", "vips")


# Made animations of the kinds people share (bench/make_animations), each
# turned into a GIF by ImageMagick as a maker's tool would: name, kind,
# delay in hundredths.
MADE_ANIMATIONS = [("panorama-259.gif", "panorama", 3), ("clip-30.gif", "clip", 4), ("led-sign-150.gif", "led", 8),
                   ("flags-40.gif", "flags", 5), ("cinemagraph-2560.gif", "cinemagraph", 8)]


def prepare_animations():
    """Animations of 30 and 300 frames (a blue square moving over a still plasma picture, partial frames), a
    terminal recording, the made animations and the corpus's animations."""
    os.makedirs(ANIMATIONS, exist_ok=True)
    names = []
    for frames in (30, 300):
        name = "moving-%d.gif" % frames
        path = os.path.join(ANIMATIONS, name)
        if not os.path.exists(path):
            command = ["convert", "-seed", "3", "-size", "400x300", "plasma:fractal", "-write", "mpr:still", "+delete"]
            for i in range(frames):
                x, y = (i * 7) % 360, (i * 3) % 260
                command += ["(", "mpr:still", "-fill", "blue", "-draw", "rectangle %d,%d %d,%d" % (x, y, x + 39, y + 39),
                            ")"]
            command += ["-set", "delay", "5", "-loop", "0", "-layers", "Optimize", path]
            run(command)
        names.append(path)
    # A terminal recording: 783 frames of 640x421, one character typed a
    # frame, pauses whose frames change nothing.
    recording = os.path.join(ANIMATIONS, "terminal-783.gif")
    if not os.path.exists(recording):
        maker = os.path.join(BUILD, "bench", "make_recording")
        run(["g++", "-std=c++17", "-O2", "-I", os.path.join(ROOT, "tests"), "-o", maker,
             os.path.join(ROOT, "bench", "make_recording.cpp"), os.path.join(ROOT, "tests", "images", "gif_maker.cpp"),
             os.path.join(ROOT, "tests", "support", "process.cpp")])
        run([maker, recording])
    names.append(recording)
    maker = os.path.join(BUILD, "bench", "make_animations")
    if not all(os.path.exists(os.path.join(ANIMATIONS, name)) for name, _, _ in MADE_ANIMATIONS):
        run(["g++", "-std=c++17", "-O2", "-o", maker, os.path.join(ROOT, "bench", "make_animations.cpp")])
    for name, kind, delay in MADE_ANIMATIONS:
        path = os.path.join(ANIMATIONS, name)
        if not os.path.exists(path):
            frames = os.path.join(ANIMATIONS, "frames.ppm")
            run([maker, kind, frames])
            run(["convert", "-delay", str(delay), frames, "-loop", "0", "-layers", "Optimize", path], env=roomy_magick())
            os.remove(frames)
        names.append(path)
    for name in CORPUS_ANIMATIONS:
        names.append(os.path.join(ROOT, "..", "shared", "testdata", "good", name))
    return names


def half_width(source):
    return int(identified(source, "%W\\n")[0]) // 2


def gif_ways(source, against=None, round_number=0):
    """Seconds and output path of each way for one animation, resized to half its width; with `against`, another
    build's core_loop too, as the way "before" (the two builds take turns at going first)."""
    name = os.path.basename(source)
    width = half_width(source)
    results = {}
    builds = [("pixmere", os.path.join(BUILD, "bench", "core_loop"))] + ([("before", against)] if against else [])
    for way, program in builds[::-1] if round_number % 2 else builds:
        out = fresh(os.path.join(DATA, "out-gif-" + way))
        seconds = parse(run([program, "--width", str(width), out, source], capture_output=True, text=True).stdout)[0]
        results[way] = (seconds, os.path.join(out, name))
    for way, command in (("magick", magick_gif_command), ("gifsicle", gifsicle_gif_command), ("vips", vips_gif_command)):
        output = os.path.join(fresh(os.path.join(DATA, "out-gif-" + way)), name)
        results[way] = (timed(command(source, width, output)), output)
    return results


def played_starts(path):
    """Each frame's start as a browser plays it (a delay of 0 or 1 hundredth as 10), in hundredths."""
    starts, now = [], 0
    for delay in identified(path, "%T\\n"):
        starts.append(now)
        now += 10 if int(delay) <= 1 else int(delay)
    return starts


# ImageMagick's options for frames as they play over white, 8 bits a channel.
FLAT = ["-background", "white", "-alpha", "remove", "-alpha", "off", "-depth", "8"]


# The references an output's frames are measured against: the source's
# frames as they play, resized with no colour reduction, with the triangle
# (bilinear) filter Pixmere resizes with, and with ImageMagick's default
# filter (Lanczos or Mitchell), which ImageMagick's own output resizes with.
PSNR_FILTERS = ("Triangle", "default")


def reference_frames(source, width, height, name):
    """The source's frames as they play over white, resized to width x height with the named filter, as raw RGB;
    made once a run."""
    path = os.path.join(DATA, "psnr-references", "%s-%s-%sx%s.rgb" % (os.path.basename(source), name, width, height))
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        chosen = [] if name == "default" else ["-filter", name]
        run(["convert", source, "-coalesce"] + chosen + ["-resize", "%sx%s!" % (width, height)] + FLAT +
            ["rgb:" + path], stderr=subprocess.DEVNULL, env=roomy_magick())
    return path


# Frames as they play over a colour no animation here shows, so that a pixel
# turned transparent differs from every colour it could have been.
OVER_UNUSED = ["-background", "rgb(255,0,254)", "-alpha", "remove", "-alpha", "off", "-depth", "8"]


def gif_psnr(source, output):
    """PSNR of the output's frames as they play over white against each reference (PSNR_FILTERS), each source frame
    against the output frame shown when it starts; then the output's pixels that change on the screen where every
    source pixel they are made from holds still (bench/held_pixels)."""
    width, height = identified(output, "%W %H\n")[:2]
    folder = fresh(os.path.join(DATA, "psnr"))
    played = os.path.join(folder, "output.rgb")
    run(["convert", output, "-coalesce"] + FLAT + ["rgb:" + played], stderr=subprocess.DEVNULL, env=roomy_magick())
    output_starts = played_starts(output)
    shown = [str(bisect.bisect_right(output_starts, start) - 1) for start in played_starts(source)]
    results = []
    for name in PSNR_FILTERS:
        reference = reference_frames(source, width, height, name)
        result = run([os.path.join(BUILD, "bench", "frame_psnr"), width, height, reference, played] + shown,
                     capture_output=True, text=True).stdout
        results.append(float(result.split()[0].split("=")[1]))
    source_frames, output_frames = os.path.join(folder, "source-held.rgb"), os.path.join(folder, "output-held.rgb")
    for path, frames in ((source, source_frames), (output, output_frames)):
        run(["convert", path, "-coalesce"] + OVER_UNUSED + ["rgb:" + frames], stderr=subprocess.DEVNULL,
            env=roomy_magick())
    source_width, source_height = identified(source, "%W %H\n")[:2]
    held = run([os.path.join(BUILD, "bench", "held_pixels"), source_width, source_height, source_frames, width, height,
                output_frames] + shown, capture_output=True, text=True).stdout
    results.append(int(re.search(r"held_moved=(\d+)", held).group(1)))
    return tuple(results)


def frame_count(path):
    return len(identified(path, "%T\\n"))


def gifs_main(rounds, against=None):
    setup()
    for tool, package in (("gifsicle", "gifsicle"), ("vips", "libvips-tools")):
        if not shutil.which(tool):
            run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", package], stdout=subprocess.DEVNULL)
    sources = prepare_animations()
    shutil.rmtree(os.path.join(DATA, "psnr-references"), ignore_errors=True)
    ways = GIF_WAYS + (("before",) if against else ())
    times = {s: {way: [] for way in ways} for s in sources}
    sizes, quality, frames = {}, {}, {}
    for r in range(rounds):
        for source in sources:
            for way, (seconds, output) in gif_ways(source, against, r).items():
                times[source][way].append(seconds)
                if r == rounds - 1:
                    sizes[(source, way)] = os.path.getsize(output)
                    frames[(source, way)] = frame_count(output)
                    quality[(source, way)] = gif_psnr(source, output)
        print("round %d done" % (r + 1), flush=True)
    lines = [
        "| animation | frames | source | Pixmere | ImageMagick | gifsicle | libvips |%s" % (
            " Pixmere, the other build |" if against else ""),
        "|---|---|---|---|---|---|---|%s" % ("---|" if against else ""),
    ]
    # The eleven: every animation but the two moving squares, which only
    # show how the time grows with the frames.
    eleven = [s for s in sources if not os.path.basename(s).startswith("moving-")]
    totals = {way: [0.0, 0] for way in ways}
    for source in sources:
        cells = []
        for way in ways:
            seconds = statistics.median(times[source][way])
            cells.append("%.3f s, %s B, %.2f dB (%.2f), %d fr" % (
                seconds, format(sizes[(source, way)], ","), quality[(source, way)][0], quality[(source, way)][1],
                frames[(source, way)]))
            if source in eleven:
                totals[way][0] += seconds
                totals[way][1] += sizes[(source, way)]
        lines.append("| %s | %d | %s B | %s |" % (os.path.basename(source), frame_count(source),
                                                  format(os.path.getsize(source), ","), " | ".join(cells)))
    lines.append("| the eleven | | %s B | %s |" % (
        format(sum(os.path.getsize(s) for s in eleven), ","),
        " | ".join("%.3f s, %s B" % (totals[way][0], format(totals[way][1], ",")) for way in ways)))
    t30 = statistics.median(times[sources[0]]["pixmere"])
    t300 = statistics.median(times[sources[1]]["pixmere"])
    ratios = [sizes[(s, "pixmere")] / sizes[(s, "gifsicle")] for s in eleven]

    def margins(k):
        """Pixmere's PSNR against reference k over the sharper of gifsicle's and ImageMagick's, least first."""
        return sorted((quality[(s, "pixmere")][k] - max(quality[(s, "gifsicle")][k], quality[(s, "magick")][k]),
                       os.path.basename(s)) for s in eleven)

    def sharper(k):
        least = margins(k)
        blunter = [name for margin, name in least if margin < 0]
        return "%.2f dB at the least (%s), %.2f dB on average; %s" % (
            least[0][0], least[0][1], statistics.mean(m for m, _ in least),
            "blunter on " + ", ".join(blunter) if blunter else "sharper on every one")

    lines += [
        "",
        "- the eleven, Pixmere's bytes over gifsicle's: %.3f in total, %.3f as the geometric mean" % (
            totals["pixmere"][1] / totals["gifsicle"][1], statistics.geometric_mean(ratios)),
        "- Pixmere's PSNR over the sharper of gifsicle's and ImageMagick's, against the triangle-filter resize: "
        + sharper(0),
        "- the same against ImageMagick's default filter (which its own output resizes with): " + sharper(1),
        "- pixels that hold still in the source yet change on the screen in the output (bench/held_pixels: an "
        "output pixel whose every source pixel in the filter's reach holds still from one frame to the next, "
        "counted at each frame it changes), over all %d animations: %s" % (len(sources), ", ".join(
            "%s %s" % (way, format(sum(quality[(s, way)][2] for s in sources), ",")) for way in ways)),
    ] + ([
        "- this build against the other (%s), over the eleven: bytes %.3f, time %.3f (medians summed), PSNR %+.2f dB "
        "on average" % (against, totals["pixmere"][1] / totals["before"][1], totals["pixmere"][0] / totals["before"][0],
                        statistics.mean(quality[(s, "pixmere")][0] - quality[(s, "before")][0] for s in eleven)),
    ] if against else []) + [
        "- each cell: median time of %d rounds, output bytes, PSNR of its frames as they play over white against "
        "the source's frames as they play resized with no colour reduction by a triangle (bilinear) filter, the "
        "resize Pixmere makes (in brackets: by ImageMagick's default filter, ImageMagick's own resize), output "
        "frames; every animation resized to half its width, aspect kept" % rounds,
        "- Pixmere: its conversion core natively (bench/core_loop), the whole file written whole-or-absent",
        "- ImageMagick: `convert SRC -coalesce -resize Wx -layers Optimize`; gifsicle: "
        "`gifsicle --resize-width W -O2`; libvips: `vips thumbnail SRC[n=-1] OUT W`",
        "- made by the benchmark: moving-*, terminal-783 (bench/make_recording) and the five of "
        "bench/make_animations (a panorama revealed strip by strip, a photo clip, a LED sign, a waving flag, a "
        "2560x1706 cinemagraph), the last five turned into GIFs by ImageMagick (-layers Optimize)",
        "- 300 frames against 30, Pixmere: %.3f s against %.3f s, %.1f times" % (t300, t30, t300 / t30),
        "- machine: %d cores, %s" % (os.cpu_count(), platform.platform()),
    ]
    print("\n".join(lines))
    write_section("Animated GIFs", "bench/run --gifs %d" % rounds, lines)
