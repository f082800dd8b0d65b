// How long a refused move or delete is retried while another program holds
// the file for a moment, and which refusals mean busy. The callers decide what
// a refusal that lasts means.
#include "files/busy_retry.h"

#include <windows.h>

namespace {

unsigned long waits = 0;

bool isBusy(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool retryWhileBusy(const std::function<bool()>& attempt) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 10;
    for (;;) {
        if (attempt()) return true;
        DWORD error = GetLastError();
        if (!isBusy(error) || GetTickCount64() - start >= kBusyFileWaitMilliseconds) {
            SetLastError(error);
            return false;
        }
        // Short at first, since most holders are done within milliseconds.
        Sleep(pause);
        ++waits;
        pause = pause * 2 > 100 ? 100 : pause * 2;
    }
}

unsigned long busyFileWaits() { return waits; }
