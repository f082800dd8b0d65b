// The Win32 side of holding files open from a test.
#include "support/file_holder.h"

#include <windows.h>

#include <vector>

#include "files/busy_retry.h"
#include "files/whole_file.h"
#include "rules/wide_path.h"

namespace holder {
namespace {

// The pending hold: holdAtNextMoveIntoPlace fills these two and holdNow reads them once the save
// reaches its move.
HeldFile armed = HeldFile::Target;
int holdMilliseconds = 0;
// The one open-ended hold; INVALID_HANDLE_VALUE means none. A timed hold never lands here, as its
// thread owns the handle.
HANDLE held = INVALID_HANDLE_VALUE;
bool took = false;
// Releasers run on Win32 threads: a thread Wine did not start may not call
// into Win32.
std::vector<HANDLE> releasers;

// Lives on the heap because hold() returns before the thread is done with it.
struct TimedHold {
    HANDLE file;
    DWORD milliseconds;
};

DWORD WINAPI releaseLater(void* parameter) {
    TimedHold* hold = static_cast<TimedHold*>(parameter);
    Sleep(hold->milliseconds);
    CloseHandle(hold->file);
    delete hold;
    return 0;
}

// Opens the file for reading, sharing reading and writing but not deleting,
// and holds it for the given time, or until release() when negative.
bool hold(const std::string& windowsPath, int milliseconds) {
    std::vector<WCHAR> path = widePath(windowsPath);
    // Without FILE_SHARE_DELETE Windows refuses to delete or rename the file while this handle is
    // open.
    HANDLE file = CreateFileW(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (milliseconds < 0) {
        // A second open-ended hold replaces the first, whose file is let go here.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        held = file;
        return true;
    }
    // Once the thread runs, it owns both the handle and this struct; they are freed below only
    // when it could not start.
    TimedHold* timed = new TimedHold{file, static_cast<DWORD>(milliseconds)};
    HANDLE thread = CreateThread(nullptr, 0, releaseLater, timed, 0, nullptr);
    if (!thread) {
        CloseHandle(file);
        delete timed;
        return false;
    }
    releasers.push_back(thread);
    return true;
}

void holdNow(const std::string& temporaryPath, const std::string& targetPath) {
    // Disarmed first, so one arming affects a single move.
    setBeforeMoveIntoPlace(nullptr);
    took = hold(armed == HeldFile::Target ? targetPath : temporaryPath, holdMilliseconds);
}

}  // namespace

void holdAtNextMoveIntoPlace(HeldFile which, int milliseconds) {
    armed = which;
    holdMilliseconds = milliseconds;
    took = false;
    setBeforeMoveIntoPlace(holdNow);
}

void release() {
    setBeforeMoveIntoPlace(nullptr);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    // Timed holds are waited out, not cut short: a 3000 ms hold released after 1000 ms blocks here
    // for about 2000 ms more.
    for (HANDLE thread : releasers) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    releasers.clear();
}

bool lastHoldTook() { return took; }

bool holdFor(const std::string& windowsPath, int milliseconds) { return hold(windowsPath, milliseconds); }

void setReadOnly(const std::string& windowsPath, bool readOnly) {
    std::vector<WCHAR> path = widePath(windowsPath);
    DWORD attributes = GetFileAttributesW(path.data());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Only the read-only bit changes: 0x20 becomes 0x21 and back.
    attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    SetFileAttributesW(path.data(), attributes);
}

// The leading :: picks the global function; without it this would call itself endlessly.
unsigned long busyFileWaits() { return ::busyFileWaits(); }

int busyFileWaitBound() { return static_cast<int>(kBusyFileWaitMilliseconds); }

}  // namespace holder
