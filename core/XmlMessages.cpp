/*
 * Translates a message built from the XmlMessages phrase constants into English. It replaces every
 * occurrence of each known phrase with its English text, one phrase at a time in table order.
 */
#include "core/XmlMessages.h"

#include <utility>

namespace XmlMessages {

std::string InEnglish(const std::string& text) {
    // Longer phrases first: " в " is also part of " в режиме ".
    static const std::pair<const char*, const char*> phrases[] = {
        {NOT_VISITED, "the places that nothing read are marked << and >> in the file not-visited-marked.xml"},
        {DOCUMENT_ERROR, "Cannot read the XML document\n[\n"},
        {DISK_READ_ERROR, "Cannot read from the disk the file\n"},
        {LINE_ERROR, "Error in line "},
        {OF_FILE, " of the file\n"},
        {END_TAG_NAME, "The end tag name "},
        {START_TAG_NAME, "does not match the start tag name "},
        {CANNOT_SYNC, "Cannot flush to the disk the file "},
        {FILE_KEPT, ", the previous text is kept in "},
        {CANNOT_OPEN, "Cannot open the file "},
        {CANNOT_RENAME, "Cannot rename "},
        {CANNOT_WRITE, "Cannot write "},
        {WANTED_READ, "Wanted to read "},
        {WANTED_WRITE, "Wanted to write "},
        {IN_MODE, " in the mode "},
        {MANAGED, ", managed "},
        {RENAME_TO, " to "},
    };
    std::string out = text;
    for (const auto& phrase : phrases) {
        const std::string from = phrase.first;
        const std::string to = phrase.second;
        // The next search starts after the inserted English text, so a translation that contains
        // its own source phrase is not matched again.
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
            out.replace(at, from.size(), to);
        }
    }
    return out;
}

}  // namespace XmlMessages
