// A run's naming: the extensions taken, the output's name and kind from the
// options, the progress mark. Whether the name is free is files/'.
#include "rules/naming.h"

#include "rules/ansi_case.h"
#include "rules/conversion_options.h"
#include "rules/text_rules.h"

namespace {

// Only a backslash ends a folder here, and a path without one is all file name. Callers compare a
// dot's position with this start: in "a.b\photo" the dot at 1 lies before the start at 4, so it
// belongs to the folder.
std::size_t fileNameStart(const std::string& path) {
    std::size_t slash = findLast(path, '\\');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string withExtension(const std::string& path, const char* extension) {
    std::size_t dot = findLast(path, '.');
    // The npos test can't be dropped: npos is the largest size, so it passes the second test, and
    // dot + 1 would then wrap to 0 and leave only the extension as the path.
    if (dot == std::string::npos || dot < fileNameStart(path)) return path + "." + extension;
    return path.substr(0, dot + 1) + extension;
}

}  // namespace

bool hasAcceptedExtension(const std::string& entryName) {
    // The length test keeps the subtraction from wrapping on names under three characters.
    std::string tail = entryName.size() > 3 ? entryName.substr(entryName.size() - 3) : entryName;
    tail = toUpperAnsi(tail);
    return tail == "JPG" || tail == "PEG" || tail == "GIF";
}

ImageKind imageKindOf(const std::string& path) {
    std::size_t dot = findLast(path, '.');
    if (dot == std::string::npos || dot < fileNameStart(path)) return ImageKind::Jpeg;
    return toUpperAnsi(path.substr(dot + 1)) == "GIF" ? ImageKind::Gif : ImageKind::Jpeg;
}

FinalDestination finalDestination(const std::string& destinationPath, int outputFormat,
                                  bool underscoreWhitespace) {
    FinalDestination result{destinationPath, ImageKind::Jpeg};
    if (outputFormat == Gif) {
        result = {withExtension(destinationPath, "gif"), ImageKind::Gif};
    } else if (outputFormat == Jpeg) {
        result = {withExtension(destinationPath, "jpg"), ImageKind::Jpeg};
    } else {
        // Unchanged, and a value that is neither Gif nor Jpeg, keeps the path as built, so
        // "photo.jpeg" is not renamed to "photo.jpg".
        result.kind = imageKindOf(destinationPath);
    }
    if (underscoreWhitespace) {
        // Measured on result.path after any extension change; "C:\my pics\a b.jpg" becomes "C:\my
        // pics\a_b.jpg", its folder untouched.
        std::size_t start = fileNameStart(result.path);
        result.path = result.path.substr(0, start) + replaceAll(result.path.substr(start), " ", "_");
    }
    return result;
}

std::string joinSourcePath(const std::string& folder, const std::string& entryName) {
    // A folder that already ends in a backslash, such as "C:\", would otherwise give a doubled one
    // before the name.
    return collapseDoubledBackslashes(folder + "\\" + entryName);
}

std::string buildDestinationPath(const std::string& folder, const std::string& entryName,
                                 bool useNamingConvention, const std::string& part1,
                                 const std::string& part2, const std::string& part3) {
    std::string prefix;
    // Empty parts keep their underscores: "a", "" and "c" give the prefix "a__c_".
    if (useNamingConvention)
        prefix = trimSpaces(part1) + "_" + trimSpaces(part2) + "_" + trimSpaces(part3) + "_";
    return collapseDoubledBackslashes(folder + "\\" + prefix + entryName);
}

std::string nextProgressMark(const std::string& mark) {
    if (mark == "   ") return ".  ";
    if (mark == ".  ") return ".. ";
    if (mark == ".. ") return "...";
    return "   ";
}
