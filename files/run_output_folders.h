// What the folders a batch run writes into held, from one listing of each
// per run. Wine answers every lookup of a name that does not exist yet by
// reading the whole folder (to rule out the name in another letter case), so
// a run that looked up each new output paid more per image the larger the
// folder. With the listing only names that may exist are looked up.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

struct OutputFolder {
    // False when the folder could not be listed: then any name may exist.
    bool listed = false;
    // The names it held, letter case folded as the file system compares them.
    std::set<std::string> foldedNames;
    // The folder as the C library sees it (Winelib build), when known.
    std::optional<std::string> libraryPath;

    // Whether something of this name may be there, in any letter case.
    bool mayHold(const std::string& name) const;
};

// Alive for the length of one run; the one alive is the active one.
class RunOutputFolders {
public:
    RunOutputFolders();
    ~RunOutputFolders();
    RunOutputFolders(const RunOutputFolders&) = delete;
    RunOutputFolders& operator=(const RunOutputFolders&) = delete;

    // The folder of a path (its text before the last "\"), listed on first
    // use. Temporary files left there by Pixmere processes that have ended
    // (killed mid-save) are removed at that listing.
    OutputFolder& folderOf(const std::string& path);

private:
    std::map<std::string, OutputFolder> folders_;
    RunOutputFolders* previous_;
};

// The run being carried out, or null outside a batch run.
RunOutputFolders* activeRunOutputFolders();

// Whether an output of this name goes into the folder the platform's own
// way: only a name the run's listing shows to be new, so it can reach no
// existing file (a source least of all) and needs no lookup.
bool writesNatively(const OutputFolder& folder, const std::string& name);

// The text before the last "\" of a path, and the text after it.
std::string folderPart(const std::string& path);
std::string namePart(const std::string& path);
