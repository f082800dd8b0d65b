// Which files a run takes and what it names them. Plain functions; letter
// case goes through the system's ANSI mapping.
#pragma once
#include <string>

enum class ImageKind { Jpeg, Gif };

// True when the last three characters of the name (the whole name when
// shorter), upper-cased, are "JPG", "PEG" or "GIF".
bool hasAcceptedExtension(const std::string& entryName);

// GIF when the text after the file name's last "." is "GIF" in any letter
// case; JPEG otherwise, also for a name without ".".
ImageKind imageKindOf(const std::string& path);

struct FinalDestination {
    std::string path;
    ImageKind kind;
};

// The file a conversion writes for the destination path the batch run built:
// the extension replaced for GIF or JPEG output ("gif" / "jpg"), then spaces
// of the file name (not of its folders) turned into "_" when asked. Only the
// file name's own "." counts, so a dot in a folder name is never cut at; a
// name without one gets the extension appended.
FinalDestination finalDestination(const std::string& destinationPath, int outputFormat,
                                  bool underscoreWhitespace);

// folder + "\" + name, doubled backslashes collapsed.
std::string joinSourcePath(const std::string& folder, const std::string& entryName);

// folder + "\" + [part1 "_" part2 "_" part3 "_"] + name, parts trimmed of
// spaces, doubled backslashes collapsed.
std::string buildDestinationPath(const std::string& folder, const std::string& entryName,
                                 bool useNamingConvention, const std::string& part1,
                                 const std::string& part2, const std::string& part3);

// The three-character progress mark that follows `mark`: "   " -> ".  " ->
// ".. " -> "..." -> "   ".
std::string nextProgressMark(const std::string& mark);
