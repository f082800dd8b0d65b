// Every text the window's message boxes show, in one table, as Wine's
// notepad keeps its strings in its resources: the layers below the window
// report their results as data, and the words for them are here.
#pragma once
#include "image_common/conversion_outcome.h"
#include "resources/version.h"

enum class WindowText {
    SizeWarning,
    FolderWarning,
    DestinationMissing,
    SameFolders,
    ImagesProcessed,    // after the count
    FilesNotConverted,  // after the count of files not converted
    ListingCutShort,
    SettingsSaved,
    SettingsNotSaved,
    SettingsRemoved,
    SettingsNotRemoved,
    MachineWideSettingsRemain,
    About,
    // Why files were not converted, each after its count.
    SourceUnreadable,
    NotAnImage,
    TooLarge,
    NotWritten,
    OutputReadOnly,
    WouldReplaceSource,
};

struct WindowTextRow {
    WindowText id;
    const char* text;
};

inline constexpr WindowTextRow kWindowTexts[] = {
    {WindowText::SizeWarning, "Image dimensions are incorrect!\r\nPlease correct height and/or width."},
    {WindowText::FolderWarning, "Please choose a source and a destination folder."},
    {WindowText::DestinationMissing, "The destination folder does not exist!\r\nPlease choose an existing folder."},
    {WindowText::SameFolders, "Identical source- and destination\r\nfolders are not allowed!"},
    {WindowText::ImagesProcessed, " image(s) processed."},
    {WindowText::FilesNotConverted, " file(s) could not be converted"},
    {WindowText::ListingCutShort,
     "The source folder could not be read to its end: some of its files were not converted."},
    {WindowText::SettingsSaved, "Settings are saved!"},
    {WindowText::SettingsNotSaved, "Settings could not be saved!"},
    {WindowText::SettingsRemoved, "Settings are removed!"},
    {WindowText::SettingsNotRemoved, "Settings could not be removed!"},
    {WindowText::MachineWideSettingsRemain,
     "Your settings are removed, but settings saved for all users remain.\r\nRemoving them needs an administrator."},
    {WindowText::About,
     "Pixmere\r\nVersion " PIXMERE_RELEASE "\r\n\r\nImage Converter and Resizer\r\n\r\n"
     "The Pixmere developers\r\ndevelopers@pixmere.example"},
    {WindowText::SourceUnreadable, " could not be read"},
    {WindowText::NotAnImage, " not an image or damaged"},
    {WindowText::TooLarge, " too large to convert"},
    {WindowText::NotWritten, " could not be written into the destination folder"},
    {WindowText::OutputReadOnly, " with a read-only earlier copy (kept)"},
    {WindowText::WouldReplaceSource, " would replace a source file or another copy"},
};

inline const char* windowText(WindowText id) {
    for (const WindowTextRow& row : kWindowTexts)
        if (row.id == id) return row.text;
    return "";
}

// The words for a file not converted because of `outcome`.
inline WindowText causeText(ConversionOutcome outcome) {
    switch (outcome) {
        case ConversionOutcome::SourceUnreadable: return WindowText::SourceUnreadable;
        case ConversionOutcome::NotAnImage: return WindowText::NotAnImage;
        case ConversionOutcome::TooLarge: return WindowText::TooLarge;
        case ConversionOutcome::OutputReadOnly: return WindowText::OutputReadOnly;
        case ConversionOutcome::WouldReplaceSource: return WindowText::WouldReplaceSource;
        case ConversionOutcome::NotWritten:
        case ConversionOutcome::Written: break;
    }
    return WindowText::NotWritten;
}
