#pragma once
// The tank: holds fish and floor items, draws them back to front by depth, gives input to the
// nearest first, keeps them in the active player's storage and carries out the shop's commands.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aquarium/ZOrderClientControl.h"
#include "content/Animation.h"
#include "content/FVector3.h"
#include "core/MessageReceiver.h"
#include "core/PlayerChangeListener.h"

class FlarePosition;

class ZOrderControl : public Control, public MessageReceiver, public PlayerChangeListener {
public:
    using ChildList = std::vector<ObjectSmartPointer<ZOrderClientControl>>;
    using FishMap = std::map<std::string, ChildList>;

    // Seconds between wish cycles when "ini.xml" does not say.
    static constexpr float DEFAULT_NEXT_WISH_TIME = 5.0f;

    ZOrderControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml);
    ~ZOrderControl() override;

    void OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) override;
    void OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) override;
    void OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) override;
    void Draw() override;
    void Update(float dt) override;

    // The active x range: the safe one while the tank holds at most 5 fish.
    virtual float GetMaxX();
    virtual float GetMinX();
    virtual float GetMinZ();

    void OnMessage(std::string message) override;
    // "add " + template name: "true" when the item is in the tank, "false" when it could not be
    // made (reported); the shop charges only on "true". "refusal": why the last "add" was refused,
    // in the buyer's words. "room for " + template name: "true" when the item could go into the
    // tank now as far as is known without reading a picture (the limits, a school's fish counted;
    // the game files of its goods), else "false".
    std::string OnMessageReply(std::string message) override;

    // Save before the active player changes (and before a commit), rebuild after a change of the
    // player. A commit changes no player: the tank keeps what it holds.
    void BeforePlayerChange() override { SaveState(); }
    void AfterPlayerChange() override;
    // Builds the records still waiting first, except in the tank's last save as it goes: there they
    // are saved as they are stored, where building them would have put them.
    void SaveState();
    // Builds the children record by record: a record that is no tank item, cannot be built or holds
    // a value out of range, and the records past the tank's limits, are left out, reported and, in a
    // tank of the player's goods, kept aside under the state's name (Values::SET_ASIDE) in the
    // player's values. A record whose goods a game file keeps from being drawn (its picture, frame
    // layout or resource list broken, a picture too small for it: TankItemRecords::ReadinessOf) is
    // not built: a tank of the player's goods holds it as it is, unseen, counts it and saves it back
    // in its place, and it shows again once the file is whole. Every record is decided at once, the
    // pixels of the pictures of the player's goods read before any of them is built, so that the
    // goods held are told with the screen, once a run for each file. The counts of the goods ("1
    // Neon amount") are then set to the records the tank holds. The first RECORDS_PER_FRAME records
    // are built at once, or at the tank's first drawing while pixels are decoded on the side, the
    // rest that many in each update; whatever reads or changes the contents as a whole (saving, but
    // for the last save as the tank goes, the shop's commands, a click) builds the rest first; what
    // a child being built asks of the tank (an entering fish its hearts) builds nothing: the load
    // ends once, from the step that builds it, and a tank that goes before sets the counts too.
    void LoadState();
    // Builds every record still waiting.
    void FinishLoading();
    bool IsLoading() const { return _loading != nullptr; }
    static constexpr int RECORDS_PER_FRAME = 6;

    // A fish asks to leave; the tank erases it after the children's update.
    void RemoveFish(ZOrderClientControl* fishControl);
    // Raised by the child being handed an event; the tank acts when the child returns.
    void DeleteAfterMouseUp();
    void DeleteAfterMouseMove();
    void MakeThisSelling();

    // The tank's number when it holds the player's goods (its records stored under
    // its number + GOODS_TANK_SUFFIX); else empty (the tank behind a level's board, a demo's).
    std::string GetGoodsTankId() const;
    static constexpr const char* GOODS_TANK_SUFFIX = " Aquarium bottom";

    // True when both invisible bounds were given and x lies on or beyond one of them.
    bool IsInInvisibleZone(float x) const;
    std::string GetBuyHintServer() const { return _buyHintServer; }

    // The floor line; with isAbsolute false, the middle of the tank while the shop is open.
    float GetMinY(bool isAbsolute) const;
    float GetMaxY() const { return _maxY; }
    bool IsShowShadow() const { return _showShadow; }
    bool AreWishesEnabled() const { return _wishesEnabled; }
    bool IsInShop() const { return _isInShop; }
    const ChildList& GetChildren() const { return _children; }
    const FishMap& GetFishMap() const { return _fishMap; }
    // Fish destinations near plants (and the feeder).
    const std::vector<FVector3>& GetPlantPoints() const { return _plantPoints; }
    ObjectWeakPointer<ZOrderClientControl> GetSellingControl() const { return _sellingControl; }

private:
    class LeftOut;
    struct Loading;
    // What the records set aside earlier gave back at one load.
    struct Returned;
    // At a load's end, before what it left out is set aside: the records set aside from a tank of the
    // player's goods earlier (Values::SET_ASIDE of the state's name, and in the set-aside files beside
    // the profile for this player and tank) come back, joining the source, as far as the load's own
    // checks and build take them now and the tank has room (ZOrderControlReturn.cpp); the player
    // is told what came back. The rest stay where they are; those that wait for room or a game file
    // keep their room in the tank.
    void ReturnSetAside(const ObjectWeakPointer<XmlElement>& source, std::map<std::string, int>& goods);
    // One such record built and in the tank, counted; false when it stays.
    bool BringBack(const ObjectWeakPointer<XmlElement>& record, std::map<std::string, int>& goods, Returned& returned);

    // Hands an event to every child in order; a child raising the delete flag or the selling
    // flag is dealt with as soon as it returns.
    void HandOut(const std::function<void(ZOrderClientControl&)>& handler, bool& doDelete, const char* deleteFlagCheck);
    ObjectSmartPointer<ZOrderClientControl> CreateChild(const ObjectWeakPointer<XmlElement>& element);
    // CreateChild with a construction that throws caught: empty, with the failure told, when the
    // element cannot be built. For a stored record every failed check of its construction counts;
    // goods made from a template may meet reports of the screen around them and still be made.
    ObjectSmartPointer<ZOrderClientControl> BuildChild(const ObjectWeakPointer<XmlElement>& element, bool isStored,
                                                       std::string& failure);
    // Swimming fish (school members included) and floor items now in the tank, held ones and the
    // room kept for goods set aside included.
    int CountFish() const;
    int CountFloorItems() const;
    // Empty when the item of the element fits (a school with its members); else the limit it would pass.
    std::string CheckRoomFor(const XmlElement& element) const;
    // The same for a child just built, counted by what it is.
    std::string CheckRoomFor(const ObjectSmartPointer<ZOrderClientControl>& child) const;
    // The player's values set aside under the state's name (Values::SET_ASIDE): records set aside are appended here.
    ObjectWeakPointer<XmlElement> AsideStore();
    // When the state's name holds a value that is no record, it moves aside.
    void SetAsideValueOfOtherType();
    bool AddChildFromTemplate(const std::string& templateName);
    // Empty when the goods of the template could go into the tank now (its limits, a school's fish
    // counted, and TankItemRecords::ReadinessOf), else why not in the buyer's words (the reason for
    // the log in problem). Reads pictures' pixels only with readPixels, and only for goods that fit.
    std::string RefusalOf(const ObjectWeakPointer<XmlElement>& element, bool readPixels, std::string& problem) const;
    void SellNearest(const std::string& kindName);
    void FinishSelling(bool isSold);
    void ShowComfort(std::string point);
    // Takes the child out of the children and out of every kind list.
    void EraseChild(const ZOrderClientControl* child);
    void ErasePendingRemovals();
    void UpdateWishes(float dt);
    void RebuildPlantPoints();
    // Decides every record of the load: left out, held, or to be built; tells the goods held. The
    // pixels of the goods' pictures that no load has read yet are first decoded on the side while
    // the screen is built (ReadPixels).
    void PlanRecords(Loading& loading);
    // Holds the records to be built whose pictures' pixels cannot be read; tells the goods held.
    void ReadPixels(Loading& loading);
    // At the tank's first drawing: the first records of a load that waited for its pixels.
    void BuildFirstRecords();
    // Builds up to count waiting records; the load's reports once none is left.
    void LoadRecords(std::size_t count);
    struct HeldRecord;
    // A record to be built that the tank does not take after all: the records held or waiting
    // after it move up to fill its place.
    void Unplace(Loading& loading, std::size_t place);
    // Ends a load as the tank goes: the records left out so far go aside as at the load's end; the
    // records still waiting are given back, copied as they are stored, with their places, and are
    // counted with the rest.
    std::vector<HeldRecord> StopLoading();
    // Sets the counts of the player's goods in the tank to its records (built or held) of each kind.
    void CountGoods(std::map<std::string, int> counts);
    // Keeps a record of the goods that a game file keeps from being drawn unseen in a tank of the
    // player's goods, to be saved back at its place among the tank's items.
    void Hold(Loading& loading, const ObjectWeakPointer<XmlElement>& record, const std::string& goods,
              const DrawingFault& fault, std::size_t place);
    // Distance from the front centre of the floor.
    float FrontCentreDistance(const ObjectSmartPointer<ZOrderClientControl>& child);

    struct HeldRecord {
        ObjectSmartPointer<XmlElement> record;
        std::string goods;
        bool isFloorItem = false;
        int fish = 0;
        // The tank's items (held or built) read before it: it is saved back after as many, whether
        // or not they save themselves.
        std::size_t place = 0;
    };
    std::vector<HeldRecord> _held;
    // Goods set aside by an earlier load that stay out for want of room or for a game file, found at
    // the load's end (BringBack): they keep their room in the tank until they are back.
    int _asideFish = 0;
    int _asideFloorItems = 0;
    // Why the last "add" was refused, in the buyer's words.
    std::string _refusal;
    // The records of the state still to be built.
    std::shared_ptr<Loading> _loading;
    // The destructor runs: the last save builds nothing.
    bool _isGoing = false;
    ChildList _children;
    FishMap _fishMap;
    int _fishCount = 0;

    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _minY = 0.0f;
    float _maxY = 0.0f;
    float _minZ = 0.0f;
    bool _hasSafeRange = false;
    float _safeMinX = 0.0f;
    float _safeMaxX = 0.0f;
    std::vector<int> _invisibleX;

    bool _useStorage = true;
    ObjectSmartPointer<XmlElement> _defaultLayout;
    std::string _stateName;
    std::string _buyHintServer;
    bool _showShadow = true;
    bool _wishesEnabled = true;
    bool _isInShop = false;

    ObjectSmartPointer<FlarePosition> _wishTimer;
    ObjectSmartPointer<FlarePosition> _newFishTimer;

    std::vector<FVector3> _plantPoints;
    ObjectWeakPointer<ZOrderClientControl> _sellingControl;
    std::vector<ZOrderClientControl*> _fishToRemove;
    bool _doDeleteAfterMouseUp = false;
    bool _doDeleteAfterMouseMove = false;
    bool _doMakeThisSelling = false;
};

// The first ancestor of the control that is a tank; a failed check and empty when there is none.
ObjectWeakPointer<ZOrderControl> FindTank(const Control& control);
