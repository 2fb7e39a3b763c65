#include "core/XmlRead.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "core/Int.h"
#include "core/PlayerNotice.h"
#include "core/String.h"
#include "core/XmlFileOps.h"
#include "core/XmlMessages.h"
#include "core/XmlOutText.h"
#include "core/XmlUtil.h"
#include "platform/FilePort.h"

namespace {

void WriteSpace(const ObjectSmartPointer<XmlSpaceRead>& space, const ObjectWeakPointer<XmlOutText>& out) {
    // A missing optional space writes nothing.
    if (space.Get() != nullptr) space.Get()->Write(out);
}

// Reads a character reference at the cursor ("&#x..;", "&#..;" or one of the five named ones)
// and appends the character it stands for.
void ReadReference(XmlInText& text, std::string& value) {
    text.Skip('&');
    char c = 0;
    if (text.GetCurrent() == '#') {
        text.MoveNext();
        int code = 0;
        if (text.GetCurrent() == 'x') {
            text.MoveNext();
            // At least one digit is required. Each later digit is checked, so the code stays
            // within 0..255: "&#x41;" gives 'A', while "&#x100;" fails on its third digit (0x10 *
            // 16 = 256).
            XmlReadCheck(text.IsHex(), "in->IsHex()");
            code = text.GetHexValue();
            text.MoveNext();
            while (text.IsHex()) {
                code = code * 16 + text.GetHexValue();
                XmlReadCheck(0 <= code && code <= 255, "0 <= value && value <= 255");
                text.MoveNext();
            }
        } else {
            XmlReadCheck(text.IsDec(), "in->IsDec()");
            code = text.GetDecValue();
            text.MoveNext();
            while (text.IsDec()) {
                code = code * 10 + text.GetDecValue();
                XmlReadCheck(0 <= code && code <= 255, "0 <= value && value <= 255");
                text.MoveNext();
            }
        }
        c = static_cast<char>(code & 0xFF);
    } else {
        // Any name other than the five predefined entities fails the check.
        const unsigned begin = text.SkipName();
        const std::string_view name(text.Data() + begin, text.GetPosition().Get() - begin);
        if (name == "lt") {
            c = '<';
        } else if (name == "gt") {
            c = '>';
        } else if (name == "amp") {
            c = '&';
        } else if (name == "quot") {
            c = '"';
        } else if (name == "apos") {
            c = '\'';
        } else {
            XmlReadCheck(false, "false");
        }
    }
    // A reference must end with ";".
    text.Skip(';');
    value += c;
}

// Reads character data and references up to the stop byte, what they stand for into value (empty
// before); true when a reference makes the value differ from the source.
bool ReadCharacters(XmlInText& text, unsigned char stop, std::string& value) {
    const unsigned begin = text.GetPosition().Get();
    // Most values are one run: taken whole.
    text.SkipCharDataRun(stop);
    if (text.GetCurrent() == stop) {
        value.append(text.Data() + begin, text.GetPosition().Get() - begin);
        return false;
    }
    bool hasReference = false;
    while (text.GetCurrent() != stop) {
        const unsigned char c = text.GetCurrent();
        if (c == '&') {
            // Copying is put off until the first reference. At that point the plain text read so
            // far becomes the start of value.
            if (!hasReference) value.assign(text.Data() + begin, text.GetPosition().Get() - begin);
            hasReference = true;
            ReadReference(text, value);
        } else if (c != '<' && text.IsChar()) {
            const unsigned run = text.GetPosition().Get();
            text.SkipCharDataRun(stop);
            // Before any reference, runs are not copied, because the final assign below takes the
            // whole span at once.
            if (hasReference) value.append(text.Data() + run, text.GetPosition().Get() - run);
        } else {
            XmlReadCheck(false, "false");
        }
    }
    if (!hasReference) value.assign(text.Data() + begin, text.GetPosition().Get() - begin);
    // True tells the caller that value differs from the source, so the source text must be kept as
    // well.
    return hasReference;
}

// The text from begin to the cursor into a target still empty (appending costs less than assigning).
void AssignFrom(std::string& target, const XmlInText& text, unsigned begin) {
    target.append(text.Data() + begin, text.GetPosition().Get() - begin);
}


// Counts the element being read as open; refuses one nested too deep before it recurses further.
class DepthScope {
public:
    explicit DepthScope(XmlInText& text) : _depth(text.Depth()) {
        // The check comes before the increment, so at most MAX_DEPTH elements are open at once.
        // The destructor undoes the count even when reading stops by an exception.
        XmlReadCheck(_depth < XmlInText::MAX_DEPTH, "depth < MAX_DEPTH");
        ++_depth;
    }
    ~DepthScope() { --_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& _depth;
};

// Attributes past this count are checked for duplicates through a set of names.
constexpr std::size_t LINEAR_ATTRIBUTE_CHECKS = 8;


}  // namespace

// XmlSpaceRead

XmlSpaceRead::XmlSpaceRead(const ObjectWeakPointer<XmlInText>& in) {
    XmlInText& text = *in;
    XmlReadCheck(text.IsSpace(), "in->IsSpace()");
    // At least one space is required, and the whole run is kept as written.
    _value = text.ReadSpaceRun();
}

void XmlSpaceRead::Write(const ObjectWeakPointer<XmlOutText>& out) { out->PutString(_value); }

// XmlEqRead

XmlEqRead::XmlEqRead(const ObjectWeakPointer<XmlInText>& in) {
    XmlInText& text = *in;
    // The spaces on either side of "=" are optional and kept separately.
    if (text.IsSpace()) _spaceBefore = ObjectSmartPointer<XmlSpaceRead>(new XmlSpaceRead(in));
    XmlReadCheck(text.GetCurrent() == '=', "in->GetCurrent() == '='");
    text.MoveNext();
    if (text.IsSpace()) _spaceAfter = ObjectSmartPointer<XmlSpaceRead>(new XmlSpaceRead(in));
}

void XmlEqRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    WriteSpace(_spaceBefore, out);
    out->PutChar('=');
    WriteSpace(_spaceAfter, out);
}

// XmlDeclarationRead

XmlDeclarationRead::XmlDeclarationRead(const ObjectWeakPointer<XmlInText>& in) {
    XmlInText& text = *in;
    // A declaration exists only when the text starts with "<?". It must then read "<?xml", at
    // least one space, "version", "=", and "1.0" in matching quotes.
    if (text.GetCurrent() == '<' && text.GetNext() == '?') {
        SetDeclarationPresent();
        text.Skip("<?xml");
        _versionSpace = ObjectSmartPointer<XmlSpaceRead>(new XmlSpaceRead(in));
        text.Skip("version");
        _versionEq = ObjectSmartPointer<XmlEqRead>(new XmlEqRead(in));
        XmlReadCheck(text.IsQuote(), "in->IsQuote()");
        _versionQuote = static_cast<char>(text.GetCurrent());
        text.MoveNext();
        text.Skip("1.0");
        XmlReadCheck(text.GetCurrent() == static_cast<unsigned char>(_versionQuote),
                     "in->GetCurrent() == _versionQuote");
        text.MoveNext();
        if (text.GetCurrent() == '?') {
            text.Skip("?>");
        } else {
            // This space belongs to whatever follows it: before "?>" it becomes _endSpace,
            // otherwise it must lead into "encoding".
            ObjectSmartPointer<XmlSpaceRead> space(new XmlSpaceRead(in));
            if (text.GetCurrent() == '?') {
                _endSpace = space;
                text.Skip("?>");
            } else {
                _encodingSpace = space;
                text.Skip("encoding");
                _encodingEq = ObjectSmartPointer<XmlEqRead>(new XmlEqRead(in));
                XmlReadCheck(text.IsQuote(), "in->IsQuote()");
                _encodingQuote = static_cast<char>(text.GetCurrent());
                text.MoveNext();
                const XmlInText::Position begin = text.GetPosition();
                XmlReadCheck(text.IsFirstEncodingLetter(), "in->IsFirstEncodingLetter()");
                while (text.IsEncodingLetter()) text.MoveNext();
                const XmlInText::Position end = text.GetPosition();
                XmlReadCheck(text.GetCurrent() == static_cast<unsigned char>(_encodingQuote),
                             "in->GetCurrent() == _encodingQuote");
                text.MoveNext();
                SetEncodingName(text.GetSubText(begin, end));
                if (text.IsSpace()) _endSpace = ObjectSmartPointer<XmlSpaceRead>(new XmlSpaceRead(in));
                text.Skip("?>");
            }
        }
    }
    // Runs with or without a declaration; "us-ascii" in any letter case switches the input to
    // seven-bit encoding.
    if (ToLower(_encodingName) == "us-ascii") text.SetSevenBitEncoding();
}

void XmlDeclarationRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    if (!_doesDeclarationPresent) return;
    XmlOutText& text = *out;
    text.PutString("<?xml");
    WriteSpace(_versionSpace, out);
    text.PutString("version");
    // Present whenever the declaration is, since reading one always reads its version "=".
    _versionEq->Write(out);
    text.PutChar(_versionQuote);
    text.PutString("1.0");
    text.PutChar(_versionQuote);
    if (_encodingSpace.Get() != nullptr) {
        WriteSpace(_encodingSpace, out);
        text.PutString("encoding");
        _encodingEq->Write(out);
        text.PutChar(_encodingQuote);
        text.PutString(_encodingName);
        text.PutChar(_encodingQuote);
    }
    WriteSpace(_endSpace, out);
    text.PutString("?>");
    // Comes last, so that the captured declaration is everything written up to "?>".
    text.SetDeclaration();
}

// XmlMiscRead

XmlMiscRead::XmlMiscRead(const ObjectWeakPointer<XmlInText>& in) {
    XmlInText& text = *in;
    XmlReadCheck(_components.size() == 0, "_components.size() == 0");
    for (;;) {
        if (text.IsSpace()) {
            _components.push_back(ObjectSmartPointer<XmlMiscReadUnit>(new XmlSpaceRead(in)));
        } else if (text.GetCurrent() == '<' && text.GetNext() == '!') {
            ObjectSmartPointer<XmlComment> comment(new XmlComment(in));
            _components.push_back(comment);
            AddComment(comment);
        } else {
            break;
        }
    }
}

void XmlMiscRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    for (const auto& unit : _components) unit.Get()->Write(out);
}

// XmlComment, read

XmlComment::XmlComment(const ObjectWeakPointer<XmlInText>& in) {
    _isVisited = true;
    XmlInText& text = *in;
    text.Skip("<!--");
    const XmlInText::Position begin = text.GetPosition();
    // The comment ends at the first "--", and every byte before it must be a char. The "--" must
    // then be followed by ">", so "--" inside a comment is rejected.
    while (!(text.GetCurrent() == '-' && text.GetNext() == '-')) {
        XmlReadCheck(text.IsChar(), "false");
        text.MoveNext();
    }
    const XmlInText::Position end = text.GetPosition();
    text.MoveNext();
    text.MoveNext();
    text.Skip('>');
    _comment = text.GetSubText(begin, end);
}

// XmlKeptText

void XmlKeptText::Assign(const char* first, std::size_t firstLength, const char* second, std::size_t secondLength) {
    const std::size_t length = firstLength + secondLength;
    const std::uint32_t size = static_cast<std::uint32_t>(length);
    // One block: a 32-bit length, then the two parts joined, and never smaller than a pointer.
    // Example: 3 + 2 bytes give a 9-byte block.
    const std::size_t blockSize = std::max(sizeof size + length, sizeof(void*));
#ifdef MARIVEL_NO_POOL
    char* block = static_cast<char*>(std::malloc(blockSize));
    if (block == nullptr) throw std::bad_alloc();
#else
    char* block = static_cast<char*>(Pool::Allocate(blockSize));
#endif
    std::memcpy(block, &size, sizeof size);
    if (firstLength > 0) std::memcpy(block + sizeof size, first, firstLength);
    if (secondLength > 0) std::memcpy(block + sizeof size + firstLength, second, secondLength);
    // The old block is freed only after copying, because a caller may pass this object's own data
    // as the first part, as XmlElementRead does with _spaces.
    Free();
    _block = block;
}

void XmlKeptText::Free() {
    if (_block == nullptr) return;
#ifdef MARIVEL_NO_POOL
    std::free(_block);
#else
    // The released size is recomputed the same way Assign sized the block, from the stored length.
    Pool::Release(_block, std::max(sizeof(std::uint32_t) + Size(), sizeof(void*)));
#endif
    _block = nullptr;
}

// XmlAttributeRead

// The reader's name rule is the model's, so the name is not checked again.
XmlAttributeRead::XmlAttributeRead(XmlInText& text, unsigned spaceBegin, unsigned nameBegin)
    : XmlAttribute(text.Data() + nameBegin, text.GetPosition().Get() - nameBegin) {
    const unsigned nameEnd = text.GetPosition().Get();
    text.SkipSpaceRun();
    XmlReadCheck(text.GetCurrent() == '=', "in->GetCurrent() == '='");
    text.MoveNext();
    text.SkipSpaceRun();
    const unsigned eqEnd = text.GetPosition().Get();
    const char* data = text.Data();
    // The layout is kept only when it differs from the plain " name=". Example: ' a = "x"' keeps "
    // " and " = " joined as "  = ", with _eqAt 1 marking where the name goes back in.
    if (nameBegin - spaceBegin != 1 || data[spaceBegin] != ' ' || eqEnd - nameEnd != 1) {
        _layout.Assign(data + spaceBegin, nameBegin - spaceBegin, data + nameEnd, eqEnd - nameEnd);
        _eqAt = nameBegin - spaceBegin;
    }
    XmlReadCheck(text.IsQuote(), "in->IsQuote()");
    _quote = static_cast<char>(text.GetCurrent());
    text.MoveNext();
    const unsigned valueBegin = text.GetPosition().Get();
    if (ReadCharacters(text, static_cast<unsigned char>(_quote), _value)) {
        // The raw source up to the closing quote is kept only when references changed the value.
        _source.Assign(data + valueBegin, text.GetPosition().Get() - valueBegin);
    }
    // Steps past the closing quote.
    text.MoveNext();
}

void XmlAttributeRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    XmlOutText& text = *out;
    if (_layout.IsEmpty()) {
        text.PutChar(' ');
        text.PutString(_name);
        text.PutChar('=');
    } else {
        text.PutString(_layout.Data(), _eqAt);
        text.PutString(_name);
        text.PutString(_layout.Data() + _eqAt, _layout.Size() - _eqAt);
    }
    text.PutChar(_quote);
    if (_source.IsEmpty()) {
        text.PutContent(_value);
    } else {
        text.PutContent(_source.Data(), _source.Size());
    }
    text.PutChar(_quote);
    _isVisited = true;
}

void XmlAttributeRead::FetchTexts() const {
    __builtin_prefetch(_name.data());
    __builtin_prefetch(_layout.Data());
    // Prefetch hints for the three strings Write reads next.
    __builtin_prefetch(_source.IsEmpty() ? _value.data() : _source.Data());
}

// XmlTextRead

XmlTextRead::XmlTextRead(XmlInText& text) {
    const unsigned begin = text.GetPosition().Get();
    if (ReadCharacters(text, '<', _value)) _source.Assign(text.Data() + begin, text.GetPosition().Get() - begin);
    // At least one character must have been read, either into the value or as kept source.
    XmlReadCheck(_value.size() > 0 || !_source.IsEmpty(), "_components.size() > 0");
    NoteValue();
}

void XmlTextRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    if (_source.IsEmpty()) {
        out->PutContent(_value);
    } else {
        out->PutContent(_source.Data(), _source.Size());
    }
    _isVisited = true;
}

// XmlElementRead

XmlElementRead::XmlElementRead(const ObjectWeakPointer<XmlInText>& in) {
    XmlInText& text = *in;
    // Lives for the whole constructor, so child elements read below count against the depth limit.
    const DepthScope depth(text);
    text.Skip('<');
    // The reader's name rule is the model's, so the name is not checked again.
    AssignFrom(_name, text, text.SkipName());
    if (text.GetCurrent() != '>') {
        std::size_t count = 0;
        std::unique_ptr<std::unordered_set<std::string>> names;
        do {
            if (text.GetCurrent() == '/') break;
            // Each attribute must be preceded by a space.
            XmlReadCheck(text.IsSpace(), "in->IsSpace()");
            const unsigned spaceBegin = text.SkipSpaceRun();
            if (text.GetCurrent() == '>' || text.GetCurrent() == '/') {
                _spaces.Assign(text.Data() + spaceBegin, text.GetPosition().Get() - spaceBegin);
                // The spaces before ">" or "/>" are kept, with _endTagSpaceAt as their length;
                // spaces in the end tag are added after that offset below.
                _endTagSpaceAt = text.GetPosition().Get() - spaceBegin;
                break;
            }
            XmlAttributeRead* read = new XmlAttributeRead(text, spaceBegin);
            ObjectSmartPointer<XmlAttribute> attribute(read);
            const std::string& name = read->NameRef();
            bool isNew = true;
            if (++count <= LINEAR_ATTRIBUTE_CHECKS) {
                // The first attributes are checked against the linked list directly, which stops
                // at its barrier node.
                for (XmlAttribute* a = FirstAttributeRaw(); isNew && !a->IsBarrier(); a = a->NextRaw()) {
                    isNew = a->NameRef() != name;
                }
            } else {
                if (names == nullptr) {
                    names = std::make_unique<std::unordered_set<std::string>>();
                    for (XmlAttribute* a = FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
                        names->insert(a->NameRef());
                    }
                }
                // The set is built once, with every name linked so far, when the first attribute
                // past the linear limit arrives.
                isNew = names->insert(name).second;
            }
            if (isNew) {
                AttributeEnd()->LinkBefore(std::move(attribute));
            } else {
                AddAttribute(attribute);  // reports the duplicate
            }
        } while (text.GetCurrent() != '>');
    }
    if (text.GetCurrent() == '/') {
        _isEmptyTag = true;
        text.Skip('/');
        text.Skip('>');
        return;
    }
    _isEmptyTag = false;
    text.Skip('>');
    XmlNode* end = nullptr;
    // ChildEnd is looked up once, on the first child, and reused for every later one.
    auto append = [this, &end](ObjectSmartPointer<XmlNode>&& node) {
        if (end == nullptr) end = ChildEnd();
        end->LinkBefore(std::move(node));
    };
    for (;;) {
        const unsigned char c = text.GetCurrent();
        if (c == '<') {
            const unsigned char next = text.GetNext();
            // "</" ends the children; "<!" starts a comment, any other "<" a nested element
            // (recursion), and a char starts text; any other byte fails.
            if (next == '/') break;
            if (next == '!') {
                append(ObjectSmartPointer<XmlNode>(new XmlComment(in)));
            } else {
                append(ObjectSmartPointer<XmlNode>(new XmlElementRead(in)));
            }
        } else if (text.IsChar()) {
            append(ObjectSmartPointer<XmlNode>(new XmlTextRead(text)));
        } else {
            XmlReadCheck(false, "false");
        }
    }
    text.Skip('<');
    text.Skip('/');
    const unsigned endBegin = text.SkipName();
    const std::string_view endName(text.Data() + endBegin, text.GetPosition().Get() - endBegin);
    // A mismatched end tag is reported, but reading continues.
    if (endName != _name) {
        ReportError(XmlMessages::END_TAG_NAME + std::string(endName) + "\n" + XmlMessages::START_TAG_NAME + _name);
    }
    if (text.IsSpace()) {
        const unsigned spaceBegin = text.SkipSpaceRun();
        // _spaces passes its own data as the first part; Assign copies before it frees.
        _spaces.Assign(_spaces.Data(), _endTagSpaceAt, text.Data() + spaceBegin, text.GetPosition().Get() - spaceBegin);
    }
    text.Skip('>');
}

void XmlElementRead::Write(const ObjectWeakPointer<XmlOutText>& out) {
    XmlOutText& text = *out;
    text.PutChar('<');
    text.PutString(_name);
    WriteAttributes(out);
    // The first _endTagSpaceAt kept bytes belong to the start tag, and the rest to the end tag.
    if (!_spaces.IsEmpty()) text.PutString(_spaces.Data(), _endTagSpaceAt);
    // The "/>" form is used only when read that way and no child has been added since.
    if (_isEmptyTag && !HasChildNodes()) {
        text.PutString("/>");
    } else {
        text.PutChar('>');
        // Children are written one level deeper, so the line breaks PutChar adds between tags are
        // indented.
        text.IncreaseTab();
        WriteChildren(out);
        text.DecreaseTab();
        text.PutString("</");
        text.PutString(_name);
        if (!_spaces.IsEmpty()) text.PutString(_spaces.Data() + _endTagSpaceAt, _spaces.Size() - _endTagSpaceAt);
        text.PutChar('>');
    }
    _isVisited = true;
}

// XmlDocumentRead

void XmlDocumentRead::ReadDocument(const ObjectWeakPointer<XmlInText>& in) {
    // Keeps this text as the current reading for as long as the document is read, so failed checks
    // can name the file and line.
    const XmlReadingText reading(*in.Get());
    _declarationNode = ObjectSmartPointer<XmlDeclaration>(new XmlDeclarationRead(in));
    _miscBefore = ObjectSmartPointer<XmlMisc>(new XmlMiscRead(in));
    _root = ObjectSmartPointer<XmlElement>(new XmlElementRead(in));
    _miscAfter = ObjectSmartPointer<XmlMisc>(new XmlMiscRead(in));
    // Nothing may follow the last comment or space but the END byte.
    XmlReadCheck(in->GetCurrent() == XmlInText::END, "in->GetCurrent() == in->END");
}

void XmlDocumentRead::ReadFromFile(const std::string& fileName) {
    ObjectSmartPointer<XmlInText> in;
    {
        AssertThrowGuard guard;
        std::optional<QuietChecks> quiet;
        if (_isQuiet) quiet.emplace();
        // Loading and reading each run under their own guard. A load failure records only whether
        // the file exists; a reading failure also records the cursor's line and a plain-English
        // text.
        try {
            in = ObjectSmartPointer<XmlInText>(new XmlInText(fileName));
        } catch (const AssertionFailedException& e) {
            _failure = FilePort::Exists(fileName) ? "the file cannot be read" : "the file does not exist";
            if (!_isQuiet) ReportError(XmlMessages::DISK_READ_ERROR + fileName + "\n\n" + e.GetText());
        }
    }
    if (in.Get() == nullptr) return;
    {
        AssertThrowGuard guard;
        std::optional<QuietChecks> quiet;
        if (_isQuiet) quiet.emplace();
        // Clears any earlier failure, so XmlReadFailureText describes only this reading.
        ForgetXmlReadFailure();
        try {
            ReadDocument(in);
        } catch (const AssertionFailedException& e) {
            _failedLine = in->GetLine();
            _failure = XmlReadFailureText(*in.Get(), e.GetText());
            if (!_isQuiet) {
                ReportError(XmlMessages::LINE_ERROR + Int::ToString(in->GetLine()) + XmlMessages::OF_FILE +
                            in->GetFileName() + "\n" + e.GetText() + "\n(" + _failure + ")");
            }
        }
    }
}

void XmlDocumentRead::Discard() {
    // Marks the partial tree visited before it is dropped; then every part is replaced by an empty
    // one.
    if (_root.Get() != nullptr) _root.Get()->MarkVisitedTree();
    _root = nullptr;
    _declarationNode = ObjectSmartPointer<XmlDeclaration>(new XmlDeclaration);
    _miscBefore = ObjectSmartPointer<XmlMisc>(new XmlMisc);
    _miscAfter = ObjectSmartPointer<XmlMisc>(new XmlMisc);
}

XmlDocumentRead::XmlDocumentRead(const std::string& fileName, Telling telling, Fallback fallback)
    : _isQuiet(telling == Telling::QUIET) {
    const bool isAlone = fallback == Fallback::NONE;
    // A save cut short leaves its text aside; the newest whole one is read (in place when nothing
    // may be moved).
    if (!isAlone) RestoreInterruptedSave(fileName);
    const std::string readName = XmlFileOps::IsReadOnly() && !isAlone ? InterruptedSaveText(fileName) : fileName;
    std::string first;
    {
        AssertThrowGuard guard;
        try {
            // A failure throws its report, unless the reading is quiet.
            ReadFromFile(readName);
            // ReadFromFile records failures in _failure. A report that is not quiet may also throw
            // past it; that report is caught below as the first failure.
            if (_failure.empty()) return;
        } catch (const AssertionFailedException& e) {
            first = e.GetText();
        }
    }
    Discard();
    // Saved because reading the backup overwrites both fields.
    const int failedLine = _failedLine;
    const std::string failure = _failure;
    const std::string backup = fileName + ".bak";
    if (isAlone || !FilePort::Exists(backup)) {
        // Nothing to fall back to: the file's own failure is the whole report.
        _failedLine = failedLine;
        _failure = failure;
        if (telling == Telling::PLAYER) TellPlayer(fileName);
        if (!_isQuiet) {
            ReportError(XmlMessages::DOCUMENT_ERROR + first + "\n]\n(" + fileName +
                        (isAlone ? " could not be read)" : " could not be read and has no backup)"));
        }
        return;
    }
    std::string second;
    {
        AssertThrowGuard guard;
        try {
            _failure.clear();
            ReadFromFile(backup);
            const bool isRead = _failure.empty();
            // The main file's failure is restored even when the backup reads, so the fault text
            // still describes the file that failed.
            _failure = failure;
            if (isRead) {
                if (!XmlFileOps::IsReadOnly()) {
                    // The backup replaces the file only when files may be moved.
                    _keptAside = XmlFileOps::KeepAside(fileName);  // the broken file may hold what the backup lacks
                    XmlFileOps::MoveNoReplace(backup, fileName);
                }
                return;
            }
        } catch (const AssertionFailedException& e) {
            second = e.GetText();
        }
    }
    Discard();
    _failedLine = failedLine;
    _failure = failure;
    if (telling == Telling::PLAYER) TellPlayer(fileName);
    if (!_isQuiet) {
        ReportError(XmlMessages::DOCUMENT_ERROR + first + "\n]\n[\n" + second + "\n]\n(neither " + fileName +
                    " nor its backup " + backup + " could be read)");
    }
}

std::string XmlDocumentRead::FaultPlace(const std::string& fileName) const {
    // A _failedLine of 0 means the failure happened while loading, not at a line.
    return fileName + (_failedLine > 0 ? ", line " + Int::ToString(_failedLine) : std::string());
}

std::string XmlDocumentRead::FaultWords() const {
    const bool isMissing = _failure == "the file does not exist" || _failure == "the file cannot be read";
    return isMissing ? _failure : "the file cannot be read as XML: " + _failure;
}

std::string XmlDocumentRead::GetFaultText(const std::string& fileName) const {
    return FaultPlace(fileName) + ": " + FaultWords();
}

std::string XmlDocumentRead::GetFaultWords() const {
    return (_failedLine > 0 ? "line " + Int::ToString(_failedLine) + ": " : std::string()) + FaultWords();
}

void XmlDocumentRead::TellPlayer(const std::string& fileName) const {
    PlayerNotice::TellFileFault(FaultPlace(fileName), FaultWords());
}

XmlDocumentRead::XmlDocumentRead(const char* begin, const char* end) {
    ObjectSmartPointer<XmlInText> in(new XmlInText(begin, end));
    try {
        // With no assert-throw scope open, a failed check throws XmlReadAbandoned instead.
        ReadDocument(in);
    } catch (const XmlReadAbandoned&) {
        // The document keeps what was read before the rejected byte.
    }
}

ObjectSmartPointer<XmlElement> ParseQuietly(const std::string& text) {
    AssertThrowGuard guard;
    QuietChecks quiet;
    try {
        // The guard makes failed checks throw AssertionFailedException. Both that and
        // XmlReadAbandoned lead to an empty pointer, and only a document read to the end gives its
        // root.
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        return document->TakeRoot();
    } catch (const AssertionFailedException&) {
    } catch (const XmlReadAbandoned&) {
    }
    return ObjectSmartPointer<XmlElement>();
}
