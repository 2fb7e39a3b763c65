#pragma once
// What a tank may build from a stored record: the item classes a record may name, the sizes a real
// tank never reaches, and the check of one item's record before it is built. A record that fails
// is never built: it is set aside in the player's values beside the tank's own, or when there are
// many in a file beside the profile, which holds about a megabyte (SetAsideFile::MAX_BYTES); what
// would pass that is dropped, counted and told.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/Animation.h"
#include "core/ObjectSmartPointer.h"

class XmlElement;

namespace TankLimits {
// Together these keep a frame of the fullest tank within twice that of 50 fish alone.
// Swimming fish in one tank, the members of a school included.
constexpr int MAX_FISH = 60;
// Floor items (plants) in one tank.
constexpr int MAX_FLOOR_ITEMS = 30;
// Picture layers of one plant (the demo's richest has 5).
constexpr int MAX_PLANT_LAYERS = 8;
// Cells (columns x rows) of one plant layer's swaying mesh (the demo's finest has 12).
constexpr int MAX_MESH_CELLS = 16;
// Pictures drawn for one plant: a mesh layer's cells, one for any other layer (the demo's richest
// plant draws 12).
constexpr int MAX_PLANT_CELLS = 24;
// Bubble columns of one bubble background.
constexpr int MAX_BUBBLE_EMITTERS = 32;
// Bytes of one attribute value of a record (ids and names are a few dozen).
constexpr std::size_t MAX_TEXT = 256;
// Magnitude of a number in a record: positions, times and speeds of a tank stay far below it.
constexpr double MAX_NUMBER = 100000.0;
// Elements in one item's record, its own included, and their nesting below it.
constexpr int MAX_RECORD_ELEMENTS = 32;
constexpr int MAX_RECORD_DEPTH = 3;
}  // namespace TankLimits

class TankItemRecords {
public:
    // The class's own check of a record whose form passed: empty when its values are in range,
    // else what is wrong, in a few words. A stored record is checked as a saved one; the others
    // are templates of goods, which may hold what only a new item has.
    using Checker = std::function<std::string(const ObjectWeakPointer<XmlElement>& record, bool isStored)>;

    // How many swimming fish a record of the class makes (a school's members included).
    using FishCounter = std::function<int(const XmlElement& record)>;

    // What a record of the player's goods is: the kind its count names (Values::AMOUNT after the
    // tank's number: a fish's kind, a floor item's shop item) and the pictures it is drawn with in
    // the tank: their resource ids, each with the height it needs at least (a swaying plant's still
    // foot), 0 when any does.
    struct Picture {
        std::string id;
        int minHeight = 0;
    };
    struct Goods {
        std::string id;
        std::vector<Picture> pictures;
    };
    using GoodsReader = std::function<Goods(const XmlElement& record)>;

    // A class whose element a tank record may hold; floor items count against MAX_FLOOR_ITEMS,
    // the others are fish (one a record without a counter). A name is registered once; later calls
    // change nothing.
    static void Register(const std::string& elementName, bool isFloorItem, Checker checker = nullptr,
                         FishCounter fishCounter = nullptr, GoodsReader goodsReader = nullptr);
    static bool IsRegistered(const std::string& elementName);
    static bool IsFloorItem(const std::string& elementName);
    // The fish a record of a fish class makes; 0 for a floor item.
    static int FishOf(const XmlElement& record);
    // The goods of a record (empty for a class without a reader).
    static Goods GoodsOf(const XmlElement& record);
    // What keeps the first of the goods' pictures that cannot be drawn whole from it: a game file
    // outside the record (ResourceManager::PictureFault: the picture, its frame layout, the
    // resource list that should name it, a picture lower than it needs). None when all can be, or
    // are not known. With readPixels the pixels of a picture no load has read yet are read now.
    static DrawingFault FilesFault(const Goods& goods, bool readPixels);
    // Has the pixels of the goods' pictures that no load has read yet decoded on the side for a
    // FilesFault with readPixels soon to come; false when there are none to read.
    static bool AskPixels(const Goods& goods);

    // Whether a record can be built now, the one answer every road that builds a record goes by (a
    // tank's load, a purchase): the problem of its own text (Check), for which it goes aside, else
    // the fault of a game file it is drawn with (FilesFault), for which a tank of the player's goods
    // holds it unbuilt until the file is whole; both empty when it can be built. Its goods, read once.
    struct Readiness {
        std::string problem;
        DrawingFault fault;
        Goods goods;
        bool CanBuild() const { return problem.empty() && fault.IsNone(); }
    };
    static Readiness ReadinessOf(const ObjectWeakPointer<XmlElement>& record, bool isStored, bool readPixels);

    // Has the profile's reader set aside, while it reads, the records of a stored tank that the tank
    // would set aside as past its limits: records past MAX_FISH fish or MAX_FLOOR_ITEMS floor items,
    // counted in order as the tank counts them. Broken records before the limit are left to the tank.
    static void LimitStoredTanks();

    // Empty when the record may be built: its element names a registered class, it keeps within the
    // size limits, every number in it is finite and in range, and its class's check passes. Else
    // what is wrong. Marks nothing read.
    static std::string Check(const ObjectWeakPointer<XmlElement>& record, bool isStored = true);

    // The element's name as a report shows it, cut short.
    static std::string ShownName(const XmlElement& element);
};

// Reads a value of a record's attribute as a number the way the build reads it, a float's or an
// integer's ("1.5", "-3", "0", "1.500000e+000/0x3FC00000"); false when neither reads the text
// without a failed check. Finite or not, as written.
bool ReadRecordNumber(const std::string& text, double& value);

// Reads for the classes' checks, marking nothing read: the attribute's text (false when missing),
// its number (false when missing or no number), and the first child element of that name.
bool RecordText(const XmlElement& element, const std::string& name, std::string& text);
bool RecordNumber(const XmlElement& element, const std::string& name, double& value);
XmlElement* RecordChild(const XmlElement& element, const std::string& name);

// The pictures a plant layer element draws: a mesh its cells as written (1 when they are no
// numbers), any other layer 1.
int PlantLayerCells(const XmlElement& layer);

// The problem of a number of a record that must lie in [low, high] ("is missing" or "is out of
// range"), or empty; asFloat for one the build reads as a float ("is no float the game reads":
// a whole number without its point among them).
std::string CheckRecordRange(const XmlElement& element, const std::string& name, double low, double high,
                             bool asFloat = false);
// The problem of the first of the named attributes present that the build, reading it as a float,
// would fail on ("is no float the game reads"), or empty.
std::string CheckRecordFloats(const XmlElement& element, std::initializer_list<const char*> names);
// The problem of a timer element of a record (flareLife above 0, pauses not negative, the time
// before the first flare not negative), or empty.
std::string CheckRecordTimer(const XmlElement& timer);
