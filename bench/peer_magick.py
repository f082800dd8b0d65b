"""ImageMagick, a peer: mogrify over photos (with and without its JPEG size hint) and convert over animations,
with a resource policy roomy enough for the largest of them."""
import os
import re
import time

from bench_common import DATA, PHOTOS, fresh, run


def mogrify_photos_command(paths, out_dir, size_hint=False, width=320):
    """Every photo to the width (320 unless given) with the triangle filter at quality 50, into out_dir; with
    size_hint, libjpeg asked to decode at the scale that keeps twice the width square (ImageMagick's
    shrink-on-load)."""
    hint = ["-define", "jpeg:size=%dx%d" % (2 * width, 2 * width)] if size_hint else []
    return ["mogrify", "-path", out_dir] + hint + ["-resize", "%dx" % width, "-filter", "Triangle", "-quality",
                                                   "50"] + paths


def magick_gif_command(source, width, output):
    """An animation coalesced, resized and optimized again, as ImageMagick's users resize one."""
    return ["convert", source, "-coalesce", "-resize", "%dx" % width, "-layers", "Optimize", output]


def way_mogrify(images):
    out_dir = fresh(os.path.join(DATA, "out-c"))
    files = [os.path.join(PHOTOS, name) for name in images]
    start = time.perf_counter()
    done = run(["/usr/bin/time", "-f", "peak_kib=%M"] + mogrify_photos_command(files, out_dir), capture_output=True,
               text=True)
    seconds = time.perf_counter() - start
    peak = int(re.search(r"peak_kib=(\d+)", done.stderr).group(1)) // 1024
    return seconds, peak


def roomy_magick():
    """An environment in which ImageMagick may hold every whole frame of the longest and largest animations
    (Debian's policy stops at 256 MiB of memory and 1 GiB of disk): a policy of the user's own, read first."""
    folder = os.path.join(DATA, "magick-policy")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "policy.xml"), "w") as policy:
        policy.write('<policymap>\n'
                     '  <policy domain="resource" name="memory" value="8GiB"/>\n'
                     '  <policy domain="resource" name="map" value="8GiB"/>\n'
                     '  <policy domain="resource" name="disk" value="16GiB"/>\n'
                     '  <policy domain="resource" name="area" value="4GP"/>\n'
                     '</policymap>\n')
    env = dict(os.environ)
    env["MAGICK_CONFIGURE_PATH"] = folder
    return env
