// The UTF-16 forms of the program's ANSI texts, for the wide Win32 calls.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The text in UTF-16 with its terminating zero; empty when it cannot be
// converted.
std::vector<WCHAR> wideText(const std::string& text);

// UTF-16 text in the code page's form; empty when it cannot be converted.
std::string ansiText(const WCHAR* wide);

// Windows refuses a path of this many UTF-16 units or more unless it has the
// "\\?\" form.
constexpr std::size_t kLongPathLength = MAX_PATH;

// A path's wide form, for any file call. A long one becomes whole ("." and
// ".." resolved) with the "\\?\" prefix, or "\\?\UNC\" for a network path
// (\\server\share\...), so Windows reaches it whatever its length; a
// shorter one stays as written. Empty when it cannot be converted.
std::vector<WCHAR> widePath(const std::string& path);
