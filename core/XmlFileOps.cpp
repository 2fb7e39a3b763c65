#include "core/XmlFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "core/HtmlLog.h"
#include "platform/FilePort.h"

namespace XmlFileOps {

namespace {
bool readOnly = false;
}  // namespace

void SetReadOnly(bool value) { readOnly = value; }

bool IsReadOnly() { return readOnly; }

bool Delete(const std::string& path) { return std::remove(FilePort::NormalizePath(path).c_str()) == 0; }

bool MoveNoReplace(const std::string& from, const std::string& to) { return FilePort::Move(from, to); }

bool Replace(const std::string& from, const std::string& to) {
    return std::rename(FilePort::NormalizePath(from).c_str(), FilePort::NormalizePath(to).c_str()) == 0;
}

bool AddName(const std::string& from, const std::string& to) { return FilePort::AddName(from, to); }

long long ModificationTime(const std::string& path) {
    struct stat info {};
    if (::stat(FilePort::NormalizePath(path).c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

void SyncFolderOf(const std::string& path) {
    const std::string normalised = FilePort::NormalizePath(path);
    const std::size_t slash = normalised.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : normalised.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

bool SameBytes(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0 || first.st_size != second.st_size) {
        return false;
    }
    std::FILE* f = std::fopen(a.c_str(), "rb");
    std::FILE* g = f == nullptr ? nullptr : std::fopen(b.c_str(), "rb");
    bool same = g != nullptr;
    char x[65536];
    char y[65536];
    while (same) {
        const std::size_t n = std::fread(x, 1, sizeof x, f);
        same = std::fread(y, 1, sizeof y, g) == n && std::memcmp(x, y, n) == 0;
        if (n == 0) break;
    }
    if (g != nullptr) std::fclose(g);
    if (f != nullptr) std::fclose(f);
    return same;
}

// The kept names of the file taken already (path + ".unreadable-" + n), by their number.
std::vector<std::pair<long long, std::string>> KeptNames(const std::string& path) {
    const std::string normalised = FilePort::NormalizePath(path);
    const std::size_t slash = normalised.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : normalised.substr(0, slash);
    const std::string head = normalised.substr(slash == std::string::npos ? 0 : slash + 1) + ".unreadable-";
    std::vector<std::pair<long long, std::string>> names;
    for (const FilePort::DirectoryEntry& entry : FilePort::ListDirectory(folder)) {
        if (entry.name.compare(0, head.size(), head) != 0 || entry.name.size() == head.size() ||
            entry.name.size() > head.size() + 15) {
            continue;
        }
        const std::string number = entry.name.substr(head.size());
        if (number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0') continue;
        names.emplace_back(std::stoll(number), path + ".unreadable-" + number);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string KeepAside(const std::string& path, const std::string& why, KeptTelling telling, KeptHow how) {
    if (readOnly || !FilePort::Exists(path)) return std::string();
    const std::string file = why.empty() ? "The unreadable file " + path : "The file " + path + ", which " + why + ",";
    const auto told = [&](const std::string& kept, const std::string& as) {
        const std::string text = file + as + kept;
        HtmlLog::WriteLineColor(text, "DarkOrange");
        if (telling == KeptTelling::HERE) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
        return kept;
    };
    const std::vector<std::pair<long long, std::string>> taken = KeptNames(path);
    // Kept already (a start ended before it was done with the file): the same text is not kept twice.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (!SameBytes(FilePort::NormalizePath(path), FilePort::NormalizePath(it->second))) continue;
        if (how == KeptHow::MOVED && !Delete(path)) break;
        return told(it->second, " is kept as ");
    }
    // The first free number, else one past the highest taken: a name can always be had.
    long long n = 1;
    for (std::size_t i = 0; i < taken.size() && taken[i].first == n; ++i) ++n;
    for (int tries = 0; tries < 100; ++tries, n = std::max(n + 1, taken.empty() ? 1 : taken.back().first + 1)) {
        const std::string kept = path + ".unreadable-" + std::to_string(n);
        if (how == KeptHow::MOVED ? FilePort::Move(path, kept) : FilePort::AddName(path, kept)) {
            SyncFolderOf(kept);
            return told(kept, " is kept as ");
        }
        if (errno != EEXIST) break;
    }
    const std::string text = file + " could not be " + (how == KeptHow::MOVED ? "moved aside" : "kept aside") + " (" +
                             std::strerror(errno) + "); it is left in place";
    HtmlLog::WriteLineColor(text, "DarkOrange");
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    return std::string();
}

}  // namespace XmlFileOps
