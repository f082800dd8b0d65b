// The entries of one folder (not of its subfolders), in the order the file
// system returns them.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct FolderEntry {
    std::string name;  // the code page's text
    unsigned long attributes;
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // False when the folder could not be listed at all (missing, not a
    // folder): then it lists nothing.
    bool opened = false;
    // False when the system stopped the listing with an error part-way:
    // entries then holds only what came before it.
    bool complete = false;
};

// Every entry but "." and "..", through the wide calls with no short names:
// the ANSI form fails on some names in the UTF-8 code page (a short name of
// two CJK letters does not fit its field) and would end the listing there.
// Only the system's "no more files" ends a listing well. Each file system
// call runs with critical-error boxes off, so a drive without a medium lists
// nothing instead of asking the user.
FolderListing listFolder(const std::string& folder);

// True when the path (the code page's text) names a folder that is there.
bool isFolder(const std::string& path);

// The entries, or no value unless the folder was listed to its end.
std::optional<std::vector<FolderEntry>> tryListFolder(const std::string& folder);

// Entries a run converts: not folders, not hidden, not system files.
bool isConvertibleEntry(const FolderEntry& entry);
