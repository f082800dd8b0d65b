// files/: the file-system layer: listings, identities, temporaries, whole-or-absent writes.
#pragma once
// Writing an output so that it is whole or absent, whatever happens mid-save.
#include <cstddef>
#include <string>

// Writes the bytes as the file at targetPath (a Windows path): first into a
// hidden temporary file beside it, flushed to disk, then moved over the
// target in one step. Returns true only when the target now holds exactly
// these bytes. On any failure (full disk, read-only folder, a folder at the
// target's name) the temporary file is removed and whatever was at the target
// is left as it was.
bool writeWholeFile(const std::string& targetPath, const unsigned char* bytes, std::size_t size);
