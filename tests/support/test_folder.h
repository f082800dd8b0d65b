#pragma once
// Folders of a test, seen both from Linux and from Wine's drive T:.
#include <map>
#include <string>
#include <vector>

class TestFolder {
public:
    // A new, empty folder under the tests' root for this test.
    explicit TestFolder(const std::string& name);
    std::string unixPath(const std::string& relative = "") const;
    std::string windowsPath(const std::string& relative = "") const;

private:
    std::string name_;
};

// A file of the shared corpus of real-world images (good/..., bad/...).
std::string testdataPath(const std::string& relative);

// The copy is writable whatever the original's permissions.
void copyFile(const std::string& from, const std::string& to);
std::vector<unsigned char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool fileExists(const std::string& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> folderEntries(const std::string& path);
// How many of the folder's entries are Pixmere's temporary files
// (".pixmere-...").
int temporariesIn(const std::string& folder);
// Every file under the folder with its bytes (a folder's bytes are "/"), by
// path relative to it: two snapshots are equal when nothing changed.
std::map<std::string, std::vector<unsigned char>> folderSnapshot(const std::string& folder);
