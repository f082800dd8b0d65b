// Writing an output so that it is whole or absent, whatever happens mid-save.
#pragma once
#include <cstddef>
#include <string>

// Writes the bytes as the file at targetPath (a Windows path): first into a
// hidden temporary file beside it, flushed to disk, then moved over the
// target in one step. Returns true only when the target now holds exactly
// these bytes. On any failure (full disk, read-only folder, a folder at the
// target's name) the temporary file is removed and whatever was at the target
// is left as it was. A target that is read-only is left as it was too, as
// Windows refuses to replace it. A target or temporary that another program
// holds for a moment is waited for (retryWhileBusy).
bool writeWholeFile(const std::string& targetPath, const unsigned char* bytes, std::size_t size);

// True when the file at the path (a Windows path) is read-only: a copy the
// write leaves as it is.
bool isReadOnlyFile(const std::string& path);

// Tests only: runs between closing the temporary and moving it into place,
// with both Windows paths, so a test can hold either file as another program
// would. Null for none.
void setBeforeMoveIntoPlace(void (*hook)(const std::string& temporaryPath, const std::string& targetPath));
