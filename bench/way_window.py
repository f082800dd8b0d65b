"""Pixmere itself through its real window under Wine (bench/bench_pixmere: Convert pressed, timed until the count
message), either program; and how long the program takes to show its window."""
import os
import subprocess
import sys
import time

from bench_common import BUILD, DATA, fresh, parse, run


def way_pixmere(env, images, source="photos", width=None, program=None):
    fresh(os.path.join(DATA, "out-a"))
    program = program or os.path.join(BUILD, "bench_pixmere.exe.so")
    command = ["wine", program, "T:\\" + source.replace("/", "\\"), "T:\\out-a"]
    out = run(command + ([str(width)] if width else []), env=env, capture_output=True, text=True).stdout
    if "%d image(s) processed." % images not in out:
        sys.exit("Pixmere did not convert every image: " + out)
    return parse(out)


def startup_seconds(env):
    """Process start until the window is visible on the display."""
    start = time.perf_counter()
    process = subprocess.Popen(["wine", os.path.join(BUILD, "pixmere.exe.so")], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = None
    while time.perf_counter() - start < 60:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pixmere$"], env=env,
                               capture_output=True, text=True)
        if found.stdout.strip():
            seen = time.perf_counter() - start
            break
        time.sleep(0.01)
    subprocess.run(["wineserver", "-k"], env=env)
    process.wait()
    return seen
