// The temporaries' names, and reading the process that owns one back from
// its name. When a temporary may be removed is run_output_folders'.
#include "files/temporary_name.h"

#include <cstddef>

namespace {

const char kPrefix[] = ".pixmere-";
const char kSuffix[] = ".tmp";
constexpr std::size_t kMaxDigits = 10;  // 4294967295

// Reads 1..kMaxDigits decimal digits at `at`; advances `at` past them.
std::optional<unsigned long long> readDigits(const std::string& text, std::size_t& at) {
    std::size_t start = at;
    unsigned long long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < kMaxDigits)
        value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    if (at == start) return std::nullopt;
    return value;
}

}  // namespace

std::string temporaryFileName(unsigned long processId, unsigned long sequence) {
    return kPrefix + std::to_string(processId) + "-" + std::to_string(sequence) + kSuffix;
}

std::optional<unsigned long> temporaryFileOwner(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t at = prefix.size();
    std::optional<unsigned long long> process = readDigits(name, at);
    if (!process || *process > 0xFFFFFFFFull || at >= name.size() || name[at++] != '-') return std::nullopt;
    if (!readDigits(name, at)) return std::nullopt;
    if (name.compare(at, std::string::npos, suffix) != 0) return std::nullopt;
    return static_cast<unsigned long>(*process);
}
