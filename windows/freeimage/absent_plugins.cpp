// Stand-ins for the plugins whose libraries this build does not carry.
// FreeImage_Initialise numbers formats in the order it registers them, and a
// plugin gets a number only if it names a format: each stand-in names its
// format and does nothing else, so FIF_JPEG stays 2 and FIF_GIF 25 as in every
// other FreeImage. Loading or saving such a format fails as an unknown one.
#include "FreeImage.h"
#include "Plugin.h"

namespace {

const char* DLL_CALLCONV pngFormat() { return "PNG"; }
const char* DLL_CALLCONV tiffFormat() { return "TIFF"; }
const char* DLL_CALLCONV g3Format() { return "G3"; }
const char* DLL_CALLCONV exrFormat() { return "EXR"; }
const char* DLL_CALLCONV j2kFormat() { return "J2K"; }
const char* DLL_CALLCONV jp2Format() { return "JP2"; }
const char* DLL_CALLCONV rawFormat() { return "RAW"; }
const char* DLL_CALLCONV webpFormat() { return "WebP"; }
const char* DLL_CALLCONV jxrFormat() { return "JPEG-XR"; }

}  // namespace

void DLL_CALLCONV InitPNG(Plugin* plugin, int) { plugin->format_proc = pngFormat; }
void DLL_CALLCONV InitTIFF(Plugin* plugin, int) { plugin->format_proc = tiffFormat; }
void DLL_CALLCONV InitG3(Plugin* plugin, int) { plugin->format_proc = g3Format; }
void DLL_CALLCONV InitEXR(Plugin* plugin, int) { plugin->format_proc = exrFormat; }
void DLL_CALLCONV InitJ2K(Plugin* plugin, int) { plugin->format_proc = j2kFormat; }
void DLL_CALLCONV InitJP2(Plugin* plugin, int) { plugin->format_proc = jp2Format; }
void DLL_CALLCONV InitRAW(Plugin* plugin, int) { plugin->format_proc = rawFormat; }
void DLL_CALLCONV InitWEBP(Plugin* plugin, int) { plugin->format_proc = webpFormat; }
void DLL_CALLCONV InitJXR(Plugin* plugin, int) { plugin->format_proc = jxrFormat; }
