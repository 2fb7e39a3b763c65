/*
 * Checks the item records of a stored tank before any is built, against a registry of item classes
 * that callers of Register fill by element name. Check walks a record with its own stack, holding
 * it to the size, depth and text limits of TankLimits and to finite, bounded numbers, then hands
 * it to its class's checker; ReadinessOf adds the class's goods and the first picture fault. The
 * Record helpers read attributes and children through the raw node lists for those checkers.
 * StoredTankFilter, installed by LimitStoredTanks, counts a tank's records as the profile is read
 * and names those past the fish or floor-item limit. A record whose class is not yet registered
 * fails Check, so registration must come first.
 */
#include "aquarium/TankRecords.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "content/ResourceManager.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/PermanentStorageReader.h"
#include "core/XmlAttribute.h"
#include "core/XmlElement.h"

namespace {

// One registered class. Its check, fish counter and goods reader may each be empty, and each use
// below then falls back to a default: no extra check, one fish, no goods.
struct ItemClass {
    bool isFloorItem = false;
    TankItemRecords::Checker checker;
    TankItemRecords::FishCounter fishCounter;
    TankItemRecords::GoodsReader goodsReader;
};

std::map<std::string, ItemClass>& Classes() {
    // A function-local static is built on its first call, so Register works even when called while
    // other files' statics are being initialized.
    static std::map<std::string, ItemClass> classes;
    return classes;
}

constexpr std::size_t SHOWN_NAME_LENGTH = 40;

std::string Shown(const std::string& text) {
    // A 50-byte name, for example, shows as its first 40 bytes followed by "...".
    return text.size() <= SHOWN_NAME_LENGTH ? text : text.substr(0, SHOWN_NAME_LENGTH) + "...";
}

// Whether the text is written as a number in any common way: the exact form ("/0x" and its bits),
// or what the C library reads whole as one (a sign, digits, a point, an exponent, nan, inf).
bool IsWrittenAsNumber(const std::string& text) {
    // A "/0x" anywhere counts as numeric, so such a text is always handed to the number readers.
    if (text.find("/0x") != std::string::npos) return true;
    if (text.empty()) return false;
    const char* begin = text.c_str();
    // Looking past a sign is in bounds because c_str ends with a terminator: "-" alone then sees
    // '\0' and is no number.
    const char first = begin[0] == '-' || begin[0] == '+' ? begin[1] : begin[0];
    const bool looksNumeric = (first >= '0' && first <= '9') || first == '.' || first == 'n' || first == 'N' ||
                              first == 'i' || first == 'I';
    // The first-character test turns ordinary words such as "Neon" away before strtod; a word such
    // as "name" passes it but fails the whole-text test below.
    if (!looksNumeric) return false;
    char* end = nullptr;
    std::strtod(begin, &end);
    // strtod must consume every byte: "12abc" stops at 'a' and is no number, and " 5" was already
    // refused at its leading space.
    return end == begin + text.size();
}

// The attribute's own problem, or empty.
std::string CheckValue(const XmlElement& element, const XmlAttribute& attribute) {
    const std::string& value = attribute.ValueRef();
    const std::string where = "'" + Shown(attribute.NameRef()) + "' of <" + Shown(element.NameRef()) + ">";
    // Length is checked first, so an over-long value is reported by its size whatever it holds.
    if (value.size() > TankLimits::MAX_TEXT) {
        return where + " is " + std::to_string(value.size()) + " bytes long (at most " +
               std::to_string(TankLimits::MAX_TEXT) + ")";
    }
    double number = 0.0;
    // A text the readers refuse is a problem only if it looks written as a number; plain words
    // such as names pass. A number is then held finite and within MAX_NUMBER either side, e.g.
    // "-250000" reads but is out of range.
    if (!ReadRecordNumber(value, number)) {
        return IsWrittenAsNumber(value) ? where + " is " + Shown(value) + ", no number the game reads" : std::string();
    }
    if (!std::isfinite(number)) return where + " is " + Shown(value) + ", no finite number";
    if (std::fabs(number) > TankLimits::MAX_NUMBER) return where + " is " + Shown(value) + ", out of range";
    return std::string();
}

}  // namespace

bool ReadRecordNumber(const std::string& text, double& value) {
    if (!IsWrittenAsNumber(text)) return false;
    // As the build reads it, a float's attribute or an integer's: a text either takes without a
    // failed check is a number, any other is none.
    float asFloat = 0.0f;
    // The float reader is tried first, so a text both readers take keeps the float's value; the
    // integer reader sees only what the float reader refused.
    if (Float::Read(text, asFloat)) {
        value = asFloat;
        return true;
    }
    int asInt = 0;
    if (Int::Read(text, asInt)) {
        value = asInt;
        return true;
    }
    return false;
}

bool RecordText(const XmlElement& element, const std::string& name, std::string& text) {
    // The walk stops at the barrier node; when a name repeats, the first attribute of that name
    // wins.
    for (XmlAttribute* a = element.FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
        if (a->NameRef() == name) {
            text = a->ValueRef();
            return true;
        }
    }
    return false;
}

bool RecordNumber(const XmlElement& element, const std::string& name, double& value) {
    std::string text;
    return RecordText(element, name, text) && ReadRecordNumber(text, value);
}

XmlElement* RecordChild(const XmlElement& element, const std::string& name) {
    for (XmlNode* n = element.FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
        // Text and other non-element nodes fail the cast and are passed over.
        XmlElement* child = dynamic_cast<XmlElement*>(n);
        if (child != nullptr && child->NameRef() == name) return child;
    }
    return nullptr;
}

int PlantLayerCells(const XmlElement& layer) {
    double columns = 0.0;
    double rows = 0.0;
    if (layer.NameRef() != "mesh" || !RecordNumber(layer, "meshWidth", columns) || !RecordNumber(layer, "meshHeight", rows)) {
        return 1;
    }
    const double cells = columns * rows;
    // The negated test also turns a NaN into 1, as it does anything below one cell: 3 by 4 gives
    // 12, 2.5 by 2 gives 5, 0.5 by 1 gives 1.
    if (!(cells >= 1.0)) return 1;
    // The cap at a million keeps the cast to int from overflowing.
    return cells > 1e6 ? 1000000 : static_cast<int>(cells);
}

std::string CheckRecordFloats(const XmlElement& element, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::string text;
        float value = 0.0f;
        // Absent attributes pass; only a present one the float reader refuses is reported, the
        // first in list order.
        if (RecordText(element, name, text) && !Float::Read(text, value)) {
            return "'" + std::string(name) + "' of <" + Shown(element.NameRef()) + "> is " + Shown(text) +
                   ", no float the game reads";
        }
    }
    return std::string();
}

std::string CheckRecordRange(const XmlElement& element, const std::string& name, double low, double high,
                             bool asFloat) {
    double value = 0.0;
    const std::string where = "'" + name + "' of <" + Shown(element.NameRef()) + ">";
    // Problems are reported in this order: missing or no number, then the float form, then the
    // range; the negated range test also fails a NaN.
    if (!RecordNumber(element, name, value)) return where + " is missing or no number";
    if (asFloat) {
        const std::string problem = CheckRecordFloats(element, {name.c_str()});
        if (!problem.empty()) return problem;
    }
    if (!(low <= value && value <= high)) return where + " is out of range";
    return std::string();
}

std::string CheckRecordTimer(const XmlElement& timer) {
    // flareLife's lower bound of 1e-6 refuses 0, while the pauses may be 0; all share MAX_NUMBER
    // as the top, and the first failure in this order is the one reported.
    for (const auto& range : {std::make_pair("flareLife", 1e-6), std::make_pair("minFlarePause", 0.0),
                              std::make_pair("maxFlarePause", 0.0), std::make_pair("beforeFirstFlare", 0.0)}) {
        const std::string problem = CheckRecordRange(timer, range.first, range.second, TankLimits::MAX_NUMBER, true);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

void TankItemRecords::Register(const std::string& elementName, bool isFloorItem, Checker checker,
                               FishCounter fishCounter, GoodsReader goodsReader) {
    if (IsRegistered(elementName)) return;
    ItemClass& itemClass = Classes()[elementName];
    itemClass.isFloorItem = isFloorItem;
    itemClass.checker = std::move(checker);
    itemClass.fishCounter = std::move(fishCounter);
    itemClass.goodsReader = std::move(goodsReader);
}

TankItemRecords::Goods TankItemRecords::GoodsOf(const XmlElement& record) {
    const auto found = Classes().find(record.NameRef());
    // An unregistered element, or a class without a reader, gives empty goods.
    if (found == Classes().end() || !found->second.goodsReader) return Goods();
    return found->second.goodsReader(record);
}

DrawingFault TankItemRecords::FilesFault(const Goods& goods, bool readPixels) {
    for (const Picture& picture : goods.pictures) {
        // Pictures are checked in order, and the first fault found is returned.
        const DrawingFault fault = ResourceManager::PictureFault(picture.id, readPixels, picture.minHeight);
        if (!fault.IsNone()) return fault;
    }
    return DrawingFault();
}

bool TankItemRecords::AskPixels(const Goods& goods) {
    bool asked = false;
    // The call stands before || so every picture is asked even after one returned true; written
    // the other way round, the later calls would be skipped.
    for (const Picture& picture : goods.pictures) asked = ResourceManager::AskPicturePixels(picture.id) || asked;
    return asked;
}

TankItemRecords::Readiness TankItemRecords::ReadinessOf(const ObjectWeakPointer<XmlElement>& record, bool isStored,
                                                        bool readPixels) {
    Readiness readiness;
    // Goods and fault are read only when Check passes, so a null or unregistered record never
    // reaches the dereference below; on a problem both stay empty.
    readiness.problem = Check(record, isStored);
    if (!readiness.problem.empty()) return readiness;
    readiness.goods = GoodsOf(*record.Get());
    readiness.fault = FilesFault(readiness.goods, readPixels);
    return readiness;
}

int TankItemRecords::FishOf(const XmlElement& record) {
    const auto found = Classes().find(record.NameRef());
    // An unregistered record counts as one fish, a floor item as none before any counter is asked,
    // and a fish class without a counter as one.
    if (found == Classes().end()) return 1;
    if (found->second.isFloorItem) return 0;
    return found->second.fishCounter ? found->second.fishCounter(record) : 1;
}

namespace {

// The tank's own count, record by record: a fish record that would pass MAX_FISH fish is past the
// limit, and so is every floor item after MAX_FLOOR_ITEMS; a broken record counts for nothing.
class StoredTankFilter : public PermanentStorageReader::ItemFilter {
public:
    std::string Take(const XmlElement& item) override {
        // Full is asked first, so a kind already at its limit turns every further record away
        // before Check runs.
        const std::string full = Full(item.NameRef());
        if (!full.empty()) return full;
        // A broken record is neither counted nor named here, so it uses up none of the limit for
        // the records after it. Check runs as for a stored record.
        if (!TankItemRecords::Check(ObjectWeakPointer<XmlElement>(const_cast<XmlElement*>(&item))).empty()) {
            return std::string();
        }
        if (TankItemRecords::IsFloorItem(item.NameRef())) {
            // No limit test is needed here because Full refused the record when the count had
            // reached MAX_FLOOR_ITEMS: the 30th floor item is counted, the 31st is turned away.
            ++_floorItems;
            return std::string();
        }
        const int fish = TankItemRecords::FishOf(item);
        // With 58 fish counted, a school record of 3 would make 61 and is past the limit without
        // being added, so a single fish after it still makes 59.
        if (_fish + fish > TankLimits::MAX_FISH) return FishLimit();
        _fish += fish;
        return std::string();
    }
    // Once a kind is full, every further record of it is past the limit, broken or not.
    std::string Full(const std::string& itemName) override {
        if (TankItemRecords::IsFloorItem(itemName)) {
            return _floorItems < TankLimits::MAX_FLOOR_ITEMS
                       ? std::string()
                       : "the tank's limit of " + std::to_string(TankLimits::MAX_FLOOR_ITEMS) + " floor items";
        }
        return _fish < TankLimits::MAX_FISH ? std::string() : FishLimit();
    }

private:
    static std::string FishLimit() { return "the tank's limit of " + std::to_string(TankLimits::MAX_FISH) + " fish"; }

    int _fish = 0;
    int _floorItems = 0;
};

}  // namespace

void TankItemRecords::LimitStoredTanks() {
    // Each ZOrderControlState value gets a fresh filter, so the counts start at zero for every
    // tank; any other value gets no filter.
    PermanentStorageReader::SetItemFilter([](const XmlElement& value) -> std::unique_ptr<PermanentStorageReader::ItemFilter> {
        if (value.NameRef() != "ZOrderControlState") return nullptr;
        return std::make_unique<StoredTankFilter>();
    });
}

bool TankItemRecords::IsRegistered(const std::string& elementName) { return Classes().count(elementName) != 0; }

bool TankItemRecords::IsFloorItem(const std::string& elementName) {
    const auto found = Classes().find(elementName);
    // Unregistered names are never floor items.
    return found != Classes().end() && found->second.isFloorItem;
}

std::string TankItemRecords::ShownName(const XmlElement& element) { return Shown(element.NameRef()); }

std::string TankItemRecords::Check(const ObjectWeakPointer<XmlElement>& record, bool isStored) {
    if (record == NULL) return "no element";
    const auto found = Classes().find(record->NameRef());
    if (found == Classes().end()) return "<" + ShownName(*record) + "> is no tank item";

    // The walk keeps its own stack: a record nested without end is refused at its depth limit.
    std::vector<std::pair<XmlElement*, int>> pending = {{record.Get(), 0}};
    int elements = 0;
    while (!pending.empty()) {
        XmlElement* element = pending.back().first;
        const int depth = pending.back().second;
        pending.pop_back();
        // Elements are counted as they are popped, the record included, so the 33rd one popped is
        // refused.
        if (++elements > TankLimits::MAX_RECORD_ELEMENTS) {
            return "more than " + std::to_string(TankLimits::MAX_RECORD_ELEMENTS) + " elements";
        }
        // Depth 3 passes and 4 is refused: record, child, grandchild and great-grandchild is the
        // deepest nesting allowed.
        if (depth > TankLimits::MAX_RECORD_DEPTH) {
            return "<" + ShownName(*element) + "> nested deeper than " + std::to_string(TankLimits::MAX_RECORD_DEPTH);
        }
        if (element->NameRef().size() > TankLimits::MAX_TEXT) return "an element name is too long";
        for (XmlAttribute* a = element->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
            const std::string problem = CheckValue(*element, *a);
            if (!problem.empty()) return problem;
        }
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            if (XmlElement* child = dynamic_cast<XmlElement*>(n)) {
                pending.emplace_back(child, depth + 1);
            } else if (dynamic_cast<XmlText*>(n) != nullptr && n->IsSignificant()) {
                return "<" + ShownName(*element) + "> holds text, which no tank item has";
            }
        }
    }
    // The class's own check runs only after the whole walk has passed; a class without one passes
    // here.
    return found->second.checker ? found->second.checker(record, isStored) : std::string();
}
