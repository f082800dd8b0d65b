// The path FreeImage is given for a Windows path. Under Wine the Linux
// library opens files with the C library, so the path becomes the Unix path
// Wine maps it to; on Windows it is the path itself.
#pragma once
#include <cstdio>
#include <optional>
#include <string>

// No value when the path cannot be mapped (its folder does not exist).
std::optional<std::string> toLibraryPath(const std::string& windowsPath);

// The file opened for reading through the C library that FreeImage reads
// it with ("rb"), or null. Windows' C library refuses an ANSI path of 260
// characters or more, so there a long path goes in its "\\?\" wide form; under
// Wine the file is opened by its Unix path.
std::FILE* openForReading(const std::string& windowsPath);
