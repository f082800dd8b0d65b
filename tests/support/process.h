#pragma once
// Starting a Linux command from a test and collecting its exit code.
#include <string>
#include <vector>

// The process id, or -1.
int startProcess(const std::vector<std::string>& command);
// The exit code, or -1 when it did not exit normally within the time.
int waitForExit(int processId, int timeoutMilliseconds);

// The highest resident memory of this process so far (VmHWM), in MiB.
long peakResidentMebibytes();

// Runs a shell command; its exit code.
int runShell(const std::string& command);

// Ends the process at once (SIGKILL, as a power cut or "End task" would) and
// waits until it is gone.
void killProcess(int processId);

// A small tmpfs (mount options such as "ro,size=1m") over the folder; false
// where this machine does not allow mounting.
bool mountTmpfs(const std::string& path, const std::string& options);
void unmount(const std::string& path);
