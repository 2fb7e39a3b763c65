/*
 * Splits a file into tags, reading it block by block. Peek keeps the unread tail of a buffer and
 * reads the next 256 KiB behind it. TakeTag copies one tag across block ends, Next reads a tag's
 * name and kind, and Rest copies a whole element by counting depth. All of them share the cursor
 * _pos, an index into _buffer that Peek resets to 0 at each refill.
 */
#include "core/XmlTagStream.h"

#include "core/XmlUtil.h"
#include "platform/FilePort.h"

namespace {
constexpr std::size_t BLOCK = 256 * 1024;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

XmlTagStream::XmlTagStream(const std::string& fileName) : _file(FilePort::Open(fileName, "rb")) {
    if (_file == nullptr) return;
    // Peek fills the buffer first, so the compare sees the file's first bytes; a file shorter than
    // three bytes fails the compare and nothing is skipped.
    if (Peek() == 0xEF && _buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) _pos = 3;
}

XmlTagStream::~XmlTagStream() {
    if (_file != nullptr) std::fclose(_file);
}

int XmlTagStream::Peek() {
    if (_pos < _buffer.size()) return static_cast<unsigned char>(_buffer[_pos]);
    if (_file == nullptr) return -1;
    // What was taken goes; a block is read behind the rest.
    _buffer.erase(0, _pos);
    _pos = 0;
    const std::size_t kept = _buffer.size();
    // Growing first gives fread room to write in place; the second resize trims to what was read,
    // so a short read leaves no zero bytes behind.
    _buffer.resize(kept + BLOCK);
    _buffer.resize(kept + std::fread(&_buffer[kept], 1, BLOCK, _file));
    return _pos < _buffer.size() ? static_cast<unsigned char>(_buffer[_pos]) : -1;
}

bool XmlTagStream::TakeTag(std::string& text) {
    char quote = 0;
    // from marks where the part of the tag not yet copied begins; i starts past the "<" at the
    // cursor.
    std::size_t from = _pos;
    for (std::size_t i = _pos + 1;; ++i) {
        if (i == _buffer.size()) {
            // The block ends inside the tag: what was scanned goes into the text, and on.
            text.append(_buffer, from, i - from);
            _pos = i;
            if (Peek() < 0) return false;
            // After a refill the unscanned bytes start at 0. The quote state carries over, so a
            // quoted ">" in the next block is still passed over.
            from = i = _pos;
        }
        const char c = _buffer[i];
        // A "<" ends the scan even inside quotes.
        if (c == '<') return false;
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            text.append(_buffer, from, i + 1 - from);
            _pos = i + 1;
            return true;
        }
    }
}

bool XmlTagStream::Next(Tag& tag) {
    AtEnd();
    if (Peek() != '<') return false;
    tag = Tag();
    // Under three bytes there is no room for "<", a name letter and ">", so "<>" stops here.
    if (!TakeTag(tag.text) || tag.text.size() < 3) return false;
    const std::string& t = tag.text;
    tag.isEnd = t[1] == '/';
    std::size_t i = tag.isEnd ? 2 : 1;
    // A name must start with a first-name letter, so "<!--", "<?xml" and "</ >" are refused.
    if (!XmlUtil::IsFirstNameLetter(static_cast<unsigned char>(t[i]))) return false;
    const std::size_t nameBegin = i;
    while (i < t.size() && XmlUtil::IsSecondNameLetter(static_cast<unsigned char>(t[i]))) ++i;
    tag.name = t.substr(nameBegin, i - nameBegin);
    if (tag.isEnd) {
        while (i < t.size() && IsSpace(static_cast<unsigned char>(t[i]))) ++i;
        // Only spaces may follow an end tag's name: "</a >" passes, while in "</a b>" i stops at
        // "b", not at the last byte.
        return i == t.size() - 1;
    }
    // A start tag is not checked past its name; "<a/>" is marked empty by the byte before its ">".
    tag.isEmpty = t[t.size() - 2] == '/';
    return true;
}

bool XmlTagStream::Rest(const Tag& start, std::string& element) {
    element = start.text;
    if (start.isEmpty) return true;
    // Each nested start tag adds one and each end tag takes one; "<a><b/></a>" ends at depth 0
    // after "</a>". End tag names are not matched.
    int depth = 1;
    while (depth > 0) {
        // What stands between the tags (text, whitespace) is the XML reader's to judge.
        int c = Peek();
        while (c >= 0 && c != '<') {
            const std::size_t at = _buffer.find('<', _pos);
            const std::size_t end = at == std::string::npos ? _buffer.size() : at;
            element.append(_buffer, _pos, end - _pos);
            _pos = end;
            c = Peek();
        }
        if (c < 0) return false;
        const std::size_t tagBegin = element.size();
        if (!TakeTag(element)) return false;
        const char second = element[tagBegin + 1];
        if (second == '!' && element.compare(tagBegin, 4, "<!--") == 0) {
            // A comment runs to its "-->", whatever it holds.
            while (element.size() < tagBegin + 7 || element.compare(element.size() - 3, 3, "-->") != 0) {
                c = Peek();
                if (c < 0) return false;
                element += static_cast<char>(c);
                ++_pos;
            }
        } else if (second == '/') {
            --depth;
        } else if (second != '!' && second != '?' && element[element.size() - 2] != '/') {
            ++depth;
        }
    }
    return true;
}

// Leaves the cursor on the first byte that is not a space; Next relies on this to skip space
// before a tag.
bool XmlTagStream::AtEnd() {
    for (int c = Peek(); c >= 0; c = Peek()) {
        if (!IsSpace(c)) return false;
        ++_pos;
    }
    return true;
}
