#include "core/XmlInText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/FileWrapper.h"
#include "core/ObjectSmartPointer.h"
#include "core/XmlMessages.h"
#include "core/XmlUtil.h"

namespace {

// The last failed check of a reader and, for a skipped byte, the byte that was expected.
struct LastFailure {
    const char* check = "";
    int expected = -1;
};
thread_local LastFailure lastFailure;

std::string Shown(int c) {
    if (c == XmlInText::END) return "the end of the text";
    if (c == '\n') return "a line end";
    if (c == ' ' || c == '\t') return "a blank";
    if (c > 32 && c < 127) return std::string("\"") + static_cast<char>(c) + "\"";
    char text[16];
    std::snprintf(text, sizeof text, "the byte 0x%02X", c & 0xFF);
    return text;
}

thread_local const XmlInText* readingText = nullptr;

// The check's text, with the words of what the cursor stands on when a reading is under way.
std::string WithWords(const std::string& check) {
    if (readingText == nullptr) return check;
    return check + "\n" + XmlReadingText::Place() + ": " + XmlReadFailureText(*readingText, check);
}

}  // namespace

XmlReadingText::XmlReadingText(const XmlInText& text) : _previous(readingText) { readingText = &text; }

XmlReadingText::~XmlReadingText() { readingText = _previous; }

const XmlInText* XmlReadingText::Current() { return readingText; }

std::string XmlReadingText::Place() {
    if (readingText == nullptr) return std::string();
    const std::string& name = readingText->GetFileName();
    return (name == "std::string" ? std::string("the text") : name) + ", line " + std::to_string(readingText->GetLine());
}

void XmlReadFailed(const char* text, const char* path, int line) {
    lastFailure = LastFailure{text, -1};
    ReportFailure("Assertion failed", WithWords(text), path, line);
    throw XmlReadAbandoned();
}

void ForgetXmlReadFailure() { lastFailure = LastFailure(); }

std::string XmlReadFailureText(const XmlInText& in, const std::string& report) {
    static const std::pair<const char*, const char*> expected[] = {
        {"in->IsQuote()", "a quote (\" or ')"},
        {"in->IsSpace()", "a blank or a line end"},
        {"in->GetCurrent() == '='", "\"=\""},
        {"0 <= value && value <= 255", "a character reference of at most 255"},
        {"in->IsHex()", "a hexadecimal digit"},
        {"in->IsDec()", "a decimal digit"},
        {"in->IsFirstEncodingLetter()", "a letter that begins the encoding's name"},
        {"in->GetCurrent() == in->END", "the end of the text after the root element"},
        {"depth < MAX_DEPTH", "no element nested deeper than 256"},
        {"_components.size() > 0", "text"},
        {"IsFirstNameLetter()", "a name (a letter, \"_\" or \":\")"},
    };
    const std::string found = "found " + Shown(in.GetCurrent());
    if (lastFailure.check[0] == 0) {
        // The report's text without its source place, on one line; a check that has words after its
        // expression by those words, without the place they begin with.
        std::string text = XmlMessages::InEnglish(report.substr(0, report.find("\n\n")));
        const std::string failed = "Assertion failed: ";
        if (text.compare(0, failed.size(), failed) == 0 && text.find('\n') != std::string::npos) {
            text.erase(0, text.find('\n') + 1);
            const std::size_t place = text.find(": ");
            if (place != std::string::npos && text.rfind(", line ", place) != std::string::npos) text.erase(0, place + 2);
        }
        std::replace(text.begin(), text.end(), '\n', ' ');
        for (const char* title : {"Error: ", "Assertion failed: "}) {
            if (text.compare(0, std::strlen(title), title) == 0) text.erase(0, std::strlen(title));
        }
        return text;
    }
    if (lastFailure.expected >= 0) return found + " where " + Shown(lastFailure.expected) + " is expected";
    for (const auto& entry : expected) {
        if (entry.second != nullptr && std::strcmp(entry.first, lastFailure.check) == 0) {
            return found + " where " + entry.second + " is expected";
        }
    }
    // A byte no rule takes here, or a check that reads the cursor's text (the quote that closes a
    // declaration's value).
    const std::string check = lastFailure.check;
    return found + " where it is not allowed" + (check == "false" ? std::string() : " (" + check + ")");
}

namespace {

// The last text's storage, kept for the next reader: a large text read again and again (the
// profile) then neither asks the heap for its room nor touches fresh pages.
thread_local std::string spareText;

}  // namespace

XmlInText::XmlInText(const std::string& fileName) : _fileName(fileName) {
    _text.swap(spareText);
    ObjectSmartPointer<FileWrapper> file(new FileWrapper(fileName, "rb"));
    file->Seek(0, 2);
    const long size = file->Tell();
    file->Seek(0, 0);
    // Room for the END bytes, so that adding them never moves the text.
    _text.reserve((size > 0 ? static_cast<std::size_t>(size) : 0) + END_PADDING);
    _text.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    _text.resize(file->Read(&_text[0], _text.size()));
    Normalise();
}

XmlInText::XmlInText(const char* begin, const char* end) : _fileName("std::string") {
    _text.swap(spareText);
    _text.reserve(static_cast<std::size_t>(end - begin) + END_PADDING);
    _text.assign(begin, end);
    Normalise();
}

XmlInText::~XmlInText() {
    if (_text.capacity() > spareText.capacity() && _text.capacity() <= XmlUtil::MAX_SPARE_TEXT) _text.swap(spareText);
}

void XmlInText::Normalise() {
    // A UTF-8 byte-order mark is no part of the text.
    const std::size_t first = _text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    char* data = &_text[0];
    const std::size_t size = _text.size();
    std::size_t out = 0;
    std::size_t in = first;
    // Runs between carriage returns move down whole; CR LF and a lone CR become LF.
    while (in < size) {
        const void* found = std::memchr(data + in, '\r', size - in);
        const std::size_t stop = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
        if (out != in) std::memmove(data + out, data + in, stop - in);
        out += stop - in;
        in = stop;
        if (in < size) {
            data[out++] = '\n';
            ++in;
            if (in < size && data[in] == '\n') ++in;
        }
    }
    _text.resize(out);
    _text.append(END_PADDING, static_cast<char>(END));
    _size = static_cast<unsigned>(out);
    _pos = 0;
    _isSevenBitEncoding = false;
}

void XmlInText::SkipFailed(unsigned char expected) const {
    lastFailure = LastFailure{"GetCurrent() == c", expected};
    const XmlReadingText reading(*this);
    ReportFailure("Assertion failed", WithWords("GetCurrent() == c"), __FILE__, __LINE__);
    throw XmlReadAbandoned();
}

void XmlInText::Skip(const char* text) {
    for (; *text != 0; ++text) Skip(static_cast<unsigned char>(*text));
}

bool XmlInText::IsFirstEncodingLetter() const {
    const unsigned char c = GetCurrent();
    return ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z');
}

bool XmlInText::IsEncodingLetter() const {
    const unsigned char c = GetCurrent();
    return IsFirstEncodingLetter() || ('0' <= c && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool XmlInText::IsHex() const {
    const unsigned char c = GetCurrent();
    return ('0' <= c && c <= '9') || ('a' <= c && c <= 'f') || ('A' <= c && c <= 'F');
}

bool XmlInText::IsDec() const {
    const unsigned char c = GetCurrent();
    return '0' <= c && c <= '9';
}

int XmlInText::GetHexValue() const {
    const unsigned char c = GetCurrent();
    if ('0' <= c && c <= '9') return c - '0';
    if ('a' <= c && c <= 'f') return c - 'a' + 10;
    if ('A' <= c && c <= 'F') return c - 'A' + 10;
    Assert(false);
    return 0;
}

int XmlInText::GetDecValue() const {
    const unsigned char c = GetCurrent();
    if ('0' <= c && c <= '9') return c - '0';
    Assert(false);
    return 0;
}

std::string XmlInText::GetSubText(Position begin, Position end) const {
    Assert(begin.Get() <= end.Get());
    if (begin.Get() > end.Get()) return std::string();
    return _text.substr(begin.Get(), end.Get() - begin.Get());
}

std::string XmlInText::ReadName() {
    const unsigned begin = SkipName();
    return _text.substr(begin, _pos - begin);
}

int XmlInText::GetLine() const {
    return 1 + static_cast<int>(std::count(_text.begin(), _text.begin() + _pos, '\n'));
}

void XmlInText::SetSevenBitEncoding() {
    Assert(!_isSevenBitEncoding);
    _isSevenBitEncoding = true;
    bool clean = true;
    for (std::size_t i = 0; i < _size; ++i) {
        if (static_cast<unsigned char>(_text[i]) > 127) {
            ReportFailure("Assertion failed", "0 <= c && c <= 127", __FILE__, __LINE__);
            clean = false;
        }
    }
    if (!clean) throw XmlReadAbandoned();
}
