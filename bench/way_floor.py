"""The floor of Pixmere's route (bench/floor_loop): libjpeg-turbo decoding at Pixmere's scale straight to BGR
into one reused buffer, then the same FreeImage rescale and encode; or the decode alone, into one reused row."""
import os
import re

from bench_common import BUILD, DATA, PHOTOS, fresh, parse, run


def way_floor(images):
    return way_floor_files([os.path.join(PHOTOS, name) for name in images])


def way_floor_files(files, width=320, decode_only=False):
    """The route's floor; with decode_only, the decode's alone (into one reused row)."""
    out_dir = fresh(os.path.join(DATA, "out-floor"))
    options = ["--width=%d" % width] + (["--decode-only"] if decode_only else [])
    out = run([os.path.join(BUILD, "bench", "floor_loop")] + options + [out_dir] + files, capture_output=True,
              text=True).stdout
    seconds, peak = parse(out)
    return seconds, peak, float(re.search(r"fresh_pages_ms=([\d.]+)", out).group(1))
