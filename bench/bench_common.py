"""What every mode of bench/run shares: where things are, running commands, building the helpers, the photo
set, the Wine prefix and display, and writing a section of docs/benchmarks.md."""
import datetime
import os
import re
import shutil
import subprocess
import time



ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


DATA = os.path.join(ROOT, "bench-data")


PHOTOS = os.path.join(DATA, "photos")


BUILD = os.path.join(ROOT, "build")


WINDOWS_BIN = os.path.join(ROOT, "build-windows", "bin")


PHOTO_COUNT = 24


GIFS = ["porsche.gif", "solid2.gif", "bug000498.gif", "test.colors.gif"]


def conversion_core_sources():
    with open(os.path.join(ROOT, "conversion-core.sources")) as listing:
        return [line.strip() for line in listing if line.strip() and not line.startswith("#")]


def run(command, **kwargs):
    return subprocess.run(command, check=True, stdin=subprocess.DEVNULL, **kwargs)


def setup():
    run([os.path.join(ROOT, "scripts", "setup")])
    for tool, package in (("/usr/bin/time", "time"), ("/usr/include/jpeglib.h", "libjpeg62-turbo-dev")):
        if not os.path.exists(tool):
            run(["apt-get", "install", "-y", "-qq", package], stdout=subprocess.DEVNULL)
    run([os.path.join(ROOT, "scripts", "build")], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", BUILD, "--target", "bench_pixmere"], stdout=subprocess.DEVNULL)
    os.makedirs(os.path.join(BUILD, "bench"), exist_ok=True)
    scale = os.path.join(ROOT, "jpeg", "jpeg_scale.cpp")
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "freeimage_loop"),
         os.path.join(ROOT, "bench", "freeimage_loop.cpp"), os.path.join(ROOT, "bench", "peak_memory_posix.cpp"),
         os.path.join(ROOT, "platform", "memory_reuse_glibc.cpp"), scale, "-lfreeimage"])
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "floor_loop"),
         os.path.join(ROOT, "bench", "floor_loop.cpp"), os.path.join(ROOT, "bench", "peak_memory_posix.cpp"),
         scale, "-lfreeimage", "-ljpeg"])
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "fixed_work"),
         os.path.join(ROOT, "bench", "fixed_work.cpp")] +
        [os.path.join(ROOT, "jpeg", name + ".cpp")
         for name in ("exif_soundness", "exif_reader_reach", "jpeg_segments", "jpeg_check", "jpeg_scale", "jpeg_cost",
                     "jpeg_verdict")] + [
         os.path.join(ROOT, "gif", "gif_check.cpp"), os.path.join(ROOT, "platform", "posix_whole_file.cpp"),
         "-lfreeimage"])
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "sharpness"),
         os.path.join(ROOT, "bench", "sharpness.cpp"), scale, os.path.join(ROOT, "rules", "target_size.cpp"),
         "-lfreeimage"])
    for tool in ("frame_psnr", "held_pixels"):
        run(["g++", "-std=c++17", "-O2", "-o", os.path.join(BUILD, "bench", tool),
             os.path.join(ROOT, "bench", tool + ".cpp")])
    core = [os.path.join(ROOT, name) for name in conversion_core_sources()] + \
        [os.path.join(ROOT, "platform", name) for name in ("posix_whole_file.cpp", "memory_reuse_glibc.cpp")]
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "core_loop")] + core +
        [os.path.join(ROOT, "tests", "native", "native_platform.cpp"), os.path.join(ROOT, "bench", "core_loop.cpp"),
         os.path.join(ROOT, "bench", "peak_memory_posix.cpp"), "-lfreeimage", "-llcms2"])
    run(["g++", "-std=c++17", "-O2", "-I", ROOT, "-o", os.path.join(BUILD, "bench", "photo_stages")] + core +
        [os.path.join(ROOT, "tests", "native", "native_platform.cpp"), os.path.join(ROOT, "bench", "photo_stages.cpp"),
         "-lfreeimage", "-llcms2"])


def prepare_photos():
    os.makedirs(PHOTOS, exist_ok=True)
    for i in range(PHOTO_COUNT):
        path = os.path.join(PHOTOS, "photo%02d.jpg" % i)
        if not os.path.exists(path):
            # Plasma fractals have the smooth gradients and fine noise of photos.
            run(["convert", "-seed", str(1000 + i), "-size", "4000x3000", "plasma:fractal",
                 "-blur", "0x0.7", "-quality", "90", path])
    shared = os.path.join(ROOT, "..", "shared", "testdata", "good")
    for name in GIFS:
        shutil.copyfile(os.path.join(shared, name), os.path.join(PHOTOS, name))
    return sorted(os.listdir(PHOTOS))


def wine_environment():
    env = dict(os.environ)
    env["WINEPREFIX"] = os.path.join(BUILD, "bench-wineprefix")
    env["WINEDEBUG"] = "-all"
    env["LC_ALL"] = "C.UTF-8"
    run([os.path.join(ROOT, "scripts", "wine-prefix")], env=env)
    link = os.path.join(env["WINEPREFIX"], "dosdevices", "t:")
    if os.path.islink(link):
        os.remove(link)
    os.symlink(DATA, link)
    return env


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def parse(output):
    seconds = float(re.search(r"seconds=([\d.]+)", output).group(1))
    peak = int(re.search(r"peak_mib=(\d+)", output).group(1))
    return seconds, peak


def setup_windows():
    run([os.path.join(ROOT, "scripts", "build-windows")], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", os.path.dirname(WINDOWS_BIN), "--target", "bench_pixmere", "freeimage_loop",
         "freeimage_plain", "photo_stages"], stdout=subprocess.DEVNULL)
    # The bare loop beside FreeImage.dll built without the kept blocks: Windows
    # loads the DLL of the program's own folder.
    shutil.copyfile(os.path.join(WINDOWS_BIN, "freeimage_loop.exe"), os.path.join(WINDOWS_BIN, "plain", "freeimage_loop.exe"))


REPORT = os.path.join(ROOT, "docs", "benchmarks.md")


def write_section(title, command, lines):
    """Replaces one "## title" section of docs/benchmarks.md, keeping the others."""
    sections = {}
    order = []
    if os.path.exists(REPORT):
        for chunk in open(REPORT).read().split("\n## ")[1:]:
            name = chunk.split("\n", 1)[0]
            sections[name] = chunk
            order.append(name)
    if title not in sections:
        order.append(title)
    sections[title] = "%s\n\nProduced by `%s` on %s.\n\n%s\n" % (
        title, command, datetime.date.today().isoformat(), "\n".join(lines))
    with open(REPORT, "w") as f:
        f.write("# Benchmarks\n\n" + "\n".join("## " + sections[name] for name in order))
    print("written to " + os.path.relpath(REPORT, ROOT))


def start_display(env):
    if env.get("DISPLAY"):
        return None
    xvfb = subprocess.Popen(["Xvfb", ":77", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env["DISPLAY"] = ":77"
    time.sleep(1)
    return xvfb


def way_peer(command, out_dir):
    """A peer's command, timed, with its peak memory (GNU time)."""
    fresh(out_dir)
    start = time.perf_counter()
    done = run(["/usr/bin/time", "-f", "peak_kib=%M"] + command, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    return seconds, int(re.search(r"peak_kib=(\d+)", done.stderr).group(1)) // 1024


def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder))


def timed(command):
    start = time.perf_counter()
    run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def identified(path, fmt):
    return subprocess.run(["identify", "-format", fmt, path], capture_output=True, text=True,
                          check=True).stdout.split()
