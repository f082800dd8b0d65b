// The platform's faster way to write a new output whole, where it has one.
#pragma once
#include <cstddef>
#include <string>

// Whether the platform can write a new file of this name its own way.
bool hasNativeName(const std::string& name);

// Writes the bytes as `name` into `libraryFolder` (the folder as the C
// library sees it) through a temporary file named temporaryName, as
// writeWholeFile does; only for a name hasNativeName accepts.
bool writeWholeFileNatively(const std::string& libraryFolder, const std::string& name,
                            const std::string& temporaryName, const unsigned char* bytes, std::size_t size);
