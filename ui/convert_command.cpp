// The Convert button's run as the window shows it: the boxes checked and
// read, the buttons locked, the caption as progress, the count message. The
// run itself is batch/'s.
#include "ui/convert_command.h"

#include <commctrl.h>

#include "batch/batch_run.h"
#include "rules/conversion_options.h"
#include "rules/text_rules.h"
#include "ui/control_access.h"
#include "resources/control_ids.h"
#include "ui/drop_gate.h"
#include "ui/message_box.h"

namespace {

const char kSizeWarning[] = "Image dimensions are incorrect!\r\nPlease correct height and/or width.";
const char kFolderWarning[] = "Please choose a source and a destination folder.";

bool inTargetRange(double reading) { return reading >= 1 && reading <= kMaxTargetDimension; }

void setConvertCaption(HWND window, const std::string& caption) { setControlText(window, IDC_CONVERT, caption); }

void lockWindow(HWND window) {
    enableControl(window, IDC_SOURCE_BROWSE, false);
    enableControl(window, IDC_DEST_BROWSE, false);
    enableControl(window, IDC_CONVERT, false);
    setConvertCaption(window, "Processing    ");
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void unlockWindow(HWND window) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    enableControl(window, IDC_SOURCE_BROWSE, true);
    enableControl(window, IDC_DEST_BROWSE, true);
    setConvertCaption(window, "&Convert");
    enableControl(window, IDC_CONVERT, true);
}

// The run record from the boxes. The window handles no input during a run,
// so what the boxes hold now is what every entry would read.
void readRunRecord(HWND window, ConversionOptions& run, double heightReading, double widthReading) {
    run.qualityLevel = static_cast<int>(SendDlgItemMessageA(window, IDC_QUALITY_SLIDER, TBM_GETPOS, 0, 0));
    run.sourceFolder = controlText(window, IDC_SOURCE_EDIT);
    run.destinationFolder = controlText(window, IDC_DEST_EDIT);
    run.height = roundHalfEven(heightReading);
    run.width = roundHalfEven(widthReading);
    run.lowerCaseNames = checkState(window, IDC_LOWER_CASE) == BST_CHECKED ? 1 : 0;
    if (run.useNamingConvention) {
        run.part1 = controlText(window, IDC_PART1_EDIT);
        run.part2 = controlText(window, IDC_PART2_EDIT);
        run.part3 = controlText(window, IDC_PART3_EDIT);
    }
}

}  // namespace

void runBatch(HWND window) {
    processedCount = 0;
    double heightReading = readNumber(controlText(window, IDC_HEIGHT_EDIT));
    if (!inTargetRange(heightReading)) return showWarning(kSizeWarning);
    double widthReading = readNumber(controlText(window, IDC_WIDTH_EDIT));
    if (!inTargetRange(widthReading)) return showWarning(kSizeWarning);
    // An empty box would list, or write into, the root of the current drive.
    if (controlText(window, IDC_SOURCE_EDIT).empty() || controlText(window, IDC_DEST_EDIT).empty())
        return showWarning(kFolderWarning);

    BatchOutcome outcome;
    {
        DropsClosed duringTheRun;
        lockWindow(window);
        ConversionOptions& run = conversionOptions;
        readRunRecord(window, run, heightReading, widthReading);
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        outcome = convertFolder(run, [window](const std::string& mark) { setConvertCaption(window, "Processing " + mark); });
        unlockWindow(window);
    }
    showInformation(countMessage(outcome));
    focusControl(window, IDC_CONVERT);
}
