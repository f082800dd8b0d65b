// resources/: the program's resources and the identifiers they share with the code.
#pragma once
// Identifiers of the main window's controls and menu commands.

enum ControlId : int {
    IDC_TOP_FRAME = 1001,
    IDC_SOURCE_LABEL = 1002,
    IDC_SOURCE_EDIT = 1003,
    IDC_SOURCE_BROWSE = 1004,
    IDC_DEST_LABEL = 1005,
    IDC_DEST_EDIT = 1006,
    IDC_DEST_BROWSE = 1007,
    IDC_HEIGHT_LABEL = 1008,
    IDC_WIDTH_LABEL = 1009,
    IDC_HEIGHT_EDIT = 1010,
    IDC_WIDTH_EDIT = 1011,
    IDC_KEEP_ASPECT = 1012,
    IDC_LOWER_CASE = 1013,
    IDC_UNDERSCORES = 1014,
    IDC_NAMING = 1015,
    IDC_PART1_LABEL = 1016,
    IDC_PART1_EDIT = 1017,
    IDC_PART2_LABEL = 1018,
    IDC_PART2_EDIT = 1019,
    IDC_PART3_LABEL = 1020,
    IDC_PART3_EDIT = 1021,
    IDC_FORMAT_UNCHANGED = 1022,
    IDC_FORMAT_GIF = 1023,
    IDC_FORMAT_JPEG = 1024,
    IDC_QUALITY_LABEL = 1025,
    IDC_QUALITY_LOW = 1026,
    IDC_QUALITY_SLIDER = 1027,
    IDC_QUALITY_HIGH = 1028,
    IDC_CONVERT = 1029,
};

enum MenuCommandId : int {
    IDM_SAVE_SETTINGS = 501,
    IDM_REMOVE_SETTINGS = 502,
    IDM_EXIT = 503,
    IDM_ABOUT = 504,
};
