// rules/: the options record and the text, number and naming rules.
#pragma once
// The UTF-16 forms of the program's ANSI texts, for the wide Win32 calls.
#include <windows.h>

#include <string>
#include <vector>

// The text in UTF-16 with its terminating zero; empty when it cannot be
// converted.
std::vector<WCHAR> wideText(const std::string& text);

// UTF-16 text in the code page's form; empty when it cannot be converted.
std::string ansiText(const WCHAR* wide);

// A path's wide form; beyond MAX_PATH with the "\\?\" prefix, so that a long
// path is reached as surely as FreeImage would reach it.
std::vector<WCHAR> widePath(const std::string& path);
