#pragma once
// A file's XML text read block by block as a run of tags, for a reader that holds one element at a
// time: between the tags taken one by one only whitespace may stand, and an element can be taken
// whole instead. Anything else (text, a comment, a declaration, a tag that does not end) stops the
// stream: the whole-document reader then judges the file. Nothing is checked beyond the tags'
// bounds and names; each piece goes through the XML reader.

#include <cstdio>
#include <string>

class XmlTagStream {
public:
    struct Tag {
        // From "<" to ">", as written.
        std::string text;
        std::string name;
        bool isEnd = false;
        // Written "<name .../>".
        bool isEmpty = false;
    };

    // Opened through the path normaliser; a UTF-8 byte-order mark at its start is passed over.
    explicit XmlTagStream(const std::string& fileName);
    ~XmlTagStream();
    XmlTagStream(const XmlTagStream&) = delete;
    XmlTagStream& operator=(const XmlTagStream&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    // The next start or end tag after whitespace. False at the end of the file, at anything but
    // whitespace before it, and at a tag that is no plain start or end tag or does not end.
    bool Next(Tag& tag);
    // The element whose start tag Next gave, whole: the tag's text and everything to its end tag.
    // False when the file ends first.
    bool Rest(const Tag& start, std::string& element);
    // Whether only whitespace is left.
    bool AtEnd();

private:
    // The byte at the cursor, reading on as needed; -1 at the end of the file.
    int Peek();
    // Appends the tag at the cursor ("<" up to its ">", quoted values passed over) to text; false
    // when the file ends first or a "<" stands inside it.
    bool TakeTag(std::string& text);

    std::FILE* _file = nullptr;
    std::string _buffer;
    std::size_t _pos = 0;
};
