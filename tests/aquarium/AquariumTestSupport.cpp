/*
 * Support code for the tank tests: one shared trace that the test items and receivers append to in
 * order, two tank item classes built from XML that trace their calls, builders of XML text for the
 * dispatcher, tank, items and shop definitions, and the AquariumTest fixture. SetUp points the
 * global data folder at the test's directory, writes and loads a storage with two players,
 * registers the test classes and empties the trace; TearDown undoes each step. BuildScreen has to
 * run before Item, FloorItem, ChildNames and Send, because they act on the tank it finds.
 */
#include "tests/aquarium/AquariumTestSupport.h"

#include <algorithm>

#include "aquarium/AquariumClasses.h"
#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "core/DataFolder.h"
#include "core/Float.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "core/XmlOutText.h"
#include "core/XmlRead.h"
#include "shell/SoundSystem.h"
#include "tests/support/TestSupport.h"

namespace aquarium_test {

// A function-local static, so it outlives every test; SetUp and TearDown clear it, so each test
// sees only its own entries.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Compares the first prefix.size() characters of each entry, so the prefix "Fern" keeps "Fern
// draw" and "Fern text x"; an entry shorter than the prefix never matches, and an empty prefix
// keeps every entry.
std::vector<std::string> TraceOf(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& entry : Trace()) {
        if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
    }
    return found;
}

// Concatenates the lists in the order given, keeping duplicates, to build the expected trace of
// several sources.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The entry is written before the callback runs, so whatever the callback traces follows the
// message, e.g. "Shop mover < show" and then the callback's entries.
void Receiver::OnMessage(std::string message) {
    Trace().push_back(GetReceiverName() + " < " + message);
    if (onMessage) onMessage(message);
}

// Only the exact text "Is active?" is answered from the flag; any other query gets the base
// class's reply.
std::string Receiver::OnMessageReply(std::string message) {
    if (message == "Is active?") return active ? "true" : "false";
    return MessageReceiver::OnMessageReply(message);
}

// The plain test item.

TestTankItem::TestTankItem(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : ZOrderClientControl(parent, xml) {
    name = xml->GetStringAttribute("name");
    kind = xml->GetStringAttribute("kind");
    z = xml->GetFloatAttribute("z");
    width = xml->GetIntAttribute("width");
    height = xml->GetIntAttribute("height");
    wish = xml->GetBoolAttribute("wish");
    // Traced after the attributes are read, so the entry carries the name from the XML rather than
    // an empty one.
    Trace().push_back(name + " made");
}

void TestTankItem::Draw() { Trace().push_back(name + " draw"); }

void TestTankItem::Update(float) {
    Trace().push_back(name + " update");
    // Removal happens from inside the item's own update, which lets tests check how the tank
    // handles a child that leaves while it is updating.
    if (leaves) {
        const ObjectWeakPointer<ZOrderControl> tank = FindTank(*this);
        if (tank != NULL) tank->RemoveFish(this);
    }
}

ObjectSmartPointer<XmlElement> TestTankItem::SaveToXml() {
    Trace().push_back(name + " saved");
    // The call is traced even when isSaved is false, so a test can see the tank asked, while the
    // empty pointer leaves the item out of the saved state.
    if (!isSaved) return ObjectSmartPointer<XmlElement>();
    ObjectSmartPointer<XmlElement> element(new XmlElement("TestTankItem"));
    // Writes the same position and attributes the constructor reads, so a saved item loads back
    // with equal values.
    ObjectSmartPointer<XmlElement> position(new XmlElement("position"));
    position->SetIntAttribute("x", _position.x);
    position->SetIntAttribute("y", _position.y);
    element->AppendChild(position);
    element->SetStringAttribute("name", name);
    element->SetStringAttribute("kind", kind);
    element->SetFloatAttribute("z", z);
    element->SetIntAttribute("width", width);
    element->SetIntAttribute("height", height);
    element->SetBoolAttribute("wish", wish);
    return element;
}

void TestTankItem::OnSellingCancelled() { Trace().push_back(name + " selling cancelled"); }
void TestTankItem::OnSellingDone() { Trace().push_back(name + " selling done"); }
void TestTankItem::TryStartSchool() { Trace().push_back(name + " school"); }

bool TestTankItem::MakeWish() {
    // Adds " first" while the stored FIRST_FISH_WISH value is set, so the trace shows which flag
    // the tank's wish logic saw; the answer is the XML's "wish".
    Trace().push_back(name + " wish" + (Values::FIRST_FISH_WISH.Get() ? " first" : ""));
    return wish;
}

void TestTankItem::StopStudy() { Trace().push_back(name + " stop study"); }

void TestTankItem::Sell() {
    Trace().push_back(name + " sold");
    // Marks the sale in the kind GetKindName returns: "Guppy" becomes "GuppySold", and a second
    // sale gives "GuppySoldSold".
    kind += "Sold";
}

void TestTankItem::OnText(const std::string& text) { Trace().push_back(name + " text " + text); }

// The floor test item.

TestFloorItem::TestFloorItem(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : BottomControl(parent, xml) {
    _name = xml->GetStringAttribute("name");
    _kind = xml->GetStringAttributeOrDef("kind", "WaterPlant");
    _width = xml->GetIntAttribute("width");
    _height = xml->GetIntAttribute("height");
    const ObjectWeakPointer<XmlElement> dragging = xml->GetFirstChildElement("createInDragging");
    // Without "createInDragging" the item keeps its XML position and starts idle.
    if (dragging != NULL) {
        const Point m(dragging->GetIntAttribute("x"), dragging->GetIntAttribute("y"));
        SetMousePos(m);
        _replyTo = dragging->GetStringAttribute("replyTo");
        // Centred under the mouse, measured again where the first placing put it.
        for (int i = 0; i < 2; ++i) {
            // The lowest top edge allowed is the parent's absolute y plus the ground line plus 20;
            // with the tank at y 100 and groundLine 5 that is 125.
            const int floor = GetParent()->GetAbsolutePos().y + _groundLine + 20;
            // Width 40, height 60, scale 1, mouse (300, 200): x = 300 - 20 = 280 and y = max(200 -
            // 30, 125) = 170; a mouse at y 130 gives max(100, 125) = 125. The cast truncates
            // toward zero, so a width of 41 moves left by 20, not 21.
            SetAbsolutePos(Point(m.x + static_cast<int>(GetWidth() / -2.0f),
                                 std::max(m.y + static_cast<int>(GetHeight() / -2.0f), floor)));
        }
        // A synthetic press starts the drag as a purchase would; the expectation fails the test if
        // the item did not capture the mouse.
        ObjectSmartPointer<MouseDownEvent> down(new MouseDownEvent(false));
        OnMouseDown(ObjectWeakPointer<MouseDownEvent>(down));
        EXPECT_TRUE(down->IsMouseCaptured());
    }
}

void TestFloorItem::Draw() { Trace().push_back(_name + " draw"); }

ObjectSmartPointer<XmlElement> TestFloorItem::SaveToXml() {
    // An item still being placed saves nothing, so only placed floor items reach the stored state.
    if (IsNewItem()) return ObjectSmartPointer<XmlElement>();
    ObjectSmartPointer<XmlElement> element(new XmlElement("TestFloorItem"));
    SaveCommon(element);
    element->SetStringAttribute("name", _name);
    element->SetIntAttribute("width", _width);
    element->SetIntAttribute("height", _height);
    return element;
}

bool TestFloorItem::IsUnderMouse() {
    // The mouse is made relative to the item's absolute position before the box test.
    const Point d = GetMousePos() - GetAbsolutePos();
    return IsPointInside(d.x, d.y);
}

void TestFloorItem::OnText(const std::string& text) { Trace().push_back(_name + " text " + text); }

// Uses the unscaled width and height, unlike GetWidth and GetHeight; with width 40, x from 0 to 39
// is inside and 40 is outside.
bool TestFloorItem::IsPointInside(int x, int y) { return 0 <= x && x < _width && 0 <= y && y < _height; }

// Screens.

std::string DispatcherControlsXml() {
    // Each receiver name comes from ScreenNames, so the receivers AddScreenReceivers makes are the
    // ones the dispatcher sends to.
    return std::string("<controls shopMoverName=\"") + ScreenNames::shopMover + "\" buyCancelMoverName=\"" +
           ScreenNames::buyCancelMover + "\" buyCancelTargetName=\"" + ScreenNames::buyCancelTarget +
           "\" sellMoverName=\"" + ScreenNames::sellMover + "\" sellTargetName=\"" + ScreenNames::sellTarget +
           "\" buyMouseHelpName=\"" + ScreenNames::buyHelp + "\" moveMouseHelpName=\"" + ScreenNames::moveHelp +
           "\"/>";
}

std::string DispatcherXml(const std::string& children) {
    return "<AquariumDispatcherControl><position x=\"0\" y=\"0\"/>" + DispatcherControlsXml() + "<children>" +
           children + "</children></AquariumDispatcherControl>";
}

std::string TankXml(const std::string& attributes, const std::string& children) {
    // The tank's receiver name is ScreenNames::tank, the name BuildScreen looks up; the caller's
    // attributes follow the fixed bounds inside the same tag.
    return "<ZOrderControl minZ=\"0.3\" minY=\"0\" maxY=\"400\" minX=\"0\" maxX=\"800\" " + attributes +
           "><position x=\"0\" y=\"100\"/><messageReceiver name=\"" + ScreenNames::tank + "\"/>" + children +
           "</ZOrderControl>";
}

std::string TankItemXml(const std::string& name, const std::string& kind, int x, int y, float z, bool wish) {
    // Width and height are fixed at 10; z goes through Float::ToString so it reads back as the
    // same float.
    return "<TestTankItem name=\"" + name + "\" kind=\"" + kind + "\" z=\"" + Float::ToString(z) +
           "\" width=\"10\" height=\"10\" wish=\"" + (wish ? "true" : "false") + "\"><position x=\"" +
           std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/></TestTankItem>";
}

std::string FloorItemXml(const std::string& name, int x, int y, const std::string& extra) {
    return "<TestFloorItem name=\"" + name + "\" width=\"40\" height=\"60\"><position x=\"" + std::to_string(x) +
           "\" y=\"" + std::to_string(y) +
           "\"/><shopItem tankItemId=\"Fern\"/><ground groundLine=\"5\"/><fog enabled=\"true\"/>"
           "<icon textureId=\"fern_icon\"/>" +
           extra + "</TestFloorItem>";
}

// The shop.

// Cup levels and the tank's id are texts, so that the catalogue's template can hold parameters.
std::string MeterGroup(const std::string& kind, const std::string& bronze, const std::string& silver,
                       const std::string& gold, const std::string& tankId) {
    // Every variable name starts with the tank's id and kind, so kind "fish" and id "1" give "1
    // fish indicator", the name HintServerXml's variables point at.
    return "<" + kind + " bronzeCupLevel=\"" + bronze + "\" silverCupLevel=\"" + silver + "\" goldCupLevel=\"" +
           gold + "\" utilityLevelVariable=\"" + tankId + " " + kind + " level\" indicatorVariable=\"" + tankId +
           " " + kind + " indicator\" percentVariable=\"" + tankId + " " + kind + " percent\" percentColorVariable=\"" +
           tankId + " " + kind + " color\" indicatorName=\"" + kind + " bar\" effect100=\"" + kind +
           " full\" flash=\"" + kind + " flash\"/>";
}

void AddShopSamples() {
    // A static flag, because the sound system is global and keeps its samples across tests; each
    // sample's file is its name plus ".wav".
    static bool isAdded = false;
    if (isAdded) return;
    isAdded = true;
    for (const char* sample : {"fish_buy", "beauty_buy", "pump_buy", "pump_up", "fish_sell", "beauty_sell",
                               "beauty_cancel", "counter", "tip_show"}) {
        Sound::soundSystem.AddSample(sample, std::string(sample) + ".wav", 4);
    }
}

std::string MetersXml() {
    return "<UtilityDispatcherDefinition><messageReceiver name=\"1 Utility dispatcher\"/>"
           "<cup variableName=\"1 Cup\"/><wonCup receiver=\"Cups\" message=\"won\"/>"
           "<first100Percents receiver=\"Cups\" message=\"full \"/>" +
           MeterGroup("fish", "10", "20", "30") + MeterGroup("beauty", "10", "20", "30") +
           MeterGroup("comfort", "10", "20", "30") +
           "</UtilityDispatcherDefinition>";
}

std::string HintServerXml(const std::string& threshold) {
    return "<BuyHintServerDefinition><messageReceiver name=\"Hints\"/>"
           "<variables fish=\"1 fish indicator\" beauty=\"1 beauty indicator\" comfort=\"1 comfort indicator\"/>"
           "<threshold value=\"" + threshold + "\"/></BuyHintServerDefinition>";
}

std::string FishEntryXml(const std::string& tankFishId, const std::string& fishTemplateName) {
    return "<FishIconDispatcherDefinition><messageReceiver name=\"" + tankFishId + " dispatcher\"/>"
           "<SpecialMessage messagesFileName=\"tips.xml\" textWidth=\"200\" x=\"300\" y=\"400\" visibleTime=\"2.0\"/>"
           "<fish tankId=\"1\" tankFishId=\"" + tankFishId + "\" playerBuyCost=\"150\" playerSellCost=\"75\" "
           "fishTemplateName=\"" + fishTemplateName + "\" wishTextureId=\"gold_wish\"/>"
           "<sellDialog okMessage=\"" + tankFishId + " ok\" cancelMessage=\"" + tankFishId + " cancel\"/>"
           "<utility value=\"300\" receiver=\"1 Utility dispatcher\" buyHintServer=\"Hints\"/>"
           "<tutorialPurchase receiver=\"Tutorial\" message=\"bought\"/></FishIconDispatcherDefinition>";
}

// The fixture.

void AquariumTest::SetUp() {
    PictureTest::SetUp();
    // The old folder is kept so TearDown can restore it; until then Storage.xml and ini.xml are
    // read from the test's directory.
    _savedDataFolder = dataFolder;
    dataFolder = dir;
    testing_support::WriteFile(dir + "Storage.xml",
                               "<Storage><Globals/><Player name=\"Ann\"/><Player name=\"Bob\"/>"
                               "<ActivePlayer name=\"Ann\"/></Storage>");
    testing_support::WriteFile(dir + "ini.xml", "<ini/>");
    // Loads only after both files are written, making "Ann" the active player whose tank state
    // StoredState reads.
    PermanentStorage::Load();
    RegisterAquariumClasses();
    // The factory and the records are global, so one registered name stands for all four
    // registrations, which are made together once.
    if (!ControlFactory::IsControlRegistered("TestTankItem")) {
        ControlFactory::RegisterControl("TestTankItem", ControlFactory::Make<TestTankItem>());
        ControlFactory::RegisterControl("TestFloorItem", ControlFactory::Make<TestFloorItem>());
        TankItemRecords::Register("TestTankItem", false);
        TankItemRecords::Register("TestFloorItem", true);
    }
    Trace().clear();
}

void AquariumTest::TearDown() {
    // The fixture's pointers are dropped before templates, storage and the base fixture are torn
    // down.
    tank = nullptr;
    container = nullptr;
    receivers.clear();
    TemplateLib::RemoveAllTemplates();
    // Checked first, because a test may already have discarded the storage.
    if (PermanentStorage::IsLoaded()) PermanentStorage::Discard();
    dataFolder = _savedDataFolder;
    Trace().clear();
    PictureTest::TearDown();
}

void AquariumTest::BuildScreen(const std::string& rootControl) {
    Build(rootControl);
    // When no receiver has the tank's name, tank stays empty, and Item, FloorItem and ChildNames
    // must not be called.
    const ObjectWeakPointer<MessageReceiver> receiver =
        IsReceiver(ScreenNames::tank) ? MessageServer::GetReceiver(ScreenNames::tank)
                                      : ObjectWeakPointer<MessageReceiver>();
    tank = receiver.Cast<ZOrderControl>();
}

void AquariumTest::AddTemplate(const std::string& name, const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    TemplateLib::AddTemplate(ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot())), name);
}

Receiver& AquariumTest::AddReceiver(const std::string& name, bool active) {
    // The receiver is created on the heap and its smart pointer kept in the vector, so the
    // returned reference stays valid as the vector grows and the receiver lives until TearDown.
    receivers.push_back(ObjectSmartPointer<Receiver>(new Receiver(name)));
    receivers.back()->active = active;
    return *receivers.back();
}

void AquariumTest::AddScreenReceivers(bool isShopOpen) {
    // Without the shop mover's receiver, messages sent to it while the shop is closed find no
    // receiver to trace them.
    if (isShopOpen) AddReceiver(ScreenNames::shopMover);
    for (const char* name : {ScreenNames::buyCancelMover, ScreenNames::buyCancelTarget, ScreenNames::sellMover,
                             ScreenNames::sellTarget, ScreenNames::buyHelp, ScreenNames::moveHelp,
                             "Main screen blue panel mover", "Main screen bottom panel mover"}) {
        AddReceiver(name);
    }
}

ObjectWeakPointer<TestTankItem> AquariumTest::Item(const std::string& name) {
    // A linear scan of the tank's children; with two items of one name the first in child order is
    // returned.
    for (const ObjectSmartPointer<ZOrderClientControl>& child : tank->GetChildren()) {
        if (child.InstanceOf<TestTankItem>() && child.Cast<TestTankItem>()->name == name) {
            return ObjectWeakPointer<TestTankItem>(child.Cast<TestTankItem>());
        }
    }
    return ObjectWeakPointer<TestTankItem>();
}

ObjectWeakPointer<TestFloorItem> AquariumTest::FloorItem(const std::string& name) {
    for (const ObjectSmartPointer<ZOrderClientControl>& child : tank->GetChildren()) {
        if (child.InstanceOf<TestFloorItem>() && child.Cast<TestFloorItem>()->GetName() == name) {
            return ObjectWeakPointer<TestFloorItem>(child.Cast<TestFloorItem>());
        }
    }
    return ObjectWeakPointer<TestFloorItem>();
}

std::vector<std::string> AquariumTest::ChildNames() {
    std::vector<std::string> names;
    // Children of other classes are skipped; the names keep the tank's child order.
    for (const ObjectSmartPointer<ZOrderClientControl>& child : tank->GetChildren()) {
        if (child.InstanceOf<TestTankItem>()) {
            names.push_back(child.Cast<TestTankItem>()->name);
        } else if (child.InstanceOf<TestFloorItem>()) {
            names.push_back(child.Cast<TestFloorItem>()->GetName());
        }
    }
    return names;
}

std::string AquariumTest::StoredState() {
    const std::string path = dir + "state.xml";
    {
        ObjectSmartPointer<XmlOutText> out(new XmlOutText(path));
        PermanentStorage::GetLocalXml(ScreenNames::tank)->Write(out);
    }
    return testing_support::ReadFile(path);
}

}  // namespace aquarium_test
