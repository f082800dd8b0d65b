// The few Win32 services the conversion core needs, for a plain Linux build
// of that core (run under valgrind, which cannot run Wine): ASCII letter case
// and paths that are already Unix paths.
#include <cctype>

#include "convert/ansi_case.h"
#include "convert/library_path.h"

std::string toUpperAnsi(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string toLowerAnsi(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> toLibraryPath(const std::string& path) { return path; }
