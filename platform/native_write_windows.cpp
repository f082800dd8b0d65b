// Windows: there is no faster way past the Win32 calls, so every output goes
// through the Win32 whole-or-absent write.
#include "platform/native_write.h"

bool hasNativeName(const std::string&) { return false; }

bool writeWholeFileNatively(const std::string&, const std::string&, const std::string&, const unsigned char*,
                            std::size_t) {
    return false;
}
