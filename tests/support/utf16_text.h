#pragma once
// UTF-8 to UTF-16 and back for the test drivers' wide Win32 calls, whatever
// the code page. (std::wstring is no use here: Winelib's 2-byte wchar_t does
// not match the C++ library's.)
#include <windows.h>

#include <string>
#include <vector>

// The text in UTF-16 with its terminating zero.
std::vector<WCHAR> utf16(const std::string& utf8);
std::string utf8(const WCHAR* utf16);
