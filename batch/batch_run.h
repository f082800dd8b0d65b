// The batch run over one folder: every accepted entry of the source folder
// converted into the destination. Plain C++: no window; the caller shows the
// progress and the outcome.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "image_common/conversion_outcome.h"
#include "rules/conversion_options.h"

struct BatchOutcome {
    int processed = 0;
    int notConverted = 0;
    // The files not converted, by cause (indexed by ConversionOutcome; the
    // Written entry stays 0). They sum to notConverted.
    std::array<int, kConversionOutcomes> notConvertedBecause{};
    // The system ended the source folder's listing with an error part-way:
    // files after that point were never seen, so the counts are not the
    // whole folder's.
    bool listingCutShort = false;
};

// Called once per accepted entry, before it is converted, with the next
// three-character progress mark ("   " -> ".  " -> ".. " -> "..." -> "   ").
using ProgressCallback = std::function<void(const std::string& mark)>;

// Lists the source folder first, then converts every accepted entry with the
// options of `run` (height and width already checked and rounded). Never
// writes over a file of the source folder, nor twice over one output of the
// run. Resets processedCount; returns what was written and what was not.
BatchOutcome convertFolder(const ConversionOptions& run, const ProgressCallback& progress);

// The conversion the batch run calls per image; convertImageTellingWhy
// unless a test puts an observer in front of it.
using ImageConverter = ConversionOutcome (*)(int height, int width, const std::string& sourcePath,
                                             const std::string& destinationPath);
void setBatchImageConverter(ImageConverter converter);
