/*
 * Test support for the game field tests: SetUp adds the field's files, resources, hint template,
 * message receivers and sounds on top of EffectTest's fixture. MakeField then builds a
 * ZovGameFieldControl from XML, so SetUp must come first. Press, Move and Release send mouse
 * events and share the `captured` flag, so the state of one carries into the next. Run drives
 * updates, and Sent and Played read back the shared message trace and the audio calls.
 */
#include "tests/match3/FieldTestSupport.h"

#include <filesystem>

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/Random.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "platform/render/PngFile.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "tests/support/TestSupport.h"

namespace field_test {

namespace {

// Reads the text with XmlDocumentRead and returns a new XmlElement built from that document's
// root.
ObjectSmartPointer<XmlElement> Parse(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    return ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
}

// Lays frames out eight to a row, 42 pixels each, and rounds the rows up: 72 frames give (72+7)/8
// = 9 rows, 378 pixels high, and 32 frames give 4 rows, 168 high. A failed write fails the current
// test with the writer's error text.
void WriteSheet(const std::string& path, int frames) {
    render_layer::PngPicture picture;
    picture.width = 8 * 42;
    picture.height = static_cast<unsigned>((frames + 7) / 8 * 42);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0xFF80A0C0u);
    std::string error;
    ASSERT_TRUE(render_layer::WritePng(path, picture, true, &error)) << error;
}

// Each chip animation asks for 72 frames of chips.png and each bonus animation for 32 of
// bonus.png, which are the frame counts SetUp writes into those sheets.
std::string FieldResources() {
    std::string text = "<Resources><Fonts><font name=\"white_text_14\" aliasOf=\"20_scores\"/></Fonts>"
                       "<Textures upload=\"refcount\" storage=\"memory-keeping\">"
                       "<texture id=\"timer_shine\" path=\"glow.png\"/></Textures><Animations>";
    // Starts at 1, so chip_anim0 keeps its definition from the effect tests.
    for (int c = 1; c < 9; ++c) {
        text += "<OneTextureAnimation id=\"chip_anim" + std::to_string(c) +
                "\" frameWidth=\"42\" frameHeight=\"42\" count=\"72\"><texture upload=\"refcount\" "
                "storage=\"memory-keeping\" path=\"chips.png\"/></OneTextureAnimation>";
    }
    for (const char* id : {"fire_cracker_ani", "black_bomb_ani", "dynamit_ani", "nuke_ani", "lightning_ani"}) {
        text += std::string("<OneTextureAnimation id=\"") + id +
                "\" frameWidth=\"42\" frameHeight=\"42\" count=\"32\"><texture upload=\"refcount\" "
                "storage=\"memory-keeping\" path=\"bonus.png\"/></OneTextureAnimation>";
    }
    return text + "</Animations></Resources>";
}

// The bracketed names are placeholders in the template's position attributes; SetUp registers the
// template under the name GameFieldHintTemplate.
const char* const HINT_TEMPLATE = R"(<FixedChildrenListControl><position x="[x]" y="[y]"/><children>
  <StaticTextControl><position x="[textX]" y="[textY]"/><div fontName="white_text_14"><_text_/></div></StaticTextControl>
</children></FixedChildrenListControl>)";

// Registered after the effect tests' four, so their handles count on from 105.
const char* const FIELD_SAMPLES[] = {"lightning", "bomb2", "item_wrong", "item_success", "item_fall"};

}  // namespace

// Level One has six lines of six cells, while Two and Three have three lines of three; all three
// levels give 100 seconds.
const char* const DEFAULT_LEVELS = R"(<Levels>
  <Level id="One" time="100"><Line>AAAAAA</Line><Line>aaaaaa</Line><Line>aaaaaa</Line><Line>dddddd</Line><Line>aaaaaa</Line><Line>aaaaaa</Line></Level>
  <Level id="Two" time="100"><Line>AAA</Line><Line>ddd</Line><Line>aaa</Line></Level>
  <Level id="Three" time="100"><Line>AAA</Line><Line>ggg</Line><Line>aaa</Line></Level>
</Levels>)";

// Sent depends on the "receiver < message" format, and the optional callback lets a test react to
// a message after it has been recorded.
void TraceReceiver::OnMessage(std::string message) {
    _trace.push_back(GetReceiverName() + " < " + message);
    if (onMessage) onMessage(message);
}

// The base setup runs first because it provides `dir`, which every file written here is based on.
void FieldTest::SetUp() {
    EffectTest::SetUp();
    // The sheets are written before the resource list that names them is loaded.
    WriteSheet(dir + "chips.png", 72);
    WriteSheet(dir + "bonus.png", 32);
    // chip_anim0 of the effect tests has one frame; the field's pieces need 72.
    ResourceManager::LoadResources(Parse(FieldResources()));
    WriteLevels(DEFAULT_LEVELS);
    WriteChipSets("<ChipSets><set chips=\"123\"/></ChipSets>");
    testing_support::WriteFile(dir + "GameplayCost.xml",
                               "<GameplayCost><paintScores clearMatch3=\"10\" silver=\"10\" golden=\"25\" "
                               "krugMoneyAddon=\"100\" lightningClear=\"15\" blackBombClear=\"10\" lock=\"20\" doubleLock=\"50\"/></GameplayCost>");
    std::filesystem::create_directory(dir + "local");
    testing_support::WriteFile(dir + "local/FieldHints.xml",
                               "<FieldHints><clear>Clear it</clear><first>Swap two</first>"
                               "<double>Gold &amp; &lt;more&gt;</double><empty></empty></FieldHints>");
    TemplateLib::AddTemplate(Parse(HINT_TEMPLATE), "GameFieldHintTemplate");
    // Every receiver appends to the same `trace`, so the order of messages across screens is kept.
    for (const char* name : {"GameFieldScreen", "FieldHurryUpScreen", "Game field modal dialog",
                             "Statistics modal dialog", "fieldReminder", "GameFieldHint", "Exit"}) {
        receivers.push_back(std::make_unique<TraceReceiver>(name, trace));
    }
    Values::LAP_NUMBER.Set(1);
    // Registration order fixes the sound handles, and Played relies on this: the first name gets
    // handle 105, so FIELD_SAMPLES and this loop must stay in the same order.
    for (const char* name : FIELD_SAMPLES) {
        Sound::soundSystem.AddSample(name, std::string(name) + ".wav", 2);
    }
    // Clearing here means that Played reports only sounds played during the test itself.
    audio.ClearCalls();
}

// Releases the field before the receivers and templates it may still refer to, and runs the base
// teardown last, which is the reverse of SetUp.
void FieldTest::TearDown() {
    field = ObjectSmartPointer<ZovGameFieldControl>();
    receivers.clear();
    TemplateLib::RemoveAllTemplates();
    EffectTest::TearDown();
}

void FieldTest::WriteLevels(const std::string& levels) { testing_support::WriteFile(dir + "PlLevels.xml", levels); }

void FieldTest::WriteChipSets(const std::string& sets) { testing_support::WriteFile(dir + "ChipSets.xml", sets); }

// The field receives messages as "GameField", the name tests pass to SendMessage. Both start times
// are zero, and the extra attributes and children are spliced in unchanged.
void FieldTest::MakeField(const std::string& extraAttributes, const std::string& extraChildren,
                          const Point& home, unsigned seed) {
    const std::string xml = "<ZovGameFieldControl " + extraAttributes + "><position x=\"" +
                            std::to_string(home.x) + "\" y=\"" + std::to_string(home.y) +
                            "\"/><messageReceiver name=\"GameField\"/>"
                            "<GameTimeCounter hideProcess=\"0.2\" minScale=\"0.5\"><position x=\"700\" y=\"100\"/>"
                            "</GameTimeCounter>"
                            "<toExit receiver=\"Exit\" message=\"exit\"/>"
                            "<startTime fieldStart=\"0.0\" readyGoEffectStart=\"0.0\"/>"
                            "<receivers hidePanelId=\"Exit\" scoreId=\"FieldScore\" moneyId=\"FieldMoney\" "
                            "levelId=\"FieldLevel\"/>" +
                            extraChildren + "</ZovGameFieldControl>";
    ObjectSmartPointer<XmlElement> element = Parse(xml);
    // The field seeds its boards from the program's generator, as a run started with a seed does.
    Random::Seed(seed);
    // An assertion raised while the field is built becomes a test failure carrying its text, and
    // `field` then keeps whatever it held before.
    try {
        field = ObjectSmartPointer<ZovGameFieldControl>(new ZovGameFieldControl(ObjectWeakPointer<Control>(), element));
    } catch (const AssertionFailedException& e) {
        FAIL() << e.GetText();
    }
}

// LoadLevel takes a modifiable string, so the name is copied first; after loading, the level runs
// 30 updates of 0.1 s, which is three seconds.
void FieldTest::Load(const std::string& name) {
    std::string levelName = name;
    ASSERT_TRUE(field->LoadLevel(levelName));
    field->FinishAppearance();
    Run(0.1f, 30);
}

// '#' marks no cell, '.' an empty cell, '0'–'8' a colour, 'L' a lightning bonus and 'B' a black
// bomb; any other character becomes a fire cracker. For example, 'B' sets _bonus to BLACK_BOMB and
// _color to BLACK_BOMB + BONUS_COLOR_BASE. Cells beyond the given rows or characters are left as
// they are.
void FieldTest::Paint(const std::vector<std::string>& rows) {
    GameBoard& board = field->Board();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const int cx = static_cast<int>(x);
            const int cy = static_cast<int>(y);
            FieldCell& cell = board.Cell(cx, cy);
            const char c = rows[y][x];
            // Each cell's piece is stopped and its bonus cleared first, so a painted cell keeps
            // nothing from before.
            field->Pieces().Stop(cx, cy);
            cell._bonus = NO_BONUS;
            if (c == '#') {
                cell._color = NO_CELL;
            } else if (c == '.') {
                cell._color = EMPTY_CELL;
            } else if (c >= '0' && c <= '8') {
                cell._color = c - '0';
                field->Pieces().SetChipPicture(cx, cy, cell._color);
            } else {
                const int kind = c == 'L' ? LIGHTNING : c == 'B' ? BLACK_BOMB : FIRE_CRACKER;
                cell._bonus = kind;
                cell._color = kind + BONUS_COLOR_BASE;
                field->Pieces().SetBonusPicture(cx, cy, kind);
            }
        }
    }
    // Recomputes whether a move exists, so the board agrees with the painted cells.
    board.SetHasMove(board.FindAvailableMove());
}

Point FieldTest::CellPoint(int x, int y, int dx, int dy) {
    const BoardPoint c = field->Board().CellCentre(x, y);
    return Point(c.x + dx, c.y + dy);
}

// If a captured move is not confirmed, capture is dropped, and later presses and releases are then
// sent uncaptured.
void FieldTest::Move(const Point& p, bool isCaptured) {
    ObjectSmartPointer<MouseMoveEvent> e(new MouseMoveEvent(p.x, p.y, isCaptured));
    field->OnMouseMove(e);
    if (isCaptured && !e->IsCaptureConfirmed()) captured = false;
}

// Moves to the point first, then takes the capture state that the field reports for the press.
void FieldTest::Press(const Point& p) {
    Move(p, captured);
    ObjectSmartPointer<MouseDownEvent> e(new MouseDownEvent(captured));
    field->OnMouseDown(e);
    captured = e->IsMouseCaptured();
}

// A release always ends the capture.
void FieldTest::Release() {
    ObjectSmartPointer<MouseUpEvent> e(new MouseUpEvent(captured));
    field->OnMouseUp(e);
    captured = false;
}

void FieldTest::Key(int code) {
    ObjectSmartPointer<KeyDownEvent> e(new KeyDownEvent(0, 0, false, code));
    field->OnMouseMove(e);
}

// Advances the field by n steps of dt each; for example, Run(0.1f, 20) advances it two seconds.
void FieldTest::Run(float dt, int n) {
    for (int i = 0; i < n; ++i) field->Update(dt);
}

// The prefix includes " < ", so "GameField" does not match entries for "GameFieldScreen". An entry
// "Exit < exit" read for "Exit" yields "exit".
std::vector<std::string> FieldTest::Sent(const std::string& receiver) const {
    std::vector<std::string> found;
    const std::string head = receiver + " < ";
    for (const std::string& entry : trace) {
        if (entry.compare(0, head.size(), head) == 0) found.push_back(entry.substr(head.size()));
    }
    return found;
}

}  // namespace field_test

namespace field_test {

// Only BASS_SamplePlayEx calls are considered, and their first argument is read as the handle.
// Handle 107 gives index 2, which becomes "play item_wrong", while handles outside the field's
// five, such as the effect tests' four, are dropped. The call log is cleared afterwards, so each
// call to Played reports only new plays.
std::vector<std::string> FieldTest::Played() {
    std::vector<std::string> played;
    for (const std::string& call : audio.Calls()) {
        if (call.rfind("BASS_SamplePlayEx(", 0) != 0) continue;
        const std::size_t open = call.find('(');
        const std::size_t end = call.find_first_of(",)", open);
        const int index = std::stoi(call.substr(open + 1, end - open - 1)) - 105;
        if (index >= 0 && index < static_cast<int>(std::size(FIELD_SAMPLES))) played.push_back(std::string("play ") + FIELD_SAMPLES[index]);
    }
    audio.ClearCalls();
    return played;
}

}  // namespace field_test
