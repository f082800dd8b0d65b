"""The bare FreeImage calls of one conversion per file (bench/freeimage_loop), each JPEG decoded at the scale
Pixmere decodes it at: natively, or built for Windows against a FreeImage.dll under wine64."""
import os

from bench_common import BUILD, DATA, PHOTOS, WINDOWS_BIN, fresh, parse, run


def way_freeimage(images, folder=None, width=None, keep_freed_blocks=False):
    out_dir = fresh(os.path.join(DATA, "out-b"))
    files = [folder] if folder else [os.path.join(PHOTOS, name) for name in images]
    options = (["--width=%d" % width] if width else []) + (["--keep-freed-blocks"] if keep_freed_blocks else [])
    out = run([os.path.join(BUILD, "bench", "freeimage_loop")] + options + [out_dir] + files,
              capture_output=True, text=True).stdout
    return parse(out)


def way_windows_freeimage(env, images, plain=False, folder=WINDOWS_BIN):
    fresh(os.path.join(DATA, "out-f"))
    folder = os.path.join(folder, "plain") if plain else folder
    command = ["wine", os.path.join(folder, "freeimage_loop.exe"), "T:\\out-f"]
    out = run(command + ["T:\\photos\\" + name for name in images], env=env, capture_output=True, text=True).stdout
    return parse(out)
