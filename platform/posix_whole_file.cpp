// The whole-or-absent write with POSIX calls: a temporary written and
// synced, then renamed into place. Which outputs take this path is native_write's.
#include "platform/posix_whole_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int file, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(file, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool writeWholeFilePosix(const std::string& folder, const std::string& temporaryName,
                         const std::string& targetName, const unsigned char* bytes, std::size_t size) {
    std::string temporary = folder + "/" + temporaryName;
    int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) return false;
    // fsync before the rename: after a power cut the new name must not point
    // at blocks that never reached the disk.
    bool whole = writeAll(file, bytes, size) && ::fsync(file) == 0;
    whole = ::close(file) == 0 && whole;
    if (whole && std::rename(temporary.c_str(), (folder + "/" + targetName).c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}
