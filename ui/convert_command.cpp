// The Convert button's run as the window shows it: the boxes checked and
// read, the buttons locked, the caption as progress, the count message. The
// run itself is batch/'s.
#include "ui/convert_command.h"

#include <commctrl.h>

#include "batch/batch_run.h"
#include "files/folder_listing.h"
#include "rules/conversion_options.h"
#include "rules/text_rules.h"
#include "ui/control_access.h"
#include "resources/control_ids.h"
#include "ui/drop_gate.h"
#include "ui/message_box.h"
#include "ui/window_texts.h"

namespace {

bool inTargetRange(double reading) { return reading >= 1 && reading <= kMaxTargetDimension; }

void setConvertCaption(HWND window, const std::string& caption) { setControlText(window, IDC_CONVERT, caption); }

// The button paints its new caption at once, into the window's surface;
// Wine copies that surface onto the display only when the thread waits for
// messages, and a run retrieves none. A wait of no time for no message is
// the one call whose very purpose is that moment: Wine flushes the surfaces
// on every message wait (GetAsyncKeyState flushes too, but only as a side
// effect of polling input). Nothing is retrieved or dispatched, so the run
// still takes no input; on Windows, whose compositor shows the painting
// by itself, the call returns at once and changes nothing.
void showCaptionNow() { MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_PAINT, 0); }

void showProgress(HWND window, const std::string& mark) {
    setConvertCaption(window, "Processing " + mark);
    showCaptionNow();
}

void lockWindow(HWND window) {
    enableControl(window, IDC_SOURCE_BROWSE, false);
    enableControl(window, IDC_DEST_BROWSE, false);
    enableControl(window, IDC_CONVERT, false);
    setConvertCaption(window, "Processing    ");
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    showCaptionNow();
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

std::string countMessage(const BatchOutcome& outcome) {
    std::string text = decimalText(outcome.processed) + windowText(WindowText::ImagesProcessed);
    if (outcome.notConverted > 0) {
        text += "\r\n" + decimalText(outcome.notConverted) + windowText(WindowText::FilesNotConverted);
        const char* separator = ": ";
        for (int cause = 0; cause < kConversionOutcomes; ++cause) {
            int count = outcome.notConvertedBecause[cause];
            if (count == 0) continue;
            text += separator + decimalText(count) + windowText(causeText(static_cast<ConversionOutcome>(cause)));
            separator = ", ";
        }
        text += ".";
    }
    if (outcome.listingCutShort) text += std::string("\r\n") + windowText(WindowText::ListingCutShort);
    return text;
}

void runBatch(HWND window) {
    processedCount = 0;
    double heightReading = readNumber(controlText(window, IDC_HEIGHT_EDIT));
    if (!inTargetRange(heightReading)) return showWarning(windowText(WindowText::SizeWarning));
    double widthReading = readNumber(controlText(window, IDC_WIDTH_EDIT));
    if (!inTargetRange(widthReading)) return showWarning(windowText(WindowText::SizeWarning));
    // An empty box would list, or write into, the root of the current drive.
    if (controlText(window, IDC_SOURCE_EDIT).empty() || controlText(window, IDC_DEST_EDIT).empty())
        return showWarning(windowText(WindowText::FolderWarning));
    // Every file would fail to be written, each counted as a failure: said
    // once, before anything is listed.
    if (!isFolder(controlText(window, IDC_DEST_EDIT)))
        return showWarning(windowText(WindowText::DestinationMissing));

    BatchOutcome outcome;
    {
        DropsClosed duringTheRun;
        lockWindow(window);
        ConversionOptions& run = conversionOptions;
        readRunRecord(window, run, heightReading, widthReading);
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        outcome = convertFolder(run, [window](const std::string& mark) { showProgress(window, mark); });
        unlockWindow(window);
    }
    showInformation(countMessage(outcome));
    focusControl(window, IDC_CONVERT);
}
