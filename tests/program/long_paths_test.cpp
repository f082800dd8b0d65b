// Folders whose paths are about 300 characters, through the real program
// started as its own process. Windows refuses a path of 260 characters or
// more in every ANSI file call and in its C library unless it has the "\\?\"
// wide form; Wine accepts such a path in its C library, so the conversion
// alone would pass there either way. For the Windows program, Wine's relay
// trace of its calls shows that no path of that length reached an ANSI or
// C-library file call, and that every wide file call got it in the "\\?\"
// form. (Wine cannot trace the Winelib program's calls; it
// hands FreeImage Unix paths, which Linux takes at any length.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program/program_fixture.h"
#include "images/image_check.h"
#include "support/outside_driver.h"
#include "support/test_folder.h"
#include "support/window_driver.h"
#include "resources/control_ids.h"

namespace {

// Every path under this folder is over 260 characters long, so any file
// call whose path holds it got a long path.
const std::string kLongFolder = "long-" + std::string(220, 'p');

// ANSI Win32 file calls and C-library file calls: the ones Windows limits.
const char* const kLimitedCalls[] = {
    "CreateFileA(", "FindFirstFileA(", "FindFirstFileExA(", "GetFileAttributesA(", "GetFileAttributesExA(",
    "SetFileAttributesA(", "DeleteFileA(", "MoveFileA(", "MoveFileExA(", "MoveFileWithProgressA(", "CopyFileA(",
    "CopyFileExA(", "ReplaceFileA(", "GetFullPathNameA(", "CreateDirectoryA(", "RemoveDirectoryA(",
    "GetLongPathNameA(", "GetShortPathNameA(", "OpenFile(", "_lopen(", "_lcreat(",
    "msvcrt.fopen(", "msvcrt._fsopen(", "msvcrt.freopen(", "msvcrt._open(", "msvcrt._sopen(", "msvcrt._sopen_s(",
    "msvcrt.fopen_s(", "msvcrt._stat", "msvcrt._access", "msvcrt.remove(", "msvcrt.rename(", "msvcrt._unlink(",
    "msvcrt._findfirst"};

// Wide file calls that Windows also limits to 260 characters unless the path
// has the "\\?\" form; Wine takes them at any length.
const char* const kLimitedWideCalls[] = {
    "CreateFileW(", "FindFirstFileW(", "FindFirstFileExW(", "GetFileAttributesW(", "GetFileAttributesExW(",
    "SetFileAttributesW(", "DeleteFileW(", "MoveFileW(", "MoveFileExW(", "MoveFileWithProgressW(", "CopyFileW(",
    "CopyFileExW(", "ReplaceFileW(", "CreateDirectoryW(", "RemoveDirectoryW(",
    "msvcrt._wfopen(", "msvcrt._wfsopen(", "msvcrt._wopen(", "msvcrt._wsopen(", "msvcrt._wsopen_s("};

// The relay trace writes each backslash of a string twice, so a path's
// "\\?\" prefix reads "\\\\?\\" there.
const std::string kTracedLongForm = "\\\\\\\\?\\\\";

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct TraceFindings {
    std::vector<std::string> limitedCallsWithLongPaths;
    int wideCallsWithLongPaths = 0;  // shows the trace saw the run's file calls
    std::vector<std::string> wideCallsWithoutLongForm;
};

bool callsAnyOf(const std::string& lowerLine, const char* const* calls, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (lowerLine.find(lowerCase(calls[i])) != std::string::npos) return true;
    return false;
}

TraceFindings readTrace(const std::string& path) {
    TraceFindings findings;
    std::ifstream trace(path);
    std::string marker = lowerCase(kLongFolder.substr(0, 40));
    for (std::string line; std::getline(trace, line);) {
        if (line.find(":Call ") == std::string::npos) continue;
        std::string lower = lowerCase(line);
        std::size_t at = lower.find(marker);
        if (at == std::string::npos) continue;
        // A wide string is traced as L"...": find where this one opened.
        std::size_t quote = lower.rfind('"', at);
        bool wide = quote != std::string::npos && quote > 0 && lower[quote - 1] == 'l';
        if (wide) {
            ++findings.wideCallsWithLongPaths;
            if (!callsAnyOf(lower, kLimitedWideCalls, std::size(kLimitedWideCalls))) continue;
            // Every long path of the call (a move has two).
            for (std::size_t next = at; next != std::string::npos; next = lower.find(marker, next + 1)) {
                std::size_t opening = lower.rfind('"', next);
                if (lower.compare(opening + 1, kTracedLongForm.size(), kTracedLongForm) != 0) {
                    findings.wideCallsWithoutLongForm.push_back(line);
                    break;
                }
            }
            continue;
        }
        if (callsAnyOf(lower, kLimitedCalls, std::size(kLimitedCalls))) findings.limitedCallsWithLongPaths.push_back(line);
    }
    return findings;
}

}  // namespace

TEST(ProgramLongPaths, FoldersOfAbout300CharactersConvertAndNoLongPathReachesALimitedCall) {
    driver::removeStoredSettings();
    TestFolder root("long");
    std::string in = kLongFolder + "/source-" + std::string(60, 'q');
    std::string out = kLongFolder + "/destination-" + std::string(60, 'r');
    std::filesystem::create_directories(root.unixPath(in));
    std::filesystem::create_directories(root.unixPath(out));
    copyFile(testdataPath("good/testorig.jpg"), root.unixPath(in + "/photo.jpg"));
    copyFile(testdataPath("good/hopper.gif"), root.unixPath(in + "/Фото.gif"));
    auto windows = [&](std::string relative) {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return root.windowsPath(relative);
    };
    ASSERT_GE(windows(in).size(), 290u);
    ASSERT_GE(windows(out).size(), 290u);
    driver::storeSetting("Source", windows(in));
    driver::storeSetting("Destination", windows(out));

    std::string program = std::getenv("PIXMERE_PROGRAM") ? std::getenv("PIXMERE_PROGRAM") : "";
    bool windowsProgram = program.size() > 4 && program.substr(program.size() - 4) == ".exe";
    std::string tracePath = root.unixPath("file-calls.trace");
    int process = windowsProgram ? outside::startProgramTracingFileCalls(tracePath) : outside::startProgram();
    ASSERT_GT(process, 0) << "the window never appeared";
    ASSERT_TRUE(outside::pressButton(IDC_CONVERT));
    expectBox("Pixmere", "2 image(s) processed.");
    EXPECT_EQ(outside::closeProgram(process), 0);
    outside::stopTracingFileCalls();
    driver::removeStoredSettings();

    EXPECT_EQ(folderEntries(root.unixPath(out)), (std::vector<std::string>{"photo.jpg", "фото.gif"}));
    EXPECT_EQ(identifyImage(root.unixPath(out + "/photo.jpg")).width, 320u);
    EXPECT_EQ(identifyImage(root.unixPath(out + "/фото.gif")).kind, "GIF");

    if (!windowsProgram) return;
    TraceFindings findings = readTrace(tracePath);
    EXPECT_GT(findings.wideCallsWithLongPaths, 0) << "the trace holds none of the run's file calls";
    for (const std::string& line : findings.limitedCallsWithLongPaths) ADD_FAILURE() << "a long path reached: " << line;
    for (const std::string& line : findings.wideCallsWithoutLongForm)
        ADD_FAILURE() << "a long path without the \\\\?\\ form reached: " << line;
}
