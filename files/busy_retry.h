// On a Windows desktop other programs open new files for a moment: Explorer
// making thumbnails, a virus scanner, a sync client. Meanwhile Windows
// refuses to move a file over one of them or to delete it (access denied,
// sharing or lock violation). Such a refusal is waited out, briefly.
#pragma once
#include <functional>

// How long one file's refusals are waited out, in milliseconds, in short
// sleeps; then the refusal stands.
constexpr unsigned long kBusyFileWaitMilliseconds = 2000;

// Calls attempt (a Win32 call that sets the last error on failure) until it
// succeeds, fails for another reason, or the bound is reached. The result of
// the last attempt, with its last error kept.
bool retryWhileBusy(const std::function<bool()>& attempt);

// The sleeps taken so far by this process, for tests and figures.
unsigned long busyFileWaits();
