// files/: the file-system layer: listings, identities, temporaries, whole-or-absent writes.
#pragma once
// The entries of one folder (not of its subfolders), in the order the file
// system returns them.
#include <optional>
#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    unsigned long attributes;
};

// Every entry but "." and "..". The pattern is folder + "\*.*", never cut: a
// folder whose pattern is too long for the system lists nothing. Each file
// system call runs with critical-error boxes off, so a drive without a medium
// lists nothing instead of asking the user.
std::vector<FolderEntry> listFolder(const std::string& folder);

// The same, or no value when the folder cannot be listed (missing, not a
// folder, pattern too long): an empty vector then says the folder is empty.
std::optional<std::vector<FolderEntry>> tryListFolder(const std::string& folder);

// Entries a run converts: not folders, not hidden, not system files.
bool isConvertibleEntry(const FolderEntry& entry);
