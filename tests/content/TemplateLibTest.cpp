// The template registry, parameters, changes and the full-instantiation check.
#include <gtest/gtest.h>

#include <memory>

#include "content/ResourceManager.h"
#include "content/Template.h"
#include "content/TemplateLib.h"
#include "core/DataFolder.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/core/CheckReports.h"

namespace {

using content_test::Parse;
using content_test::Text;
using check_reports::Reported;
using testing_support::LogCapture;

// The dump lands in the data folder, never in the working folder.
std::string Dump() { return dataFolder + "not-fully-instantiated.xml"; }

// Register parses a template text and adds it under a name. TearDown removes the names the tests
// register, because the registry outlives each test.
class TemplateLibTest : public content_test::ContentTest {
protected:
    void Register(const std::string& name, const std::string& text) { TemplateLib::AddTemplate(Parse(text), name); }
    void TearDown() override {
        for (const char* name : {"T", "U", "icon", "base"}) {
            if (TemplateLib::HasTemplate(name)) TemplateLib::RemoveTemplate(name);
        }
        ContentTest::TearDown();
    }
};

TEST_F(TemplateLibTest, WorkedExampleOfChanges) {
    Register("T", "<Button text='[title] - Buy'><_icon_/></Button>");
    // Runs the same changes with their two children in both orders.
    for (bool textFirst : {false, true}) {
        LogCapture capture;
        // Deletes any earlier dump, so FileExists shows only this pass.
        std::remove(Dump().c_str());
        ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate("T");
        const std::string defineElement =
            "<defineElement template='_icon_'><Picture textureId='[icon]'/></defineElement>";
        const std::string defineText = "<defineText template='[icon]' instance='shell_icon'/>";
        // The title attribute fills [title]. defineElement puts a Picture carrying [icon] in place
        // of _icon_, and defineText then fills [icon].
        ObjectSmartPointer<XmlElement> changes = Parse("<changes title='Shells'>" +
                                                       (textFirst ? defineText + defineElement
                                                                  : defineElement + defineText) +
                                                       "</changes>");
        TemplateLib::ApplyChanges(copy, changes);
        TemplateLib::CheckFullyInstantiated(copy);
        // Children apply in document order. With defineText first, [icon] is not yet in the tree,
        // so that step reports is-changed, and the [icon] left behind makes the check report and
        // write the dump.
        if (!textFirst) {
            EXPECT_EQ("<Button text=\"Shells - Buy\"><Picture textureId=\"shell_icon\"/></Button>", Text(copy));
            EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
            EXPECT_FALSE(testing_support::FileExists(Dump()));
        } else {
            EXPECT_TRUE(capture.Failed("is-changed"));
            EXPECT_TRUE(capture.Failed("substr-is-frameid"));
            EXPECT_TRUE(testing_support::FileExists(Dump()));
            EXPECT_FALSE(testing_support::FileExists("not-fully-instantiated.xml"));
            EXPECT_NE(std::string::npos, testing_support::ReadFile(Dump()).find("[icon]"));
        }
    }
    // The registered template is never changed by instancing.
    EXPECT_EQ("<Button text=\"[title] - Buy\"><_icon_/></Button>", Text(TemplateLib::GetTemplate("T")));
}

// DefineText replaces each occurrence in attributes and text once, without rescanning the value
// ("1[a]2" stays as it is). In a defineText child it changes instance but not template. A name
// must open with '[' and end with its only ']', and finding nothing to replace is reported as
// is-changed.
TEST_F(TemplateLibTest, DefineTextCases) {
    struct Case {
        const char* tree;
        const char* what;
        const char* value;
        const char* result;
        const char* report;  // nullptr: none
    } cases[] = {
        {"<a v='x[a]y'/>", "[a]", "1[a]2", "<a v=\"x1[a]2y\"/>", nullptr},
        {"<a v='[a][b]'/>", "[a]", "1", "<a v=\"1[b]\"/>", nullptr},
        {"<a><b>t [a]</b></a>", "[a]", "z", "<a><b>t z</b></a>", nullptr},
        {"<a><defineText template='[a]' instance='[a]'/></a>", "[a]", "q",
         "<a><defineText template=\"[a]\" instance=\"q\"/></a>", nullptr},
        {"<a v='[b]'/>", "[a]", "1", "<a v=\"[b]\"/>", "is-changed"},
        {"<a v='[a]'/>", "a]", "1", "<a v=\"[a]\"/>", "open-pos-is-0"},
        {"<a v='[a]'/>", "[a][b]", "1", "<a v=\"[a]\"/>", "close-pos-is-name-length-1"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        ObjectSmartPointer<XmlElement> tree = Parse(c.tree);
        TemplateLib::DefineText(tree, c.what, c.value);
        EXPECT_EQ(c.result, Text(tree)) << c.tree;
        if (c.report) {
            EXPECT_TRUE(capture.Failed(c.report)) << c.tree << capture.Text();
        } else {
            EXPECT_EQ(0, capture.ErrorCount()) << c.tree << capture.Text();
        }
    }
}

TEST_F(TemplateLibTest, ElementParameters) {
    LogCapture capture;
    ObjectSmartPointer<XmlElement> tree = Parse("<a><_p_/><b><_p_/><c/></b></a>");
    ObjectSmartPointer<XmlElement> value = Parse("<v k='1'><w/></v>");
    // DefineElement replaces each _p_ element, at any depth, with a copy of the value tree;
    // RemoveElement deletes each of them.
    TemplateLib::DefineElement(tree, "_p_", value);
    EXPECT_EQ("<a><v k=\"1\"><w/></v><b><v k=\"1\"><w/></v><c/></b></a>", Text(tree));
    tree = Parse("<a><_p_/><b><_p_/><c/></b></a>");
    TemplateLib::RemoveElement(tree, "_p_");
    EXPECT_EQ("<a><b><c/></b></a>", Text(tree));
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    // A second removal finds no _p_ left and reports is-changed.
    TemplateLib::RemoveElement(tree, "_p_");
    EXPECT_TRUE(capture.Failed("is-changed"));
    // Names with '_' at one end only are taken for malformed parameters.
    EXPECT_TRUE(TemplateLib::IsElementParameter("_x"));
    EXPECT_TRUE(capture.Failed("name-length-from-3"));
    EXPECT_FALSE(TemplateLib::IsElementParameter("plain"));
}

TEST_F(TemplateLibTest, RegistryReportsFaults) {
    LogCapture capture;
    Register("T", "<one/>");
    // Registering T again is reported, yet the later template replaces the first.
    Register("T", "<two/>");
    EXPECT_TRUE(capture.Failed("all-templates-find-template-name-is-all"));
    EXPECT_EQ("<two/>", Text(TemplateLib::GetTemplate("T")));
    // A '[' in the name is reported; the name is then removed before U is registered.
    Register("U[", "<x/>");
    EXPECT_TRUE(capture.Failed("template-name-find-char-is-string-npos"));
    TemplateLib::RemoveTemplate("U[");
    // An element parameter with attributes and an empty text parameter "[]" are each reported.
    Register("U", "<x><_bad_ a='1'/><y v='[]'/></x>");
    EXPECT_TRUE(Reported(capture, "xe->GetFirstAttribute() == NULL"));
    EXPECT_TRUE(capture.Failed("param-length-from-3"));
    // Copying an unknown name returns NULL and logs an error.
    EXPECT_TRUE(TemplateLib::CopyTemplate("missing") == NULL);
    EXPECT_TRUE(check_reports::ErrorReported(capture, "Template missing not found"));
    // Removed and registered again.
    TemplateLib::RemoveTemplate("T");
    EXPECT_FALSE(TemplateLib::HasTemplate("T"));
    Register("T", "<three/>");
    EXPECT_EQ("<three/>", Text(TemplateLib::GetTemplate("T")));
}

TEST_F(TemplateLibTest, FullInstantiationDumpOnlyForLeftovers) {
    // [frameId] may stay, whole or inside a longer value. Comments are not checked, and a
    // defineText's template attribute counts as no leftover. Any other text parameter or element
    // parameter makes the check log two errors and write the dump.
    struct Case {
        const char* tree;
        bool clean;
    } cases[] = {
        {"<a t='[frameId]'><b>text</b><!-- [c] --></a>", true},
        {"<a><defineText template='[p]' instance='v'/></a>", true},
        {"<a t='x[frameId]y'/>", true},
        {"<a t='[left]'/>", false},
        {"<a><b>[left]</b></a>", false},
        {"<a><_left_/></a>", false},
    };
    for (const Case& c : cases) {
        std::remove(Dump().c_str());
        LogCapture capture;
        ObjectSmartPointer<XmlElement> tree = Parse(c.tree);
        TemplateLib::CheckFullyInstantiated(tree);
        EXPECT_EQ(!c.clean, testing_support::FileExists(Dump())) << c.tree;
        EXPECT_EQ(c.clean ? 0 : 2, capture.ErrorCount()) << c.tree << capture.Text();
        tree->MarkVisitedTree();
    }
}

// The attributes of a changes element substitute in their order, as a DefineText each would: a
// value may bring in a later parameter, not an earlier one, and a parameter without a pair is
// reported.
TEST_F(TemplateLibTest, ChangeAttributesSubstituteInTheirOrder) {
    struct Case {
        const char* changes;
        const char* expected;
        int errors;
    };
    // In the first case, a's value [b] is filled by b afterwards, giving x-x. In the second, b's
    // value [a] arrives after [a] was already replaced, so it stays. In the fourth, d has nothing
    // to replace and is reported once.
    const Case cases[] = {
        {"<changes a='[b]' b='x' c='y'/>", "<T v=\"x-x\" w=\"y\">x y</T>", 0},
        {"<changes a='x' b='[a]' c='y'/>", "<T v=\"x-[a]\" w=\"y\">x y</T>", 0},
        {"<changes c='[' a='x' b='y'/>", "<T v=\"x-y\" w=\"[\">x [</T>", 1},
        {"<changes a='x' d='q' b='y' c='z'/>", "<T v=\"x-y\" w=\"z\">x z</T>", 1},
    };
    const std::string tree = "<T v='[a]-[b]' w='[c]'>[a] [c]</T>";
    for (const Case& c : cases) {
        LogCapture together;
        ObjectSmartPointer<XmlElement> changed = Parse(tree);
        TemplateLib::ApplyChanges(changed, Parse(c.changes));
        EXPECT_EQ(c.expected, Text(changed)) << c.changes;
        EXPECT_EQ(c.errors, together.ErrorCount()) << c.changes << together.Text();

        // Applies the same attributes as separate DefineText calls in attribute order; both paths
        // must give the same tree and the same error count.
        LogCapture oneByOne;
        ObjectSmartPointer<XmlElement> stepped = Parse(tree);
        ObjectSmartPointer<XmlElement> changes = Parse(c.changes);
        for (ObjectWeakPointer<XmlAttribute> a = changes->GetFirstAttribute(); a != NULL; a = a->GetNextAttribute()) {
            TemplateLib::DefineText(stepped, "[" + a->GetName() + "]", a->GetValue());
        }
        EXPECT_EQ(Text(stepped), Text(changed)) << c.changes;
        EXPECT_EQ(oneByOne.ErrorCount(), together.ErrorCount()) << c.changes;
        changes->MarkVisitedTree();
    }
}

TEST_F(TemplateLibTest, ChangesFromResourcesAndTemplates) {
    LogCapture capture;
    // Loads the string resource that instanceResourceName reads below.
    ResourceManager::LoadResources(Parse("<Resources><Strings><string name='tl_greeting' value='Hello'/>"
                                         "</Strings></Resources>"));
    Register("icon", "<Picture id='i'/>");
    ObjectSmartPointer<XmlElement> tree = Parse("<a t='[g]'><_x_/><_y_/></a>");
    // instanceResourceName takes its text from the string resource, and a nested changes element
    // is applied in turn. instanceTemplateName copies a registered template, and remove='true'
    // deletes the element.
    TemplateLib::ApplyChanges(
        tree, Parse("<changes><defineText template='[g]' instanceResourceName='tl_greeting'/>"
                    "<changes><defineElement template='_x_' instanceTemplateName='icon'/></changes>"
                    "<defineElement template='_y_' remove='true'/></changes>"));
    EXPECT_EQ("<a t=\"Hello\"><Picture id=\"i\"/></a>", Text(tree));
    // An empty changes element and a null one both leave the tree as it was, with no error logged.
    TemplateLib::ApplyChanges(tree, Parse("<changes/>"));
    TemplateLib::ApplyChanges(tree, ObjectWeakPointer<XmlElement>());
    EXPECT_EQ("<a t=\"Hello\"><Picture id=\"i\"/></a>", Text(tree));
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
}

TEST_F(TemplateLibTest, TemplateFileAndDefinitions) {
    testing_support::WriteFile(dir + "templates.xml",
                               "<Templates>\n"
                               "  <Template templateName='T'><Button text='[t]'/><Extra/></Template>\n"
                               "  <Templat templateName='U'><Panel/></Templat>\n"
                               "</Templates>\n");
    LogCapture capture;
    // Each Template child registers its first child under templateName. T's second child Extra is
    // left unread and reported in the not-visited dump, and the misspelled Templat is reported but
    // still registered.
    TemplateLib::LoadTemplateFile("templates.xml");
    EXPECT_EQ("<Button text=\"[t]\"/>", Text(TemplateLib::GetTemplate("T")));
    EXPECT_EQ("<Panel/>", Text(TemplateLib::GetTemplate("U")));
    EXPECT_TRUE(capture.Failed("child-get-name-is-template"));
    EXPECT_TRUE(capture.Contains("not-visited-marked.xml"));  // the second child of T

    // A Template definition from a base with changes, alive as long as the definition.
    LogCapture second;
    {
        // A Template built from a definition registers its name by copying base T and applying the
        // changes to the copy; the registration lasts as long as the object.
        ObjectSmartPointer<Template> derived(new Template(
            Parse("<Template templateName='base'><base templateName='T'/><changes t='ok'/></Template>")));
        EXPECT_EQ("<Button text=\"ok\"/>", Text(TemplateLib::GetTemplate("base")));
    }
    // Destroying the definition removed base and left T untouched.
    EXPECT_FALSE(TemplateLib::HasTemplate("base"));
    EXPECT_EQ("<Button text=\"[t]\"/>", Text(TemplateLib::GetTemplate("T")));
    EXPECT_EQ(0, second.ErrorCount()) << second.Text();
}

TEST_F(TemplateLibTest, DefinitionLeavesANameTakenOverByALaterOne) {
    LogCapture capture;
    // Held through a unique_ptr so the first definition can be destroyed while the later one lives
    // on.
    auto first = std::make_unique<ObjectSmartPointer<Template>>(
        new Template(Parse("<Template templateName='N'><One/></Template>")));
    ObjectSmartPointer<Template> later(new Template(Parse("<Template templateName='N'><Two/></Template>")));
    EXPECT_EQ(1, capture.ErrorCount());  // the name was not new
    // Dropping the first definition does not remove N, which the later definition now holds.
    first.reset();
    ASSERT_TRUE(TemplateLib::HasTemplate("N"));
    EXPECT_EQ("<Two/>", Text(TemplateLib::GetTemplate("N")));
    // Dropping the later definition removes N.
    later = nullptr;
    EXPECT_FALSE(TemplateLib::HasTemplate("N"));
}

TEST_F(TemplateLibTest, ShutdownEmptiesTheRegistry) {
    Register("Kept", "<A><B/></A>");
    ObjectWeakPointer<XmlElement> kept = TemplateLib::GetTemplate("Kept");
    // RemoveAllTemplates drops every entry along with its element; the weak pointer kept from
    // GetTemplate sees this through its link info.
    TemplateLib::RemoveAllTemplates();
    EXPECT_FALSE(TemplateLib::HasTemplate("Kept"));
    EXPECT_EQ(-1, kept.GetLinkInfo()->_hardLinkCount);  // the element is gone
}

}  // namespace
