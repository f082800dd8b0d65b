// The names of the temporary files a save writes before moving them into
// place: ".pixmere-<process id>-<number>.tmp". Hidden under Wine by the
// leading dot (and by attribute on Windows), never an image extension, so no
// run ever lists one as a source.
#pragma once
#include <optional>
#include <string>

std::string temporaryFileName(unsigned long processId, unsigned long sequence);

// The process that wrote a file of this name, or no value when the name is
// not exactly one of ours.
std::optional<unsigned long> temporaryFileOwner(const std::string& name);
