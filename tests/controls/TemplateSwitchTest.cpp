// Template instance and XML file controls, and the variable-driven switch over the persistent
// storage: building, changes, missing templates and files, rebuilding on a change of value or of
// the active player.

#include <unistd.h>

#include "controls/TemplateInstanceControl.h"
#include "controls/VariableDrivenSwitchControl.h"
#include "core/DataFolder.h"
#include "core/PermanentStorage.h"
#include "tests/controls/FlowTestSupport.h"

using testing_support::LogCapture;

namespace flow_test {
namespace {

// Fixture that points dataFolder at the test's own folder and loads a storage whose active player
// is p, with a second player q. It also registers four templates; three are plain recorders and
// "named" takes a [name] parameter.
class TemplateSwitchTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The previous folder is kept so that TearDown can restore it for later tests.
        _savedFolder = dataFolder;
        dataFolder = dir;
        testing_support::WriteFile(dataFolder + "Storage.xml", "<Storage><Globals/><ActivePlayer name=\"p\"/></Storage>");
        PermanentStorage::Load();
        // The local value 2 is set while p is active, and p is made active again below. This gives
        // p a stored "screen" of 2 and leaves q without one.
        PermanentStorage::SetLocalInt("screen", 2);
        PermanentStorage::CreatePlayer("q");
        PermanentStorage::SetActivePlayer("p");
        AddTemplate("one", RecorderXml("one", 0, 0, 1, 1));
        AddTemplate("two", RecorderXml("two", 0, 0, 1, 1));
        AddTemplate("other", RecorderXml("other", 0, 0, 1, 1));
        // Built without changes, this template keeps the unfilled parameter [name] in its name
        // attribute.
        AddTemplate("named", "<Recorder name=\"[name]\" width=\"1\" height=\"1\">" + Pos(0, 0) + "</Recorder>");
    }
    void TearDown() override {
        // The built tree is released before the storage is discarded and before the folder is
        // restored.
        container = nullptr;
        if (PermanentStorage::IsLoaded()) PermanentStorage::Discard();
        dataFolder = _savedFolder;
        FlowTest::TearDown();
    }
    // Builds a switch over the storage variable "screen"; the caller chooses its scope, type and
    // default value and passes the state elements.
    std::string Switch(const std::string& scope, const std::string& type, const std::string& def,
                       const std::string& states) {
        return "<VariableDrivenSwitchControl>" + Pos(0, 0) + "<variable type=\"" + type + "\" scope=\"" + scope +
               "\" name=\"screen\" defaultValue=\"" + def + "\"/><states>" + states +
               "</states></VariableDrivenSwitchControl>";
    }
    static std::string State(const std::string& value, const std::string& name) {
        return "<state variableValue=\"" + value + "\" templateName=\"" + name + "\"/>";
    }
    static std::string Default(const std::string& name) {
        return "<state default=\"true\" templateName=\"" + name + "\"/>";
    }
    // Counts the trace entries "<name> made", which gives the number of recorders built under that
    // name.
    int Made(const std::string& name) { return static_cast<int>(std::count(Trace().begin(), Trace().end(), name + " made")); }

    std::string _savedFolder;
};

TEST_F(TemplateSwitchTest, TemplateInstanceBuildsFromTheTemplateOrAChangedCopy) {
    LogCapture log;
    Build("<TemplateInstanceControl>" + Pos(0, 0) + "<base templateName=\"one\"/></TemplateInstanceControl>");
    EXPECT_EQ(Made("one"), 1);
    Build("<TemplateInstanceControl>" + Pos(0, 0) +
          "<base templateName=\"named\"/><changes name=\"changed\"/>"
          "</TemplateInstanceControl>");
    EXPECT_EQ(Made("changed"), 1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();

    // A parameter left in the template is reported.
    Build("<TemplateInstanceControl>" + Pos(0, 0) + "<base templateName=\"named\"/></TemplateInstanceControl>");
    // The unfilled parameter passes if either the named check appears in the log or any error was
    // logged.
    EXPECT_TRUE(log.Contains("not-fully-instantiated.xml") || log.ErrorCount() > 0);
}

TEST_F(TemplateSwitchTest, AMissingTemplateOrFileGivesAControlWithoutAChild) {
    for (const std::string& xml :
         {"<TemplateInstanceControl>" + Pos(0, 0) + "<base templateName=\"absent\"/></TemplateInstanceControl>",
          "<TemplateInstanceControl>" + Pos(0, 0) +
              "<base templateName=\"absent\"/><changes name=\"b\"/>"
              "</TemplateInstanceControl>",
          "<XmlFileControl>" + Pos(0, 0) + "<file name=\"absent.xml\"/></XmlFileControl>"}) {
        LogCapture log;
        Build(xml);
        EXPECT_GE(log.ErrorCount(), 1);
        // Each of the three failures leaves the control in place with a null child.
        EXPECT_TRUE(Root<SingleChildControl>()->GetChild() == NULL);
        // After the build errors, a click, an Escape key press, an update and a draw must log
        // nothing more.
        const int errors = log.ErrorCount();
        Click(0, 0);
        container->AcceptMessage(Message("KeyPress", "-27"));
        container->Update(0.1f);
        container->Draw();
        EXPECT_EQ(log.ErrorCount(), errors) << log.Text();
    }
}

TEST_F(TemplateSwitchTest, XmlFileControlReadsItsFileAtEveryBuild) {
    LogCapture log;
    testing_support::WriteFile(dir + "part.xml", RecorderXml("from file", 0, 0, 1, 1));
    const std::string xml = "<XmlFileControl>" + Pos(0, 0) + "<file name=\"part.xml\"/></XmlFileControl>";
    Build(xml);
    EXPECT_EQ(Made("from file"), 1);
    testing_support::WriteFile(dir + "part.xml", RecorderXml("edited", 0, 0, 1, 1));
    Build(xml);
    EXPECT_EQ(Made("edited"), 1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// A recorder that also records what the file it is built from is read for.
class UseRecorder : public controls_test::Recorder {
public:
    UseRecorder(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
        : Recorder(parent, xml) {
        // The recorder notes the factory's current file use while it is being constructed, so the
        // entry shows what the enclosing file was read for.
        controls_test::Trace().push_back("use " + ControlFactory::FileUse());
    }
};

TEST_F(TemplateSwitchTest, XmlFileControlTellsItsChildWhatItsFileIsReadFor) {
    // Registration is skipped when the name is already known, and the name is unregistered at the
    // end of the test.
    if (!ControlFactory::IsControlRegistered("UseRecorder")) {
        ControlFactory::RegisterControl("UseRecorder", ControlFactory::Make<UseRecorder>());
    }
    LogCapture log;
    testing_support::WriteFile(dir + "part.xml", "<UseRecorder name=\"part\" width=\"1\" height=\"1\">" + Pos(0, 0) +
                                                     "</UseRecorder>");
    Build("<XmlFileControl>" + Pos(0, 0) + "<file name=\"part.xml\" use=\"fish ranges\"/></XmlFileControl>");
    EXPECT_EQ(Trace().back(), "use fish ranges");
    EXPECT_EQ(ControlFactory::FileUse(), "") << "the use ends with the build";
    Build("<XmlFileControl>" + Pos(0, 0) + "<file name=\"part.xml\"/></XmlFileControl>");
    // Only an exact "use " entry counts, that is a recorder built while the use is empty; the
    // second build gives the one match.
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "use "), 1) << "a file without a use";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    ControlFactory::UnregisterControl("UseRecorder");
}

TEST_F(TemplateSwitchTest, SwitchRebuildsOnEveryChangeOfItsVariable) {
    LogCapture log;
    // Values 2 and 3 both map to "two", and any value without a state falls to "other".
    Build(Switch("global", "int", "1", State("1", "one") + State("2", "two") + State("3", "two") + Default("other")));
    EXPECT_EQ(Made("one"), 1);
    // Building wrote the default value 1 into the global storage because no value was there yet.
    EXPECT_EQ(PermanentStorage::GetGlobalInt("screen"), 1);
    container->Update(0.1f);
    // An update while the value is unchanged builds nothing new.
    EXPECT_EQ(Made("one"), 1);

    PermanentStorage::SetGlobalInt("screen", 2);
    container->Update(0.1f);
    EXPECT_EQ(Made("two"), 1);
    // The new child already receives the update that caused the rebuild.
    EXPECT_EQ(Trace().back(), "two update 0.100000");
    // The same template for the new value still gives a new child.
    PermanentStorage::SetGlobalInt("screen", 3);
    container->Update(0.1f);
    EXPECT_EQ(Made("two"), 2);
    // Value 9 has no state, so the default state's template "other" is built.
    PermanentStorage::SetGlobalInt("screen", 9);
    container->Update(0.1f);
    EXPECT_EQ(Made("other"), 1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(TemplateSwitchTest, LocalSwitchFollowsTheActivePlayer) {
    LogCapture log;
    Build(Switch("local", "int", "1", State("1", "one") + State("2", "two")));
    // Player p's local value 2 selects "two". Player q has no value, so the default 1 applies and
    // selects "one".
    EXPECT_EQ(Made("two"), 1);
    PermanentStorage::SetActivePlayer("q");
    container->Update(0.1f);
    EXPECT_EQ(Made("one"), 1);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(TemplateSwitchTest, SwitchWithoutATemplateForTheNewValueKeepsItsChild) {
    Build(Switch("global", "bool", "false", State("false", "one") + State("true", "absent")));
    const ObjectWeakPointer<Control> child = Root<SingleChildControl>()->GetChild();
    PermanentStorage::SetGlobalBool("screen", true);
    // The log is captured only after the build, so just the update's messages are checked.
    LogCapture log;
    container->Update(0.1f);
    EXPECT_TRUE(log.Contains("Template absent not found"));
    // The failed rebuild keeps the very same child object.
    EXPECT_EQ(Root<SingleChildControl>()->GetChild().AsObjectAddress(), child.AsObjectAddress());
    EXPECT_TRUE(child != NULL);
}

TEST_F(TemplateSwitchTest, MalformedSwitchesAreReported) {
    // Each case pairs a faulty switch with the check it must report. The faults are two states for
    // value 1, two defaults, a default value of 5 with no state, and an unsupported float type.
    const struct {
        std::string xml;
        const char* check;
    } cases[] = {
        {Switch("global", "int", "1", State("1", "one") + State("1", "two")),
         "template-names-find-variable-value-is"},
        {Switch("global", "int", "1", State("1", "one") + Default("two") + Default("other")),
         "default-template-name-empty"},
        {Switch("global", "int", "5", State("1", "one")), "default-value-has-a-template"},
        {Switch("global", "float", "1", State("1", "one")), "false"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Build(c.xml);
        EXPECT_TRUE(log.Reports(c.check)) << c.check << "\n" << log.Text();
    }
}

}  // namespace
}  // namespace flow_test
