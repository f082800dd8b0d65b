// Winelib: a new output is written with the C library, straight into the
// folder's Unix path. Wine would translate the new name by reading the whole
// folder (ruling out another letter case); the run's listing already says no
// such name is there.
#include "platform/native_write.h"

#include <windows.h>
#include <langinfo.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/posix_whole_file.h"
#include "rules/wide_path.h"

namespace {

// Characters Windows refuses in names; Wine maps some of them, and its own
// stand-ins for Unix characters (U+F000..U+F0FF), to other Unix names.
bool mappedByWine(WCHAR c) {
    return c < 0x20 || std::strchr("<>:\"/\\|?*", c < 0x80 ? static_cast<char>(c) : 'x') != nullptr ||
           (c >= 0xF000 && c <= 0xF0FF);
}

// The Unix name Wine gives a Windows name: the same text in the Unix
// character set. Plain ASCII is the same in every set; other text only when
// that set is UTF-8.
std::optional<std::string> unixFileName(const std::string& name) {
    std::vector<WCHAR> wide = wideText(name);
    if (wide.size() <= 1) return std::nullopt;
    bool ascii = true;
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
        if (mappedByWine(wide[i])) return std::nullopt;
        ascii = ascii && wide[i] < 0x80;
    }
    if (ascii) return name;
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) return std::nullopt;
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &text[0], length, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

}  // namespace

bool hasNativeName(const std::string& name) { return unixFileName(name).has_value(); }

bool writeWholeFileNatively(const std::string& libraryFolder, const std::string& name,
                            const std::string& temporaryName, const unsigned char* bytes, std::size_t size) {
    std::optional<std::string> unixName = unixFileName(name);
    return unixName && writeWholeFilePosix(libraryFolder, temporaryName, *unixName, bytes, size);
}
