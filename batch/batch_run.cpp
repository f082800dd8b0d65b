// One Convert over a folder: which entries it takes, the order it converts
// them in, what it refuses before converting (a target that is a source), and
// what it counts. Each image is the dispatch's (convert/); the window shows
// the progress and the outcome (ui/).
#include "batch/batch_run.h"

#include <optional>
#include <set>
#include <vector>

#include "rules/ansi_case.h"
#include "convert/convert_image.h"
#include "files/file_identity.h"
#include "files/folder_listing.h"
#include "platform/memory_reuse.h"
#include "rules/naming.h"
#include "files/run_output_folders.h"

namespace {

ImageConverter batchConverter = convertImageTellingWhy;

// Identities of every entry of the source folder: nothing there is ever
// written over, whatever letter case, drive letter or link the destination
// reaches it by. Taken only once a target turns out to exist: into a new or
// emptied destination (the usual run) no lookup is needed, and each one is
// a file opened through Wine. The listing was taken before the first write
// and the run writes no listed name, so the set is the same whenever it is
// taken.
class SourceIdentities {
public:
    SourceIdentities(const std::string& folder, const std::vector<FolderEntry>& entries)
        : folder_(folder), entries_(entries) {}
    bool contains(const FileIdentity& identity) {
        if (!identities_) {
            identities_.emplace();
            for (const FolderEntry& entry : entries_)
                if (auto known = identifyFile(joinSourcePath(folder_, entry.name))) identities_->insert(*known);
        }
        return identities_->count(identity) > 0;
    }

private:
    const std::string& folder_;
    const std::vector<FolderEntry>& entries_;
    std::optional<std::set<FileIdentity>> identities_;
};

}  // namespace

void setBatchImageConverter(ImageConverter converter) {
    batchConverter = converter ? converter : convertImageTellingWhy;
}

BatchOutcome convertFolder(const ConversionOptions& run, const ProgressCallback& progress) {
    processedCount = 0;
    // The whole list is taken first: files this run writes into the listed
    // folder must never be listed and converted again.
    FolderListing listing = listFolder(run.sourceFolder);
    const std::vector<FolderEntry>& entries = listing.entries;
    SourceIdentities untouchable(run.sourceFolder, entries);

    RunOutputFolders outputs;
    // Outputs of this run by folded path: a second source mapping to one
    // name (a.jpg and a.gif to GIF) never replaces the first one's image.
    std::set<std::string> written;
    BatchOutcome outcome;
    outcome.listingCutShort = listing.opened && !listing.complete;
    std::string mark = "   ";
    for (const FolderEntry& entry : entries) {
        if (!isConvertibleEntry(entry) || !hasAcceptedExtension(entry.name)) continue;
        std::string sourcePath = joinSourcePath(run.sourceFolder, entry.name);
        std::string destinationPath = buildDestinationPath(run.destinationFolder, entry.name,
                                                           run.useNamingConvention != 0, run.part1, run.part2, run.part3);
        if (run.lowerCaseNames) destinationPath = toLowerAnsi(destinationPath);
        mark = nextProgressMark(mark);
        progress(mark);

        std::string target =
            finalDestination(destinationPath, run.outputFormat, run.underscoreWhitespace != 0).path;
        std::string key = foldedName(target);
        bool refused = written.count(key) > 0;
        // A name the run's listing shows to be new, written the platform's
        // own way, reaches no existing file and needs no lookup; any other
        // may name a source by another letter case, drive or link.
        if (!refused && !writesNatively(outputs.folderOf(target), namePart(target))) {
            std::optional<FileIdentity> existing = identifyFile(target);
            refused = existing && untouchable.contains(*existing);
        }
        ConversionOutcome converted = refused ? ConversionOutcome::WouldReplaceSource
                                              : batchConverter(run.height, run.width, sourcePath, destinationPath);
        if (converted != ConversionOutcome::Written) {
            ++outcome.notConverted;
            ++outcome.notConvertedBecause[static_cast<int>(converted)];
            continue;
        }
        written.insert(key);
    }
    outcome.processed = processedCount;
    releaseKeptImageMemory();
    return outcome;
}
