"""bench/run --gif-corpus [--against CORE_LOOP]: several hundred real GIFs that no one here made (the test data and
resources of Debian's source packages of GIF readers, writers, toolkits and a browser, fetched with
scripts/fetch-debian-sources, and ../shared/testdata), each halved with Pixmere's conversion core and with
gifsicle -O2: bytes against the source's and gifsicle's, files grown when shrunk, and how near each copy is to the
source's frames resized with no colour reduction (PSNR, bench/frame_psnr); then the stills narrower than 320
enlarged to 320, Pixmere against ImageMagick's -coalesce -resize. A file is clean when gifsicle and ImageMagick
both read it without a word; the figures are over the clean files, the damaged ones only counted. With --against,
another build's bench/core_loop too."""
import glob
import hashlib
import math
import os
import shutil
import statistics
import subprocess
import tarfile

from bench_common import BUILD, DATA, ROOT, fresh, identified, parse, run, setup, write_section
from mode_gifs import gif_psnr
from peer_gifsicle import gifsicle_gif_command
from peer_magick import magick_gif_command, roomy_magick

# Debian (bookworm) source packages whose tarballs carry GIFs: decoders' and
# writers' test data, toolkits' icons, a browser's resources and tests.
PACKAGES = ["giflib", "gifsicle", "gdk-pixbuf", "pillow", "libgd2", "tk8.6", "graphicsmagick", "libimager-perl",
            "imagemagick", "wxwidgets3.2", "golang-1.19", "vips", "netsurf"]

CORPUS = os.path.join(DATA, "gif-corpus")

ENLARGED_WIDTH = 320


def gather():
    """Every distinct GIF of the packages' original tarballs and of the shared testdata, in CORPUS/files, named
    after its package; fetched and unpacked once."""
    files = os.path.join(CORPUS, "files")
    if os.path.isdir(files) and os.listdir(files):
        return sorted(glob.glob(os.path.join(files, "*")))
    download = os.path.join(CORPUS, "download")
    run([os.path.join(ROOT, "scripts", "fetch-debian-sources"), download] + PACKAGES)
    os.makedirs(files, exist_ok=True)
    seen = set()

    def keep(name, data):
        digest = hashlib.sha256(data).hexdigest()
        if data[:3] != b"GIF" or digest in seen:
            return
        seen.add(digest)
        with open(os.path.join(files, name), "wb") as out:
            out.write(data)

    for tarball in sorted(glob.glob(os.path.join(download, "*.orig.tar.*"))):
        if tarball.endswith(".asc"):
            continue
        package = os.path.basename(tarball).split("_")[0]
        with tarfile.open(tarball) as archive:
            for member in archive:
                if member.isfile() and member.name.lower().endswith(".gif") and member.size < (64 << 20):
                    flat = member.name.split("/", 1)[-1].replace("/", "_")
                    keep("%s-%s" % (package, flat), archive.extractfile(member).read())
    for kind in ("good", "bad"):
        for path in sorted(glob.glob(os.path.join(ROOT, "..", "shared", "testdata", kind, "*.gif"))):
            with open(path, "rb") as source:
                keep("testdata-%s-%s" % (kind, os.path.basename(path)), source.read())
    return sorted(glob.glob(os.path.join(files, "*")))


def is_clean(path):
    """gifsicle and ImageMagick both read it whole and say nothing."""
    info = subprocess.run(["gifsicle", "--info", path], capture_output=True, text=True)
    if info.returncode != 0 or info.stderr.strip():
        return False
    magick = subprocess.run(["identify", "-regard-warnings", path], capture_output=True, text=True,
                            env=roomy_magick())
    return magick.returncode == 0 and not magick.stderr.strip()


def canvas(path):
    with open(path, "rb") as source:
        head = source.read(10)
    return int.from_bytes(head[6:8], "little"), int.from_bytes(head[8:10], "little")


def frames_of(path):
    try:
        return len(identified(path, "%T\\n"))
    except subprocess.CalledProcessError:
        return 0


def pixmere(program, source, width, way):
    out = fresh(os.path.join(DATA, "out-corpus-" + way))
    run([program, "--width", str(width), out, source], capture_output=True, text=True)
    output = os.path.join(out, os.path.basename(source))
    return output if os.path.exists(output) else None


def psnr(source, output):
    try:
        return gif_psnr(source, output)[0]
    except (subprocess.CalledProcessError, IndexError, ValueError):
        return None


def geometric_mean(ratios):
    return math.exp(statistics.mean(math.log(r) for r in ratios)) if ratios else float("nan")


def gif_corpus_main(against=None):
    setup()
    for tool, package in (("gifsicle", "gifsicle"),):
        if not shutil.which(tool):
            run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", package], stdout=subprocess.DEVNULL)
    shutil.rmtree(os.path.join(DATA, "psnr-references"), ignore_errors=True)
    core = os.path.join(BUILD, "bench", "core_loop")
    builds = [("pixmere", core)] + ([("before", against)] if against else [])
    files = gather()
    halved = {}
    enlarged = {}
    damaged = 0
    for number, source in enumerate(files):
        width, _ = canvas(source)
        if width < 2:
            continue
        clean = is_clean(source)
        if not clean:
            damaged += 1
        row = {"source": os.path.getsize(source), "clean": clean}
        for way, program in builds:
            output = pixmere(program, source, width // 2, way)
            row[way] = os.path.getsize(output) if output else None
            row[way + "-psnr"] = psnr(source, output) if output and clean else None
        output = os.path.join(fresh(os.path.join(DATA, "out-corpus-gifsicle")), os.path.basename(source))
        done = subprocess.run(gifsicle_gif_command(source, width // 2, output), capture_output=True)
        row["gifsicle"] = os.path.getsize(output) if done.returncode == 0 and os.path.exists(output) else None
        row["gifsicle-psnr"] = psnr(source, output) if row["gifsicle"] and clean else None
        halved[source] = row
        if clean and width < ENLARGED_WIDTH and frames_of(source) == 1:
            big = {}
            for way, program in builds:
                output = pixmere(program, source, ENLARGED_WIDTH, way)
                big[way] = psnr(source, output) if output else None
            output = os.path.join(fresh(os.path.join(DATA, "out-corpus-magick")), os.path.basename(source))
            done = subprocess.run(magick_gif_command(source, ENLARGED_WIDTH, output), capture_output=True,
                                  env=roomy_magick())
            big["magick"] = psnr(source, output) if done.returncode == 0 and os.path.exists(output) else None
            enlarged[source] = big
        if number % 50 == 49:
            print("%d of %d files" % (number + 1, len(files)), flush=True)

    ways = [way for way, _ in builds]
    clean = {s: r for s, r in halved.items() if r["clean"] and r["gifsicle"] and all(r[w] for w in ways)}
    lines = ["%d distinct GIFs (%d packages' tarballs and the shared testdata), %d of them clean; each halved "
             "(to half its canvas width, aspect kept)." % (len(halved), len(PACKAGES), len(halved) - damaged), "",
             "| halved, over the %d clean files | %s | gifsicle -O2 |" % (
                 len(clean), " | ".join("Pixmere" if w == "pixmere" else "Pixmere, the other build" for w in ways)),
             "|---|" + "---|" * (len(ways) + 1)]

    def cells(function):
        return " | ".join(function(way) for way in ways + ["gifsicle"])

    lines.append("| bytes in all | %s |" % cells(lambda w: format(sum(r[w] for r in clean.values()), ",")))
    lines.append("| against gifsicle's, in all | %s |" % cells(
        lambda w: "%.3f" % (sum(r[w] for r in clean.values()) / sum(r["gifsicle"] for r in clean.values()))))
    lines.append("| against gifsicle's, geometric mean of files | %s |" % cells(
        lambda w: "%.3f" % geometric_mean([r[w] / r["gifsicle"] for r in clean.values()])))
    lines.append("| files larger than their source | %s |" % cells(
        lambda w: str(sum(1 for r in clean.values() if r[w] > r["source"]))))
    lines.append("| larger than their source where gifsicle's is not | %s | |" % " | ".join(
        str(sum(1 for r in clean.values() if r[w] > r["source"] >= r["gifsicle"])) for w in ways))
    measured = {w: [r[w + "-psnr"] for r in clean.values() if r[w + "-psnr"] is not None] for w in ways + ["gifsicle"]}
    lines.append("| median PSNR against the exact resize | %s |" % cells(
        lambda w: "%.1f dB" % statistics.median(measured[w]) if measured[w] else "-"))
    for w in ways:
        below = [s for s, r in clean.items() if r[w + "-psnr"] is not None and r["gifsicle-psnr"] is not None
                 and r[w + "-psnr"] < r["gifsicle-psnr"]]
        lines.append("")
        lines.append("- %s: %d clean files less sharp than gifsicle's copy%s" % (
            w, len(below), (": " + ", ".join(os.path.basename(s) for s in below[:12])) if below else ""))
    grown = [s for s, r in clean.items() if r["pixmere"] > r["source"] >= r["gifsicle"]]
    if grown:
        lines.append("- grown where gifsicle's is not: " + ", ".join(
            "%s %s → %s B (gifsicle %s)" % (os.path.basename(s), format(clean[s]["source"], ","),
                                           format(clean[s]["pixmere"], ","), format(clean[s]["gifsicle"], ","))
            for s in grown[:20]))
    scored = {s: b for s, b in enlarged.items() if b.get("magick") is not None and all(b.get(w) is not None for w in ways)}
    lines += ["", "Clean stills narrower than %d enlarged to %d wide (%d files), PSNR against the source resized "
              "with the same bilinear filter and no colour reduction:" % (ENLARGED_WIDTH, ENLARGED_WIDTH, len(scored)),
              "", "| | %s | ImageMagick -coalesce -resize |" % " | ".join(ways), "|---|" + "---|" * (len(ways) + 1)]
    lines.append("| median | %s | %.1f dB |" % (" | ".join("%.1f dB" % statistics.median(b[w] for b in scored.values())
                                                        for w in ways) if scored else "-",
                                              statistics.median(b["magick"] for b in scored.values()) if scored else 0))
    lines.append("| more than 1 dB below ImageMagick's | %s | |" % " | ".join(
        str(sum(1 for b in scored.values() if b[w] < b["magick"] - 1)) for w in ways))
    lines.append("| worst, against ImageMagick's | %s | |" % " | ".join(
        "%.1f dB" % min(b[w] - b["magick"] for b in scored.values()) if scored else "-" for w in ways))
    lines += ["", "- damaged files (%d): converted or refused, counted only; their bytes are not summed" % damaged,
              "- packages: " + ", ".join(PACKAGES)]
    print("\n".join(lines))
    write_section("A corpus of real GIFs halved, against gifsicle", "bench/run --gif-corpus" + (
        " --against " + against if against else ""), lines)
