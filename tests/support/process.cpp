/*
 * Starts child processes without waiting for them, then collects or kills them by process id, and
 * runs short shell commands to their end. An id from startProcess should go to waitForExit or
 * killProcess once, since both reap the child and the system may reuse the number afterwards.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

int startProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    // The spawn call finds the end of the arguments by this null; the other pointers borrow the
    // strings in command.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Wine programs can hang at start with an inherited pipe as standard input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

int waitForExit(int processId, int timeoutMilliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // Polled every 50 ms, as waitpid has no timeout of its own. With a timeout of 0 the process is
    // killed unpolled.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = waitpid(processId, &status, WNOHANG);
        if (done == processId) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(processId, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie.
    waitpid(processId, nullptr, 0);
    return -1;
}

long peakResidentMebibytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream in(line.substr(6));
            long kilobytes = 0;
            in >> kilobytes;
            // The kernel reports kB: 20480 becomes 20, and fractions are dropped.
            return kilobytes / 1024;
        }
    }
    return -1;
}

int runShell(const std::string& command) {
    int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so it is unpacked here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void killProcess(int processId) {
    kill(processId, SIGKILL);
    waitpid(processId, nullptr, 0);
}

bool mountTmpfs(const std::string& path, const std::string& options) {
    return runShell("mount -t tmpfs -o " + options + " pixmere-test '" + path + "' 2>/dev/null") == 0;
}

void unmount(const std::string& path) { runShell("umount '" + path + "' 2>/dev/null"); }
