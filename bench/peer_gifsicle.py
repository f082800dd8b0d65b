"""gifsicle, a peer for animations: resized and optimized as its users ask for it."""


def gifsicle_gif_command(source, width, output):
    return ["gifsicle", "--resize-width", str(width), "-O2", source, "-o", output]
