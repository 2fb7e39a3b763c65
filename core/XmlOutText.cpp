/*
 * Collects an XML text in a memory block and writes it to the file in one go, on Close or else in
 * the destructor. Characters enter through Room, which hands out space at _size and calls Grow
 * when needed; the caller then advances _size. Line feeds are stored as CR LF. A "<" written right
 * after a ">" outside a comment starts a new line, indented by the tab depth. Tab and comment
 * calls must balance before closing. Write, flush, sync and close failures keep the first errno
 * and are reported.
 */
#include "core/XmlOutText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/Assert.h"
#include "core/Int.h"
#include "core/XmlMessages.h"
#include "core/XmlUtil.h"
#include "platform/FilePort.h"

namespace {

// The last text's block, kept for the next writer: the next text is likely alike, so its buffer
// neither grows step by step nor touches fresh pages.
struct Spare {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~Spare() { std::free(data); }
};
// One spare block per thread, so writers on different threads never share it; Spare's destructor
// frees it at thread exit.
thread_local Spare spare;

}  // namespace

XmlOutText::XmlOutText(const std::string& fileName) : _fileName(fileName) {
    _data = spare.data;
    _capacity = spare.capacity;
    // Clearing the spare means a second writer opened meanwhile cannot take the same block.
    spare.data = nullptr;
    spare.capacity = 0;
    _file = FilePort::Open(fileName, "wb");
    if (_file == nullptr) {
        // errno is saved before the report is built, since building it can change errno.
        _errorNumber = errno;
        ReportError(std::string(XmlMessages::CANNOT_OPEN) + fileName + XmlMessages::IN_MODE + "w" +
                    "\n(cannot open " + fileName + " for writing: " + std::strerror(_errorNumber) + ")");
    }
}

XmlOutText::~XmlOutText() {
    XmlDestructorCheck(_tabNumber == 0);
    XmlDestructorCheck(!_isInComment);
    // A text never closed is still written, but without the fsync and with failures only logged.
    if (!_isClosed) WriteAndClose(true);
    // The block is kept only when it is larger than the one already kept and not over
    // XmlUtil::MAX_SPARE_TEXT. After the swap, the free below releases the smaller, older spare
    // instead.
    if (_capacity > spare.capacity && _capacity <= XmlUtil::MAX_SPARE_TEXT) {
        std::swap(_data, spare.data);
        std::swap(_capacity, spare.capacity);
    }
    std::free(_data);
}

void XmlOutText::Grow(std::size_t length) {
    // Doubling, with a floor of 64 KiB. Example: empty buffer, 100000 bytes wanted: 65536 is too
    // small, so 131072 is allocated. realloc keeps the bytes already written.
    std::size_t capacity = std::max<std::size_t>(_capacity * 2, 64 * 1024);
    while (capacity - _size < length) capacity *= 2;
    char* data = static_cast<char*>(std::realloc(_data, capacity));
    if (data == nullptr) throw std::bad_alloc();
    _data = data;
    _capacity = capacity;
}

void XmlOutText::PutLineBreak() {
    const std::size_t tabs = static_cast<std::size_t>(_tabNumber);
    // CR LF plus one tab per open level. With _tabNumber 2, four bytes are written.
    char* to = Room(2 + tabs);
    to[0] = '\r';
    to[1] = '\n';
    std::memset(to + 2, '\t', tabs);
    _size += 2 + tabs;
}

void XmlOutText::PutLineEnd() {
    char* to = Room(2);
    to[0] = '\r';
    to[1] = '\n';
    _size += 2;
}

void XmlOutText::PutMarkupChar(char c) {
    XmlCheck(XmlUtil::IsChar(static_cast<unsigned char>(c)), "XmlUtil::IsChar(c)");
    // Markup after a closed tag goes on its own indented line. Inside a comment, the text keeps
    // its layout.
    if (c == '<' && _lastChar == '>' && !_isInComment) PutLineBreak();
    if (c == '\n') {
        PutLineEnd();
    } else {
        *Room(1) = c;
        ++_size;
    }
    _lastChar = c;
}

void XmlOutText::PutContentBytes(const char* text, std::size_t length) {
    // Every byte is checked before any is copied.
    for (std::size_t i = 0; i < length; ++i) {
        XmlCheck(XmlUtil::IsChar(static_cast<unsigned char>(text[i])), "XmlUtil::IsChar(c)");
    }
    // The runs between line feeds go whole.
    const char* end = text + length;
    while (text < end) {
        // Each line feed becomes CR LF without indentation. The text between line feeds is copied
        // with one memcpy.
        const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        const char* stop = lineFeed != nullptr ? lineFeed : end;
        const std::size_t run = static_cast<std::size_t>(stop - text);
        std::memcpy(Room(run), text, run);
        _size += run;
        if (lineFeed == nullptr) break;
        PutLineEnd();
        text = lineFeed + 1;
    }
}

namespace {

// The first byte from `i` on that may need a reference: a control byte, "<", ">", "&" or the quote;
// `length` when there is none.
std::size_t NextToEscape(const char* data, std::size_t i, std::size_t length) {
#ifdef __SSE2__
    const __m128i lastControl = _mm_set1_epi8(31);
    const __m128i less = _mm_set1_epi8('<');
    const __m128i greater = _mm_set1_epi8('>');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i quote = _mm_set1_epi8('"');
    // Only whole sixteen-byte blocks are loaded, so no load passes length; the scalar loop handles
    // the remaining bytes and any text shorter than sixteen.
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // min(byte, 31) equals byte exactly when byte <= 31. This is an unsigned compare, which
        // SSE2 has no direct instruction for.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, greater)),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, quote)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, marks)));
        // movemask gives one bit per byte lane and ctz finds the first one. Example: mask 0b100 at
        // i = 16 gives 18.
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 32 || c == '<' || c == '>' || c == '&' || c == '"') return i;
    }
    return length;
}

}  // namespace

// Control bytes become "&#xHH;" (byte 9 in a value gives "&#x09;"); in content, tab and line feed
// stay as they are. "<", ">" and "&" always get named references, and '"' gets one only in values.
// Any other byte NextToEscape stops on stays inside the plain run.
void XmlOutText::PutEscapedContent(const std::string& text, bool isValue) {
    const char* data = text.data();
    const std::size_t length = text.size();
    std::size_t from = 0;
    for (std::size_t i = NextToEscape(data, 0, length); i < length; i = NextToEscape(data, i + 1, length)) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        const char* named = nullptr;
        // Seven bytes hold the reference and its terminating NUL; the two hex digits go at indexes
        // 3 and 4.
        char code[7] = "&#x00;";
        if (c < 32 && (isValue || (c != '\t' && c != '\n'))) {
            code[3] = XmlUtil::HexDigit(c >> 4);
            code[4] = XmlUtil::HexDigit(c & 15);
            named = code;
        } else if (c == '<') {
            named = "&lt;";
        } else if (c == '>') {
            named = "&gt;";
        } else if (c == '&') {
            named = "&amp;";
        } else if (c == '"' && isValue) {
            named = "&quot;";
        } else {
            continue;
        }
        // from marks the start of the plain text not yet written before this reference.
        PutRun(data + from, i - from, isValue);
        PutVerbatim(named, std::strlen(named));
        from = i + 1;
    }
    PutRun(data + from, length - from, isValue);
}

void XmlOutText::PutRun(const char* text, std::size_t length, bool isValue) {
    // Between references a value holds no control byte, so nothing in it needs the layout's care.
    if (isValue) {
        PutVerbatim(text, length);
    } else {
        PutContent(text, length);
    }
}

void XmlOutText::PutVerbatim(const char* text, std::size_t length) {
    if (length == 0) return;
    std::memcpy(Room(length), text, length);
    _size += length;
    // _lastChar is updated so that a "<" written next after a ">" still gets its line break.
    _lastChar = text[length - 1];
}

// Rebuilds _text from scratch on each call, turning each CR LF back into a single LF; a lone CR is
// kept. The returned reference holds until the next call.
const std::string& XmlOutText::GetBuffer() const {
    _text.clear();
    _text.reserve(_size);
    for (std::size_t i = 0; i < _size; ++i) {
        if (_data[i] == '\r' && i + 1 < _size && _data[i + 1] == '\n') continue;
        _text += _data[i];
    }
    return _text;
}

void XmlOutText::IncreaseTab() {
    Assert(_tabNumber >= 0);
    ++_tabNumber;
    // Catches the counter wrapping past the largest int.
    Assert(_tabNumber > 0);
}

void XmlOutText::DecreaseTab() {
    Assert(_tabNumber > 0);
    --_tabNumber;
    Assert(_tabNumber >= 0);
}

void XmlOutText::BeginComment() {
    Assert(!_isInComment);
    _isInComment = true;
}

void XmlOutText::EndComment() {
    Assert(_isInComment);
    _isInComment = false;
}

void XmlOutText::SetDeclaration() {
    // Only one declaration is allowed; it captures everything written so far, which must not be
    // empty.
    Assert(_declaration == std::string());
    _declaration = GetBuffer();
    Assert(_declaration != std::string());
}

bool XmlOutText::Close() {
    Assert(_tabNumber == 0);
    Assert(!_isInComment);
    // A second Close writes nothing and returns false.
    if (_isClosed) return false;
    return WriteAndClose(false);
}

bool XmlOutText::WriteAndClose(bool fromDestructor) {
    // Marked closed first, so the destructor never writes the text a second time, even if a report
    // below throws.
    _isClosed = true;
    if (_file == nullptr) return false;
    const std::size_t total = _size;
    const std::size_t written = total == 0 ? 0 : std::fwrite(_data, 1, total, _file);
    if (written != total) _errorNumber = errno;
    // A save waits until the text is on the disk; the diagnostic dumps need not.
    const bool synced = std::fflush(_file) == 0 && (fromDestructor || ::fsync(::fileno(_file)) == 0);
    // Only the first failure's errno is kept; later steps do not overwrite it.
    if (!synced && _errorNumber == 0) _errorNumber = errno;
    const bool closed = std::fclose(_file) == 0;
    if (!closed && _errorNumber == 0) _errorNumber = errno;
    _file = nullptr;

    // From the destructor, failures are only logged through XmlUtil::LogFailure; otherwise they go
    // to ReportFailure.
    auto report = [fromDestructor](const std::string& title, const std::string& text, int line) {
        if (fromDestructor) {
            XmlUtil::LogFailure(title, text, __FILE__, line);
        } else {
            ReportFailure(title, text, __FILE__, line);
        }
    };
    if (written != total) {
        report("Error",
               XmlMessages::WANTED_WRITE + Int::ToString(static_cast<int>(total)) + XmlMessages::MANAGED +
                   Int::ToString(static_cast<int>(written)) + "\n(cannot write " + _fileName + ": " +
                   std::strerror(_errorNumber) + ")",
               __LINE__);
    }
    if (!synced) {
        report("Error",
               XmlMessages::CANNOT_SYNC + _fileName + "\n(cannot write " + _fileName + " to the disk: " +
                   std::strerror(_errorNumber) + ")",
               __LINE__);
    }
    if (!closed) report("Assertion failed", "fclose(_file) == 0", __LINE__);
    // True only when all bytes were written, synced and the file closed.
    return written == total && synced && closed;
}
