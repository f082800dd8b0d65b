// One image converted, whichever road it takes: the interface the batch run
// calls, plain C++ in front of FreeImage.
#pragma once
#include <string>

#include "image_common/conversion_outcome.h"

// Converts sourcePath into the file that finalDestination() names for
// destinationPath and the current options, and adds 1 to processedCount.
// Returns true only when that file was written. Every failure (unreadable
// source, refused size, path over 1023 bytes, rescale, colour reduction or
// save failure) returns false and leaves no file of ours behind. Shows nothing.
bool convertImage(int height, int width, const std::string& sourcePath,
                  const std::string& destinationPath);
// The same, saying what became of the image: Written, or why not.
ConversionOutcome convertImageTellingWhy(int height, int width, const std::string& sourcePath,
                                         const std::string& destinationPath);
