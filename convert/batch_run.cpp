#include "convert/batch_run.h"

#include <commctrl.h>

#include <set>
#include <vector>

#include "convert/ansi_case.h"
#include "convert/conversion_options.h"
#include "convert/convert_image.h"
#include "convert/file_identity.h"
#include "convert/folder_listing.h"
#include "convert/naming.h"
#include "convert/text_rules.h"
#include "ui/control_access.h"
#include "ui/control_ids.h"
#include "ui/message_box.h"

namespace {

ImageConverter batchConverter = convertImage;

const char kSizeWarning[] = "Image dimensions are incorrect!\r\nPlease correct height and/or width.";
const char kFolderWarning[] = "Please choose a source and a destination folder.";

bool inTargetRange(double reading) { return reading >= 1 && reading <= kMaxTargetDimension; }

void setConvertCaption(HWND window, const std::string& caption) { setControlText(window, IDC_CONVERT, caption); }

// Converts every accepted entry; returns how many could not be converted.
int convertFolder(HWND window, const ConversionOptions& run) {
    // The whole list is taken first: files this run writes into the listed
    // folder must never be listed and converted again.
    std::vector<FolderEntry> entries = listFolder(run.sourceFolder);

    // Nothing in the source folder is ever written over, whatever letter
    // case, drive letter or name the destination reaches it by.
    std::set<FileIdentity> untouchable;
    for (const FolderEntry& entry : entries)
        if (auto identity = identifyFile(joinSourcePath(run.sourceFolder, entry.name))) untouchable.insert(*identity);

    std::set<FileIdentity> written;
    int notConverted = 0;
    std::string mark = "   ";
    for (const FolderEntry& entry : entries) {
        if (!isConvertibleEntry(entry) || !hasAcceptedExtension(entry.name)) continue;
        std::string sourcePath = joinSourcePath(run.sourceFolder, entry.name);
        std::string destinationPath = buildDestinationPath(run.destinationFolder, entry.name,
                                                           run.useNamingConvention != 0, run.part1, run.part2, run.part3);
        if (run.lowerCaseNames) destinationPath = toLowerAnsi(destinationPath);
        mark = nextProgressMark(mark);
        setConvertCaption(window, "Processing " + mark);

        std::string target =
            finalDestination(destinationPath, run.outputFormat, run.underscoreWhitespace != 0).path;
        std::optional<FileIdentity> existing = identifyFile(target);
        // A source, or an image this run already wrote (two sources mapping
        // to one name), is never written over.
        if (existing && (untouchable.count(*existing) || written.count(*existing))) {
            ++notConverted;
            continue;
        }
        if (!batchConverter(run.height, run.width, sourcePath, destinationPath)) {
            ++notConverted;
            continue;
        }
        if (auto identity = identifyFile(target)) written.insert(*identity);
    }
    return notConverted;
}

}  // namespace

void setBatchImageConverter(ImageConverter converter) { batchConverter = converter ? converter : convertImage; }

std::string countMessage(int processed, int notConverted) {
    std::string text = decimalText(processed) + " image(s) processed.";
    if (notConverted > 0) text += "\r\n" + decimalText(notConverted) + " file(s) could not be converted.";
    return text;
}

void runBatch(HWND window) {
    processedCount = 0;
    double heightReading = readNumber(controlText(window, IDC_HEIGHT_EDIT));
    if (!inTargetRange(heightReading)) return showWarning(kSizeWarning);
    double widthReading = readNumber(controlText(window, IDC_WIDTH_EDIT));
    if (!inTargetRange(widthReading)) return showWarning(kSizeWarning);

    std::string sourceFolder = controlText(window, IDC_SOURCE_EDIT);
    std::string destinationFolder = controlText(window, IDC_DEST_EDIT);
    // An empty box would list, or write into, the root of the current drive.
    if (sourceFolder.empty() || destinationFolder.empty()) return showWarning(kFolderWarning);

    ConversionOptions& run = conversionOptions;
    run.qualityLevel = static_cast<int>(SendDlgItemMessageA(window, IDC_QUALITY_SLIDER, TBM_GETPOS, 0, 0));
    enableControl(window, IDC_SOURCE_BROWSE, false);
    enableControl(window, IDC_DEST_BROWSE, false);
    enableControl(window, IDC_CONVERT, false);
    setConvertCaption(window, "Processing    ");
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    run.sourceFolder = sourceFolder;
    run.destinationFolder = destinationFolder;
    // The window handles no input during a run, so what the boxes hold now is
    // what every entry would read.
    run.height = roundHalfEven(heightReading);
    run.width = roundHalfEven(widthReading);
    run.lowerCaseNames = checkState(window, IDC_LOWER_CASE) == BST_CHECKED ? 1 : 0;
    if (run.useNamingConvention) {
        run.part1 = controlText(window, IDC_PART1_EDIT);
        run.part2 = controlText(window, IDC_PART2_EDIT);
        run.part3 = controlText(window, IDC_PART3_EDIT);
    }
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));

    int notConverted = convertFolder(window, run);

    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    enableControl(window, IDC_SOURCE_BROWSE, true);
    enableControl(window, IDC_DEST_BROWSE, true);
    setConvertCaption(window, "&Convert");
    enableControl(window, IDC_CONVERT, true);
    showInformation(countMessage(processedCount, notConverted));
    focusControl(window, IDC_CONVERT);
}
