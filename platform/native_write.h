#pragma once
// The platform's faster way to write a new output whole, where it has one.
#include <cstddef>
#include <string>

#include "files/run_output_folders.h"

// Whether an output of this name goes into the folder the platform's own
// way: only a name the run's listing shows to be new, so it can reach no
// existing file (a source least of all) and needs no lookup.
bool writesNatively(const OutputFolder& folder, const std::string& name);

// Writes the bytes as `name` in `folder` through a temporary file named
// temporaryName, as writeWholeFile does; only where writesNatively is true.
bool writeWholeFileNatively(const OutputFolder& folder, const std::string& name, const std::string& temporaryName,
                            const unsigned char* bytes, std::size_t size);
