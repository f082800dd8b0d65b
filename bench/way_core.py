"""Pixmere's conversion core natively (no window, no Wine: bench/core_loop), and its own steps per photo
(bench/fixed_work): the checks' read, the checks, the flush and move of its write."""
import os
import re

from bench_common import BUILD, DATA, PHOTOS, fresh, parse, run


def way_core(images):
    out_dir = fresh(os.path.join(DATA, "out-d"))
    files = [os.path.join(PHOTOS, name) for name in images]
    out = run([os.path.join(BUILD, "bench", "core_loop"), out_dir] + files, capture_output=True, text=True).stdout
    return parse(out)


def fixed_work_steps(images):
    """Pixmere's own steps per photo natively, in ms: the checks' read, the checks, the flush and move."""
    out_dir = fresh(os.path.join(DATA, "out-steps"))
    files = [os.path.join(PHOTOS, name) for name in images]
    out = run([os.path.join(BUILD, "bench", "fixed_work"), out_dir] + files, capture_output=True, text=True).stdout
    return tuple(float(re.search(key + r"=([\d.]+)", out).group(1)) for key in ("read_ms", "checks_ms", "write_ms"))
