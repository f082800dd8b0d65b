// The rows of the main window's controls, as data a loop creates.
#include "ui/control_table.h"

#include "resources/control_ids.h"

namespace {

// WS_CHILD | WS_VISIBLE plus the control's own bits.
constexpr unsigned long kLabel = 0x50000000;        // SS_LEFT
constexpr unsigned long kFolderBox = 0x50010880;    // WS_TABSTOP, ES_READONLY, ES_AUTOHSCROLL
constexpr unsigned long kPushButton = 0x50010000;   // WS_TABSTOP, BS_PUSHBUTTON
constexpr unsigned long kNumberBox = 0x50012080;    // WS_TABSTOP, ES_NUMBER, ES_AUTOHSCROLL
constexpr unsigned long kCheckBox = 0x50010003;     // WS_TABSTOP, BS_AUTOCHECKBOX
constexpr unsigned long kTextBox = 0x50010080;      // WS_TABSTOP, ES_AUTOHSCROLL
constexpr unsigned long kFirstRadio = 0x50020009;   // WS_GROUP, BS_AUTORADIOBUTTON
constexpr unsigned long kRadio = 0x50010009;        // WS_TABSTOP, BS_AUTORADIOBUTTON
constexpr unsigned long kClientEdge = 0x200;        // WS_EX_CLIENTEDGE

}  // namespace

// Width comes before height on screen and in the Tab order, although the
// height controls have the smaller identifiers.
const ControlRow kMainControls[] = {
    {IDC_TOP_FRAME, "BUTTON", "", -2, -1, 160, 5, 0x50000007, 0},  // a group box drawn as a rule under the menu
    {IDC_SOURCE_LABEL, "STATIC", "Source Folder:", 10, 10, 50, 10, kLabel, 0},
    {IDC_SOURCE_EDIT, "EDIT", "", 10, 20, 115, 10, kFolderBox, kClientEdge},
    {IDC_SOURCE_BROWSE, "BUTTON", "..", 130, 20, 15, 10, kPushButton, 0},
    {IDC_DEST_LABEL, "STATIC", "Destination Folder:", 10, 40, 60, 10, kLabel, 0},
    {IDC_DEST_EDIT, "EDIT", "", 10, 50, 115, 10, kFolderBox, kClientEdge},
    {IDC_DEST_BROWSE, "BUTTON", "..", 130, 50, 15, 10, kPushButton, 0},
    {IDC_WIDTH_LABEL, "STATIC", "Width (in pixels):", 10, 70, 55, 10, kLabel, 0},
    {IDC_HEIGHT_LABEL, "STATIC", "Height (in pixels):", 70, 70, 55, 10, kLabel, 0},
    {IDC_WIDTH_EDIT, "EDIT", "", 10, 80, 50, 10, kNumberBox, kClientEdge},
    {IDC_HEIGHT_EDIT, "EDIT", "", 70, 80, 55, 10, kNumberBox, kClientEdge},
    {IDC_KEEP_ASPECT, "BUTTON", "Preserve aspect ratio (proportional)", 10, 100, 125, 10, kCheckBox, 0},
    {IDC_LOWER_CASE, "BUTTON", "Filenames to lower case", 10, 115, 90, 10, kCheckBox, 0},
    {IDC_UNDERSCORES, "BUTTON", "Filename whitespace to underscores", 10, 130, 127, 10, kCheckBox, 0},
    {IDC_NAMING, "BUTTON", "Use file-naming convention", 10, 145, 97, 10, kCheckBox, 0},
    {IDC_PART1_LABEL, "STATIC", "Part 1", 22, 160, 19, 10, kLabel, 0},
    {IDC_PART1_EDIT, "EDIT", "", 45, 158, 100, 12, kTextBox, kClientEdge},
    {IDC_PART2_LABEL, "STATIC", "Part 2", 22, 175, 19, 12, kLabel, 0},
    {IDC_PART2_EDIT, "EDIT", "", 45, 173, 100, 12, kTextBox, kClientEdge},
    {IDC_PART3_LABEL, "STATIC", "Part 3", 22, 190, 19, 10, kLabel, 0},
    {IDC_PART3_EDIT, "EDIT", "", 45, 188, 100, 12, kTextBox, kClientEdge},
    {IDC_FORMAT_UNCHANGED, "BUTTON", "Leave file format unchanged", 10, 212, 102, 10, kFirstRadio, 0},
    {IDC_FORMAT_GIF, "BUTTON", "Convert to GIF file format", 10, 227, 90, 10, kRadio, 0},
    {IDC_FORMAT_JPEG, "BUTTON", "Convert to JPEG file format", 10, 242, 100, 10, kRadio, 0},
    {IDC_QUALITY_LABEL, "STATIC", "Image Quality Level", 10, 258, 62, 10, kLabel, 0},
    {IDC_QUALITY_LOW, "STATIC", "Low", 10, 273, 14, 10, kLabel, 0},
    {IDC_QUALITY_SLIDER, "msctls_trackbar32", "", 25, 273, 104, 10, 0x50020001, 0},  // WS_GROUP, TBS_AUTOTICKS
    {IDC_QUALITY_HIGH, "STATIC", "High", 130, 273, 15, 10, kLabel, 0},
    {IDC_CONVERT, "BUTTON", "&Convert", 10, 295, 135, 15, kPushButton, 0},
};

const std::size_t kMainControlCount = sizeof(kMainControls) / sizeof(kMainControls[0]);
