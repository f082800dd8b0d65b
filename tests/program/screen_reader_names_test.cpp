// Every control's name as a screen reader reads it: through oleacc, from
// this process, as Narrator and NVDA read it from theirs.
#include <gtest/gtest.h>

#include "program/program_fixture.h"

namespace {

class ScreenReaderNamesTest : public ProgramTestBase {};

struct NameRow {
    int id;
    const char* name;
};

// A text box takes its name from the label before it in the child order,
// which the size boxes, the trackbar and the browse buttons are given
// their own names against.
const NameRow kNames[] = {
    {IDC_SOURCE_LABEL, "Source Folder:"},
    {IDC_SOURCE_EDIT, "Source Folder:"},
    {IDC_SOURCE_BROWSE, "Browse for the source folder"},
    {IDC_DEST_LABEL, "Destination Folder:"},
    {IDC_DEST_EDIT, "Destination Folder:"},
    {IDC_DEST_BROWSE, "Browse for the destination folder"},
    {IDC_WIDTH_LABEL, "Width (in pixels):"},
    {IDC_HEIGHT_LABEL, "Height (in pixels):"},
    {IDC_WIDTH_EDIT, "Width (in pixels):"},
    {IDC_HEIGHT_EDIT, "Height (in pixels):"},
    {IDC_KEEP_ASPECT, "Preserve aspect ratio (proportional)"},
    {IDC_LOWER_CASE, "Filenames to lower case"},
    {IDC_UNDERSCORES, "Filename whitespace to underscores"},
    {IDC_NAMING, "Use file-naming convention"},
    {IDC_PART1_LABEL, "Part 1"},
    {IDC_PART1_EDIT, "Part 1"},
    {IDC_PART2_LABEL, "Part 2"},
    {IDC_PART2_EDIT, "Part 2"},
    {IDC_PART3_LABEL, "Part 3"},
    {IDC_PART3_EDIT, "Part 3"},
    {IDC_FORMAT_UNCHANGED, "Leave file format unchanged"},
    {IDC_FORMAT_GIF, "Convert to GIF file format"},
    {IDC_FORMAT_JPEG, "Convert to JPEG file format"},
    {IDC_QUALITY_LABEL, "Image Quality Level"},
    {IDC_QUALITY_LOW, "Low"},
    {IDC_QUALITY_SLIDER, "Image Quality Level"},
    {IDC_QUALITY_HIGH, "High"},
    {IDC_CONVERT, "Convert"},
};

}  // namespace

TEST_F(ScreenReaderNamesTest, EveryControlIsAnnouncedByWhatItIs) {
    int process = outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    for (const NameRow& row : kNames) EXPECT_EQ(outside::accessibleName(row.id), row.name) << "control " << row.id;
    // The captions stay as they are.
    EXPECT_EQ(outside::text(IDC_SOURCE_BROWSE), "..");
    EXPECT_EQ(outside::text(IDC_DEST_BROWSE), "..");
    EXPECT_EQ(outside::closeProgram(process), 0);
}
