// platform/: what differs between the Winelib and the Windows program, chosen by CMake.
// Windows: FreeImage is a Windows DLL and takes Windows paths as they are.
#include "platform/library_path.h"

std::optional<std::string> toLibraryPath(const std::string& windowsPath) { return windowsPath; }
