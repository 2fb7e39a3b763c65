/*
 * Gives file access on a POSIX system with Windows-style path spelling and attribute flags. The
 * calls that open, test, list or move a path first pass it through NormalizePath. NormalizePath
 * turns backslashes into slashes and resolves each missing component case-insensitively against
 * its folder listing, so a path spelled in another case finds the one on disk. Attributes are
 * built as Windows flags from stat, the name and write access. Move and AddName never overwrite an
 * existing target. They use a no-replace rename or a second name, and fall back to an exclusive
 * copy when links are not available. The rename and link calls can be replaced through
 * SetFileCalls.
 */
#include "platform/FilePort.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace FilePort {

namespace {

// The comparison is ASCII only: bytes outside A-Z, including those of multibyte characters, must
// match exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char ca = a[k];
        char cb = b[k];
        if ('A' <= ca && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if ('A' <= cb && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing still counts as present.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ReadNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // The names are sorted so the first case-insensitive match is fixed. With both A.TXT and a.txt
    // present, A.TXT wins because uppercase sorts first.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::uint32_t AttributesOf(const std::string& normalized) {
    struct stat st {};
    if (stat(normalized.c_str(), &st) != 0) {
        return INVALID_FILE_ATTRIBUTES;
    }
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Trailing slashes are dropped to find the last name, but "/" itself is kept.
    std::string name = normalized;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::size_t slash = name.rfind('/');
    name = slash == std::string::npos ? name : name.substr(slash + 1);
    // A leading dot marks a hidden name, except for . and ..
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    // Only EACCES counts as read-only. Other failures of access, such as a read-only file system,
    // leave the flag clear.
    if (access(normalized.c_str(), W_OK) != 0 && errno == EACCES) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // A path that exists as spelled, or an empty one, needs no search.
    if (slashed.empty() || PathExists(slashed)) {
        return slashed;
    }

    std::string result = slashed[0] == '/' ? "/" : "";
    bool lookUp = true;  // off once a component matched nothing: below it nothing exists
    std::size_t start = 0;
    // start can reach size + 1, so a trailing separator yields an empty last component, which ends
    // the loop.
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        std::string component = slashed.substr(start, end - start);
        const bool last = end == slashed.size();
        start = end + 1;
        if (component.empty()) {
            if (last) break;
            continue;  // repeated or leading separators
        }
        // For example, with data/levels/level1.xml on disk, Data\Levels/LEVEL1.xml becomes
        // data/levels/level1.xml, each component replaced by its listed name. . and .. are kept as
        // written.
        if (lookUp && component != "." && component != ".." && !PathExists(Join(result, component))) {
            bool found = false;
            for (const std::string& name : ReadNames(result)) {
                if (EqualsIgnoringCase(name, component)) {
                    component = name;
                    found = true;
                    break;
                }
            }
            lookUp = found;
        }
        result = Join(result, component);
        if (last) break;
    }
    // The input's trailing separator is restored, since the loop drops it.
    if (slashed.back() == '/' && !result.empty() && result.back() != '/') result += '/';
    return result;
}

bool IsInsideFolder(const std::string& path) {
    // Absolute paths fail. After that, each .. must climb out of a component already entered:
    // a/../b passes, and a/../.. fails on its second .. An empty path passes.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string component = path.substr(start, end - start);
        if (component == "..") {
            if (--depth < 0) return false;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::FILE* Open(const std::string& path, const char* mode) {
    const std::string normalized = NormalizePath(path);
    struct stat st {};
    // A folder is refused with EISDIR instead of being handed to fopen.
    if (stat(normalized.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(normalized.c_str(), mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    // stat follows links, unlike the lookup in NormalizePath, so here a link to a missing target
    // does not exist.
    return stat(NormalizePath(path).c_str(), &st) == 0;
}

std::uint32_t GetAttributes(const std::string& path) { return AttributesOf(NormalizePath(path)); }

namespace {

int SystemRenameNoReplace(const char* from, const char* to) {
    // Fails with EEXIST when the target exists, where a plain rename would replace it.
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int SystemLink(const char* from, const char* to) { return link(from, to); }

FileCalls calls;

int RenameNoReplace(const char* from, const char* to) {
    return (calls.renameNoReplace != nullptr ? calls.renameNoReplace : SystemRenameNoReplace)(from, to);
}

int Link(const char* from, const char* to) { return (calls.link != nullptr ? calls.link : SystemLink)(from, to); }

// The errors of a call the file system does not have, as opposed to one it refused.
bool IsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP; }

// A copy made under a name that did not exist (exclusive create), written whole and flushed to the
// disk; a partial copy is removed again. Paths already normalised.
bool CopyExclusive(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the create fail if the target exists, so the copy never overwrites a file.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        // errno is saved because close may change it.
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // Interrupted reads and writes are retried. A short write continues from where it stopped,
        // and a write of zero bytes counts as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
            } else {
                done += w;
            }
        }
        if (!ok) break;
    }
    // The first error is kept. fsync is only tried after a good copy, and a close failure only
    // counts if everything before it succeeded.
    int error = ok ? 0 : errno;
    if (ok && ::fsync(out) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    ::close(in);
    // The partial target is removed and the saved error restored, so callers see the cause rather
    // than the unlink's result.
    if (!ok) {
        ::unlink(target.c_str());
        errno = error;
    }
    return ok;
}

// A second name by a hard link, else (a file system without them) by an exclusive-create copy.
bool SecondName(const std::string& source, const std::string& target) {
    if (Link(source.c_str(), target.c_str()) == 0) return true;
    // The copy is tried only when links are unsupported, the source has too many links (EMLINK),
    // or the target is on another file system (EXDEV). Other errors, such as EEXIST, fail.
    if (!IsUnsupported(errno) && errno != EMLINK && errno != EXDEV) return false;
    return CopyExclusive(source, target);
}

}  // namespace

void SetFileCalls(const FileCalls& replacement) { calls = replacement; }

bool Move(const std::string& from, const std::string& to) {
    const std::string source = NormalizePath(from);
    const std::string target = NormalizePath(to);
    if (RenameNoReplace(source.c_str(), target.c_str()) == 0) return true;
    // Any other error fails, including EEXIST and EXDEV, so a move across file systems is never
    // done by copying.
    if (!IsUnsupported(errno)) return false;
    // File systems without the no-replace rename: a second name also refuses an existing target.
    if (!SecondName(source, target)) return false;
    // With two names in place, dropping the source completes the move. If that fails, the new name
    // is removed so only the source remains, and the first unlink's error is reported.
    if (unlink(source.c_str()) != 0) {
        const int error = errno;
        unlink(target.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool AddName(const std::string& from, const std::string& to) { return SecondName(NormalizePath(from), NormalizePath(to)); }

std::string ToCrLf(const std::string& text) {
    std::string result;
    // Leaves room for one added carriage return per 16 bytes before the string has to grow.
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Only a bare newline gets a carriage return, so a\nb\r\nc becomes a\r\nb\r\nc.
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) result += '\r';
        result += text[k];
    }
    return result;
}

bool WriteTextCrLf(const std::string& path, const std::string& text) {
    // Binary mode writes the converted bytes with no further newline translation.
    std::FILE* f = Open(path, "wb");
    if (f == nullptr) return false;
    const std::string bytes = ToCrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and either failure returns false.
    return std::fclose(f) == 0 && written;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& path) {
    const std::string folder = NormalizePath(path);
    std::vector<DirectoryEntry> entries;
    for (const std::string& name : ReadNames(folder)) {
        DirectoryEntry entry;
        entry.name = name;
        // The attributes come from the normalised folder joined with the listed name, so no second
        // case search is made.
        entry.attributes = AttributesOf(Join(folder, name));
        entries.push_back(entry);
    }
    return entries;
}

std::size_t GetCurrentDirectory(char* buffer, std::size_t length) {
    std::vector<char> cwd(256);
    // The buffer doubles from 256 while getcwd reports ERANGE; any other error returns 0.
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) return 0;
        cwd.resize(cwd.size() * 2);
    }
    const std::size_t size = std::strlen(cwd.data());
    // A null or short buffer gets the size needed including the terminator, and a large enough one
    // gets the path and its length without it. For /tmp/x, length 6 returns 7, and length 7 copies
    // the path and returns 6.
    if (buffer == nullptr || length < size + 1) {
        return size + 1;
    }
    std::memcpy(buffer, cwd.data(), size + 1);
    return size;
}

}  // namespace FilePort
