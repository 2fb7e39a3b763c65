// The small definitions, the common definition factory and definitions held in a control tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CommonDefinitionClasses.h"
#include "content/CommonDefinitions.h"
#include "controls/ControlFactory.h"
#include "core/MessageReceiver.h"
#include "core/PermanentStorage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "shell/SoundSystem.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/core/CheckReports.h"
#include "tests/core/StorageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using content_test::Parse;
using testing_support::LogCapture;
using Journal = std::vector<std::string>;

// Writes down every message it gets.
class JournalReceiver : public MessageReceiver {
public:
    // Holds a reference to the caller's journal, which must outlive the receiver; each entry is
    // written as "receiver: message".
    JournalReceiver(const std::string& name, Journal& journal) : MessageReceiver(name), _journal(journal) {}
    void OnMessage(std::string message) override { _journal.push_back(GetReceiverName() + ": " + message); }

private:
    Journal& _journal;
};

// Needed before building a control tree from XML through ControlFactory, as the first test does.
void RegisterClasses() {
    RegisterControlFrameworkClasses();
    RegisterCommonDefinitionClasses();
}

// One definition sits directly in the list and two inside a DefinitionContainerControl, sending to
// two receivers, so the journal shows the order across nesting.
const char* const SCREEN = R"(
<FixedChildrenListControl>
  <position x="10" y="20"/>
  <children>
    <CreationMessageDefinition>
      <construction receiver="screen" message="shown A"/>
      <destruction receiver="screen" message="gone A"/>
    </CreationMessageDefinition>
    <DefinitionContainerControl>
      <position x="0" y="0"/>
      <children>
        <CreationMessageDefinition>
          <construction receiver="screen" message="shown B"/>
          <destruction receiver="screen" message="gone B"/>
        </CreationMessageDefinition>
        <CreationMessageDefinition>
          <construction receiver="panel" message="shown C"/>
          <destruction receiver="panel" message="gone C"/>
        </CreationMessageDefinition>
      </children>
    </DefinitionContainerControl>
  </children>
</FixedChildrenListControl>)";

// The receivers are made before the tree and outlive it, so the destruction messages have
// somewhere to go when the tree is dropped.
TEST(CommonDefinitionsTest, ControlTreeSendsConstructionAndDestructionMessagesInDocumentOrder) {
    RegisterClasses();
    LogCapture capture;
    Journal journal;
    ObjectSmartPointer<JournalReceiver> screen(new JournalReceiver("screen", journal));
    ObjectSmartPointer<JournalReceiver> panel(new JournalReceiver("panel", journal));
    {
        ObjectSmartPointer<XmlElement> xml = Parse(SCREEN);
        ObjectSmartPointer<Control> tree = ControlFactory::CreateControl(ObjectWeakPointer<Control>(), xml);
        ASSERT_TRUE(tree != NULL);
        EXPECT_EQ((Journal{"screen: shown A", "screen: shown B", "panel: shown C"}), journal);
        journal.clear();
        xml->CheckVisited();
        // Releasing the only pointer destroys the tree; the destruction messages come in document
        // order too, not in reverse.
        tree = nullptr;
        EXPECT_EQ((Journal{"screen: gone A", "screen: gone B", "panel: gone C"}), journal);
    }
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
}

// With no destruction element, the missing part is reported as a failed check, yet the
// construction message is still sent once; nothing more is sent when the definition goes.
TEST(CommonDefinitionsTest, ConstructionMessageGoesAfterBothChildrenAreRead) {
    LogCapture capture;
    Journal journal;
    ObjectSmartPointer<JournalReceiver> screen(new JournalReceiver("screen", journal));
    // The destruction part is missing: reported while reading, before anything is sent.
    ObjectSmartPointer<XmlElement> xml =
        Parse(R"(<CreationMessageDefinition><construction receiver="screen" message="hello"/></CreationMessageDefinition>)");
    {
        ObjectSmartPointer<Definition> definition = CreateCommonDefinition(xml);
        ASSERT_TRUE(definition != NULL);
        EXPECT_TRUE(check_reports::Reported(capture, "_object != NULL"));
        EXPECT_EQ((Journal{"screen: hello"}), journal);
    }
    EXPECT_EQ((Journal{"screen: hello"}), journal);  // nothing to send when it goes
}

// Element names that are not definitions, and a null element, all give NULL from the factory
// without logging an error.
TEST(CommonDefinitionsTest, FactoryKnowsItsSevenNamesOnly) {
    LogCapture capture;
    for (const char* name : {"StaticTextureControl", "Resources", "template", "base"}) {
        ObjectSmartPointer<XmlElement> xml(new XmlElement(name));
        EXPECT_TRUE(CreateCommonDefinition(xml) == NULL) << name;
    }
    EXPECT_TRUE(CreateCommonDefinition(ObjectWeakPointer<XmlElement>()) == NULL);
    EXPECT_EQ(0, capture.ErrorCount());
}

class VariableDefinitionsTest : public StorageFixture {};

// DefUndef sets the variable over its old value, and on destruction removes the name instead of
// restoring "old".
TEST_F(VariableDefinitionsTest, DefUndefOverwritesAndRemovesUndefRemovesWhenItGoes) {
    LoadEmpty();
    LogCapture capture;
    PermanentStorage::SetLocalString("mode", "old");
    {
        ObjectSmartPointer<Definition> def = CreateCommonDefinition(
            Parse(R"(<DefUndefVariableDefinition><variable name="mode" value="shop"/></DefUndefVariableDefinition>)"));
        EXPECT_EQ("shop", PermanentStorage::GetLocalString("mode"));
    }
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("mode"));

    {
        // Undef removes the name when it goes, even though the value was set after the definition
        // was made.
        ObjectSmartPointer<Definition> undef = CreateCommonDefinition(
            Parse(R"(<UndefVariableDefinition><variable name="hint"/></UndefVariableDefinition>)"));
        PermanentStorage::SetLocalString("hint", "set by someone else");
        EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("hint"));
    }
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("hint"));
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
}

// The fake backend records each call; a definition plays its sample once when made, the name
// "null" plays nothing, and neither adds a call when destroyed.
TEST(PlaySampleDefinitionTest, PlaysOnceWhenMadeAndNothingWhenGone) {
    FakeAudioBackend fake;
    ScopedAudioBackend scope{fake};
    int window = 0;
    Sound::soundSystem.Init(&window);
    Sound::soundSystem.AddSample("click", "click.wav", 4);
    fake.ClearCalls();
    {
        ObjectSmartPointer<Definition> play = CreateCommonDefinition(Parse(R"(<PlaySampleDefinition name="click"/>)"));
        EXPECT_EQ(1u, fake.Calls().size());
        ObjectSmartPointer<Definition> silent = CreateCommonDefinition(Parse(R"(<PlaySampleDefinition name="null"/>)"));
        EXPECT_EQ(1u, fake.Calls().size());
    }
    EXPECT_EQ(1u, fake.Calls().size());
    Sound::soundSystem.Shutdown();
}

// A reshow time is accepted from zero up to the initial time inclusive; 2.0 above 1.0 and -0.5 are
// reported.
TEST(HelpTimesTest, ReshowMustLieBetweenZeroAndInitial) {
    struct Case {
        const char* xml;
        bool reported;
    };
    const Case cases[] = {
        {R"(<help initial="1.5" reshow="0.5"/>)", false},
        {R"(<help initial="1.5" reshow="1.5"/>)", false},
        {R"(<help initial="1.0" reshow="0.0"/>)", false},
        {R"(<help initial="1.0" reshow="2.0"/>)", true},
        {R"(<help initial="1.0" reshow="-0.5"/>)", true},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        // Reporting does not stop construction: every case still builds a HelpTimes object.
        ObjectSmartPointer<HelpTimes> times(new HelpTimes(Parse(c.xml)));
        EXPECT_EQ(c.reported, capture.Failed("0-0-upto-reshow-time-and-reshow-time"))
            << c.xml;
    }
    ObjectSmartPointer<HelpTimes> times(new HelpTimes(Parse(R"(<help initial="2.5" reshow="0.5"/>)")));
    EXPECT_FLOAT_EQ(2.5f, times->GetInitialTime());
    EXPECT_FLOAT_EQ(0.5f, times->GetReshowTime());
}

}  // namespace
