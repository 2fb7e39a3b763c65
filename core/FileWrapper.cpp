/*
 * Wraps a stdio file opened through FilePort. A failed open, or a read or write that moves fewer
 * bytes than asked, is reported with both counts. After a failed open the handle stays null, and
 * every member tests for null, so later calls end in failed checks or reports instead of touching
 * the stream.
 */
#include "core/FileWrapper.h"

#include "core/Assert.h"
#include "core/Int.h"
#include "core/XmlMessages.h"
#include "platform/FilePort.h"

namespace {

// The program's messages are single-byte text in the Windows-1251 code page.
using XmlMessages::CANNOT_OPEN;
using XmlMessages::IN_MODE;
using XmlMessages::MANAGED;
using XmlMessages::WANTED_READ;
using XmlMessages::WANTED_WRITE;

std::string CountText(std::size_t count) { return Int::ToString(static_cast<int>(count)); }

}  // namespace

int FileWrapper::fseek(std::FILE* file, long offset, int origin) {
    return file == nullptr ? -1 : std::fseek(file, offset, origin);
}

int FileWrapper::fclose(std::FILE* file) { return file == nullptr ? 0 : std::fclose(file); }

FileWrapper::FileWrapper(const std::string& fileName, const std::string& mode) {
    // Comparing with the C string stops at the first NUL, so this holds only when the name has no
    // embedded NUL bytes.
    Assert(fileName.c_str() == fileName);
    Assert(mode.c_str() == mode);
    // A mode without 'b', such as "w", selects text mode for Write.
    _textMode = mode.find('b') == std::string::npos;
    _file = FilePort::Open(fileName, mode.c_str());
    if (_file == nullptr) {
        ReportError(CANNOT_OPEN + fileName + IN_MODE + mode);
    }
}

FileWrapper::~FileWrapper() {
    if (_file != nullptr) {
        Assert(fclose(_file) == 0);
        _file = nullptr;
    }
}

void FileWrapper::Seek(long offset, int origin) {
    Assert(fseek(_file, offset, origin) == 0, "fseek-file-offset-origin-is-0");
}

long FileWrapper::Tell() {
    const long answer = _file == nullptr ? -1 : std::ftell(_file);
    Assert(answer >= 0, "answer-from-0");
    return answer;
}

std::size_t FileWrapper::Read(void* data, std::size_t wanted) {
    // A zero-byte request skips fread, and since got then equals wanted it is not reported.
    const std::size_t got = _file == nullptr || wanted == 0 ? 0 : std::fread(data, 1, wanted, _file);
    if (got != wanted) {
        ReportError(WANTED_READ + CountText(wanted) + MANAGED + CountText(got));
    }
    return got;
}

void FileWrapper::Read(std::vector<char>& buffer) { Read(buffer.data(), buffer.size()); }

void FileWrapper::Read(std::vector<unsigned char>& buffer) { Read(buffer.data(), buffer.size()); }

std::size_t FileWrapper::Write(const void* data, std::size_t wanted) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    if (_file != nullptr && wanted > 0) {
        if (_textMode) {
            // Text mode stores each lone LF as CR LF; the count is of the caller's bytes.
            const std::string stored = FilePort::ToCrLf(std::string(bytes, wanted));
            const std::size_t storedCount = std::fwrite(stored.data(), 1, stored.size(), _file);
            std::size_t used = 0;
            // Walks the caller's bytes, charging two stored bytes for a lone LF, until the stored
            // count runs out. For "a\nb" stored as "a\r\nb", a stored count of 2 covers 'a' but
            // not the LF, so written is 1.
            for (; written < wanted; ++written) {
                const bool lone = bytes[written] == '\n' && (written == 0 || bytes[written - 1] != '\r');
                const std::size_t need = lone ? 2 : 1;
                if (used + need > storedCount) break;
                used += need;
            }
        } else {
            written = std::fwrite(bytes, 1, wanted, _file);
        }
    }
    if (written != wanted) {
        ReportError(WANTED_WRITE + CountText(wanted) + MANAGED + CountText(written));
    }
    return written;
}

void FileWrapper::Write(const std::vector<char>& buffer) { Write(buffer.data(), buffer.size()); }

void FileWrapper::Write(const std::string& buffer) { Write(buffer.data(), buffer.size()); }

// Existence here means the file can be opened for binary reading, so a file that exists but cannot
// be read gives false.
bool FileExists(const std::string& fileName) {
    std::FILE* f = FilePort::Open(fileName, "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}
