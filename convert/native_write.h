#pragma once
// The platform's faster way to write a new output whole, where it has one.
#include <cstddef>
#include <optional>
#include <string>

#include "convert/run_output_folders.h"

// Writes the bytes as `name` in `folder` through a temporary file named
// temporaryName, as writeWholeFile does. No value when this platform, this
// folder or this name has no such way; the caller then uses Win32.
std::optional<bool> writeWholeFileNatively(const OutputFolder& folder, const std::string& name,
                                           const std::string& temporaryName, const unsigned char* bytes,
                                           std::size_t size);
