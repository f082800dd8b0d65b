// The few Win32 services the conversion core needs, for a plain Linux build
// of that core (run under valgrind, which cannot run Wine): ASCII letter case
// and paths that are already Unix paths, written whole through a temporary.
#include <cctype>
#include <unistd.h>

#include "rules/ansi_case.h"
#include "platform/library_path.h"
#include "platform/posix_whole_file.h"
#include "files/temporary_name.h"
#include "files/whole_file.h"

std::string toUpperAnsi(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string toLowerAnsi(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> toLibraryPath(const std::string& path) { return path; }

std::FILE* openForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool writeWholeFile(const std::string& targetPath, const unsigned char* bytes, std::size_t size) {
    static unsigned long sequence = 0;
    std::size_t slash = targetPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : targetPath.substr(0, slash);
    std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    return writeWholeFilePosix(folder, temporaryFileName(static_cast<unsigned long>(getpid()), ++sequence), name,
                               bytes, size);
}

// The native builds (valgrind's run, the fuzzers, the benchmarks) tell no
// read-only copy apart from any other refused write.
bool isReadOnlyFile(const std::string&) { return false; }
