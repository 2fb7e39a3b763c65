#pragma once
// Reads a profile ("Storage.xml") value by value: what it cannot take (an element it does not
// know, a second player or value of one name, a value of no known type or form) is set aside, a
// number past its type's range is clamped, and each is told once in the log with the file, the
// element and the attribute. What was set aside, and the original of every value that was changed,
// is kept in a file beside the profile, so that no later save drops it. A file the XML reader
// refuses is salvaged element by element.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/PermanentVariableSet.h"
#include "core/SetAsideFile.h"

class PermanentStorageReader {
public:
    // The profile as read.
    struct Profile {
        PermanentVariableSet globals;
        std::map<std::string, PermanentVariableSet> players;
        // The players whose mark fits their name (PlayerNameMark): the game wrote these names.
        std::set<std::string> markedNames;
        std::string activePlayerName;
        bool hasActivePlayer = false;
        // The player read last, in the file's order.
        std::string lastPlayerName;
        bool hasGlobals = false;
        // Nothing of a profile was found: no Globals, no player, no active player.
        bool IsEmpty() const { return !hasGlobals && players.empty() && !hasActivePlayer; }
    };

    // Looks at the items (child elements) of an XML value one by one as they are read, and refuses
    // those its user will never take (a tank's items past its limits): they are set aside while the
    // file is read, never all held at once.
    class ItemFilter {
    public:
        virtual ~ItemFilter() = default;
        // Empty when the item is taken; else the limit it is past ("the tank's limit of 60 fish").
        virtual std::string Take(const XmlElement& item) = 0;
        // The limit every further item of that element name is past, whatever it holds; else empty.
        virtual std::string Full(const std::string& itemName) = 0;
    };
    // The filter of an XML value, given its element (the start: name and attributes), or null.
    using ItemFilterMaker = std::function<std::unique_ptr<ItemFilter>(const XmlElement& value)>;
    // One maker for every reader; a later call replaces it (null: no filter).
    static void SetItemFilter(ItemFilterMaker maker);

    // A player's or value's name as the reader's reports and the parts it sets aside quote it
    // ("Player \"Ann\" / Variable \"Money\""): between quotes, a long one cut.
    static std::string QuotedName(const std::string& name);

    explicit PermanentStorageReader(const std::string& fileName);

    // Reads the file as it goes, block by block, holding one value at a time (and of an XML value
    // only the items it keeps). False, with nothing reported, when the file is missing or holds what
    // only the whole-document reader can judge (a declaration, a comment, text between elements,
    // anything not well-formed): what this reader read and set aside is then dropped, and a new
    // reader's Read reads the file. from: where the profile's text is when not under its own name
    // (its backup), which the reports and the parts set aside still name.
    bool ReadFile(Profile& profile, const std::string& from = std::string());
    // Reads a document's root (of the file or of a salvage) into the profile. ReadFile and Read
    // note a root of another name and a profile without Globals; ReportWhole reports them. A file
    // that holds nothing of a profile they leave to the caller, which may read its backup instead.
    void Read(const ObjectWeakPointer<XmlElement>& root, Profile& profile);
    // Reports what ReadFile or Read noted of the whole; the caller reports the reading it takes.
    void ReportWhole();
    // Reports that the file read holds nothing of a profile (Profile::IsEmpty).
    void ReportNoProfile() const;
    // Builds a root of every element of the text that the XML reader accepts; the rest is set aside.
    // Null when the text holds no element at all.
    ObjectSmartPointer<XmlElement> Salvage(const std::string& text);

    // Whether anything was set aside or changed and still waits to be kept.
    bool HasPending() const { return !_parts.IsEmpty(); }
    // How many parts were set aside or changed since the reader was made.
    int PartCount() const { return _partCount; }
    // Items of XML values refused by their filter since the reader was made.
    int ItemsRefused() const { return _itemsRefused; }
    // The limits they were past, each once, in the order first met.
    const std::vector<std::string>& RefusedLimits() const { return _limits; }
    // Writes what waits beside the profile (SetAsideFile) and reports each part, once; the file's
    // name. Empty, with the parts still waiting, when it could not be written.
    std::string KeepPending(std::string* failure = nullptr);
    // Reports what waits without keeping it (a read-only look at the profile).
    void ReportPending();
    // The name of a root element that is not "Storage" (read all the same); empty when it is.
    const std::string& WrongRoot() const { return _wrongRoot; }
    // Why the file read is no profile at all (a root of another name holding nothing of one, as
    // GetReadFault words it); empty when it is one.
    std::string NoProfileFault(const Profile& profile) const;
    // What the last KeepPending wrote: the file, and the parts that did not fit into it.
    const SetAsideFile::Result& LastKept() const { return _lastKept; }

private:
    // A part waiting to be kept, as its report tells it: the check of the reader that refused it,
    // when there is one. The items a filter refused are told together, one report a value.
    struct Report {
        std::string element;
        std::string attribute;
        std::string reason;
        std::string check;
        bool isMended = false;
        bool isKept = false;
    };
    struct Refused {
        std::string where;
        std::string limit;
        int kept = 0;
        int dropped = 0;
    };

    void SetAside(const std::string& element, const std::string& attribute, const std::string& reason,
                  const std::string& check, const ObjectWeakPointer<XmlElement>& source, bool isMended = false);
    void SetAsideText(const std::string& element, const std::string& reason, const std::string& text);
    void AddPart(const SetAsideFile::Part& part, const std::string& check);
    // An item a filter refused: set aside (the element is handed over whole), told with its value's.
    void SetAsideItem(const std::string& where, int index, const ObjectSmartPointer<XmlElement>& item,
                      const std::string& limit);
    // An item past a limit that no set-aside file would hold any more: counted by the size of its text
    // alone (it is neither read nor kept).
    bool DropItem(const std::string& where, const std::string& itemText, const std::string& limit);
    Refused& RefusedAt(const std::string& where, const std::string& limit);
    // Notes a root of another name than Storage (FinishRead reports it).
    void CheckRoot(const std::string& name);
    // A child of the root. Globals and Player give the set their values go into (and, when
    // readValues, read them); the first ActivePlayer names the active player; anything else, and
    // a second Globals or player of one name, is set aside. where: the element as reports name it.
    PermanentVariableSet* ReadTop(const ObjectWeakPointer<XmlElement>& child, Profile& profile, bool readValues,
                                  std::string& where);
    // Notes the root's name and a missing Globals, unless the profile holds nothing at all.
    void FinishRead(const Profile& profile);
    void ReadVariables(const std::string& where, const ObjectWeakPointer<XmlElement>& parent,
                       PermanentVariableSet& set);
    // filterItems: the items of an XML value still go through its filter (they have not yet).
    void ReadVariable(const std::string& where, const ObjectWeakPointer<XmlElement>& variable,
                      PermanentVariableSet& set, bool filterItems = true);
    void SalvageChildren(const std::string& text, std::size_t from, std::size_t to, const std::string& where,
                         const ObjectSmartPointer<XmlElement>& parent, int depth);
    // One report of the part; fate tells what became of it ("; it is set aside in ...").
    void Tell(const Report& report, const std::string& fate);
    void TellRefused(const Refused& refused, const std::string& file);

    std::string _fileName;
    SetAsideFile::Collector _parts;
    std::vector<Report> _reports;
    std::vector<Refused> _refused;
    int _partCount = 0;
    int _itemsRefused = 0;
    std::vector<std::string> _limits;
    std::string _wrongRoot;
    // What FinishRead noted, each as its check and its text.
    std::vector<std::pair<std::string, std::string>> _wholeFaults;
    SetAsideFile::Result _lastKept;
};

// Numbers of a profile in a form other than the program's own.
namespace StoredNumber {
enum class Reading { EXACT, CHANGED, REFUSED };
// The int of the text: its own form, or another decimal form (exponent, fraction, past the range)
// read as the nearest int in range; REFUSED for a text that is no number.
Reading ReadInt(const std::string& text, int& value);
// The float of the text: its own forms (exact or short decimal), or another decimal form clamped to
// the float range (a stored infinity stays one); a not-a-number is read as 0.
Reading ReadFloat(const std::string& text, float& value);
}  // namespace StoredNumber
