/*
 * Gives each test its own folder under the root named by the environment, and the file helpers to
 * fill it and compare what is in it. A TestFolder holds just a name, from which the Linux and the
 * Wine path are built on request; both reach the same folder only if drive T: maps to
 * PIXMERE_TEST_ROOT. The folder is not removed when the object goes.
 */
#include "support/test_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An empty value is refused like a missing one: with an empty root, the constructor's
    // remove_all would work on a folder directly under "/".
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
    return value;
}

}  // namespace

TestFolder::TestFolder(const std::string& name) : name_(name) {
    // Shared by all TestFolder objects of the process, so two named "save" become "save-1" and
    // "save-2".
    static int counter = 0;
    name_ += "-" + std::to_string(++counter);
    // The count restarts in each process, so an earlier run may have left a folder of this name.
    fs::remove_all(unixPath());
    fs::create_directories(unixPath());
}

std::string TestFolder::unixPath(const std::string& relative) const {
    std::string path = environmentValue("PIXMERE_TEST_ROOT") + "/" + name_;
    return relative.empty() ? path : path + "/" + relative;
}

std::string TestFolder::windowsPath(const std::string& relative) const {
    std::string path = "T:\\" + name_;
    if (relative.empty()) return path;
    std::string tail = relative;
    // "good/a.png" in "save-1" becomes T:\save-1\good\a.png.
    std::replace(tail.begin(), tail.end(), '/', '\\');
    return path + "\\" + tail;
}

std::string testdataPath(const std::string& relative) {
    return environmentValue("PIXMERE_TESTDATA") + "/" + relative;
}

void copyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The shared corpus may be laid out without write bits, which Wine shows
    // as the read-only attribute; a test's copy is an ordinary file.
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
}

int temporariesIn(const std::string& folder) {
    int count = 0;
    // rfind from position 0 can match only at the start of the name.
    for (const std::string& name : folderEntries(folder)) count += name.rfind(".pixmere-", 0) == 0 ? 1 : 0;
    return count;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    // A file that cannot be opened reads as empty, just like one of no bytes.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::vector<unsigned char>> folderSnapshot(const std::string& folder) {
    // Folders get an entry too, so an added or removed empty folder shows up in a comparison.
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? readBytes(entry.path().string()) : std::vector<unsigned char>{'/'};
    return files;
}
