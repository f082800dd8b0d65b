// The options of a conversion run and its counter. Plain C++ only: this
// header is shared by Win32 files and by the FreeImage boundary.
#pragma once
#include <string>

enum OutputFormat : int { Unchanged = 0, Gif = 1, Jpeg = 2 };

struct ConversionOptions {
    std::string sourceFolder;
    std::string destinationFolder;
    int width = 0;
    int height = 0;
    int keepAspectRatio = 0;
    int lowerCaseNames = 0;
    int underscoreWhitespace = 0;
    int useNamingConvention = 0;
    std::string part1, part2, part3;
    int outputFormat = Unchanged;
    int qualityLevel = 0;
};

// Target sizes outside 1..kMaxTargetDimension are refused.
constexpr int kMaxTargetDimension = 250000;

// The one record of the program; changed only on the user-interface thread.
extern ConversionOptions conversionOptions;

// Images written by the current run.
extern int processedCount;
