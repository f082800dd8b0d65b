// The POSIX form of a whole-or-absent write, for paths that are already Unix
// paths: Pixmere's Winelib build (where it spares Wine's case-insensitive
// lookup of every new name) and the natively built conversion core.
#pragma once
#include <cstddef>
#include <string>

// Creates folder/temporaryName exclusively, writes and fsyncs the bytes,
// closes it, then renames it to folder/targetName. On failure removes the
// temporary file and returns false; the target is untouched.
bool writeWholeFilePosix(const std::string& folder, const std::string& temporaryName,
                         const std::string& targetName, const unsigned char* bytes, std::size_t size);
