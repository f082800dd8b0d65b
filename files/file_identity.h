// Which file a path names, whatever its letter case, drive letter or link.
#pragma once
#include <optional>
#include <string>
#include <tuple>

struct FileIdentity {
    unsigned long volume;
    unsigned long indexHigh;
    unsigned long indexLow;
    bool operator<(const FileIdentity& other) const {
        return std::tie(volume, indexHigh, indexLow) < std::tie(other.volume, other.indexHigh, other.indexLow);
    }
};

// No value when nothing exists at the path.
std::optional<FileIdentity> identifyFile(const std::string& path);
