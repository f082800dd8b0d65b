"""libvips, a peer: vipsthumbnail over photos (shrink-on-load, lanczos3) and vips thumbnail over every frame
of an animation."""
import os


def vips_photos_command(paths, out_dir, width=320):
    """Every photo to the width (320 unless given) at quality 50, into out_dir."""
    return ["vipsthumbnail", "-s", "%dx" % width, "-o", os.path.join(out_dir, "%s.jpg[Q=50]")] + paths


def vips_gif_command(source, width, output):
    return ["vips", "thumbnail", source + "[n=-1]", output, str(width)]
