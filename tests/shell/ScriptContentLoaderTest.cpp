/*
 * Tests ScriptMap's XML loaders. Each one reads a fixture document and hands its root, or copies
 * of its template elements, to a callback in the shared ScriptServices. Each test swaps one
 * callback for a lambda that records what it gets, then checks the log's error count and named
 * failed checks. A document with parts the callback never read is reported, and a wrong root or a
 * bad template is a failed check that does not stop the load. The last test runs a loader from Lua
 * and checks that a ScriptError from the callback ends the script and releases the document.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/XmlElement.h"
#include "shell/ScriptMap.h"
#include "tests/shell/ScriptTestSupport.h"
#include "shell/ScriptServices.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// XML fixtures have their own folder, apart from the Lua fixtures that script_test::Fixture points
// to.
std::string XmlFixture(const std::string& name) {
    return std::string(MARIVEL_SOURCE_DIR) + "/tests/shell/fixtures/script/" + name;
}

class ScriptContentLoaderTest : public testing::Test {
protected:
    // The lambdas capture test locals by reference, so resetting the services keeps a later test
    // from calling into a finished test's frame.
    void TearDown() override { GetScriptServices() = ScriptServices(); }
};

TEST_F(ScriptContentLoaderTest, ControlTreeRootGoesToTheContainerAndUnreadPartsAreReported) {
    std::vector<std::string> roots;
    GetScriptServices().setRootContainer = [&](const ObjectWeakPointer<XmlElement>& root) {
        roots.push_back(root->NameRef());
        // Reading the child's "name" keeps that attribute out of what the visit check reports
        // after the callback returns.
        ObjectWeakPointer<XmlElement> child = root->GetFirstChildElement();
        ASSERT_TRUE(child != NULL);
        child->GetAttribute("name");
    };
    {
        LogCapture log;
        ScriptMap::LoadControlTree(XmlFixture("tree.xml"));
        ASSERT_EQ(roots, std::vector<std::string>{"ControlContainer"});
        // The unread attribute "extra" is reported by the visit check.
        EXPECT_GE(log.ErrorCount(), 1) << log.Text();
        EXPECT_FALSE(log.Failed("root-get-name-is-controlcontainer"));
    }
    {
        LogCapture log;
        // The root here has the wrong name: the check fails, but the callback still gets the root,
        // so roots grows to two.
        ScriptMap::LoadControlTree(XmlFixture("wrongroot.xml"));
        EXPECT_EQ(log.ErrorCount(), 1) << log.Text();
        EXPECT_TRUE(log.Failed("root-get-name-is-controlcontainer"));
        EXPECT_EQ(roots.size(), 2u);  // built all the same
    }
    {
        LogCapture log;
        // A missing file logs at least one error and never reaches the callback, so roots stays at
        // two.
        ScriptMap::LoadControlTree(XmlFixture("missing.xml"));
        EXPECT_GE(log.ErrorCount(), 1);
        EXPECT_EQ(roots.size(), 2u);
    }
}

TEST_F(ScriptContentLoaderTest, TemplatesRegisterDeepCopiesOfTheirFirstElement) {
    std::vector<std::string> registered;
    std::vector<ObjectSmartPointer<XmlElement>> copies;
    GetScriptServices().addTemplate = [&](const std::string& name, const ObjectSmartPointer<XmlElement>& element) {
        registered.push_back(name + ":" + element->NameRef());
        copies.push_back(element);
    };
    LogCapture log;
    ScriptMap::LoadTemplate(XmlFixture("templates.xml"));
    // The misnamed element is a failed check and registers all the same; the one without an
    // element is a failed check and registers nothing.
    const std::vector<std::string> expected = {"button:Button", "panel:Panel"};
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(log.ErrorCount(), 2) << log.Text();
    EXPECT_TRUE(log.Failed("child-get-name-is-template"));
    EXPECT_TRUE(log.Failed("body-not-null"));
    // The copies outlive the document and keep their attributes.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0]->HasAttribute("text"));
}

TEST_F(ScriptContentLoaderTest, ResourceListRootGoesToTheResourceLoader) {
    std::vector<std::string> roots;
    GetScriptServices().loadResources = [&](const std::string&, const ObjectWeakPointer<XmlElement>& root) {
        roots.push_back(root->NameRef());
        // Marking the whole tree visited leaves nothing unread, which is why no error is expected.
        root->MarkVisitedTree();
    };
    LogCapture log;
    ScriptMap::LoadResource(XmlFixture("resources.xml"));
    EXPECT_EQ(roots, std::vector<std::string>{"Resources"});
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(ScriptContentLoaderTest, ScriptErrorFromALoaderEndsTheScriptAndReleasesTheDocument) {
    // Held as a weak pointer, so it can show the document's release without keeping the document
    // alive.
    ObjectWeakPointer<XmlElement> seen;
    GetScriptServices().loadResources = [&](const std::string&, const ObjectWeakPointer<XmlElement>& root) {
        seen = root;
        throw ScriptError("window closed");
    };
    script_test::State();
    // The assignment after the call shows whether the script went on past the throw.
    const std::string code = "LoadResource('" + XmlFixture("resources.xml") + "') loaderAfter = 1";
    EXPECT_EQ(script_test::RunLua(code), "window closed");
    EXPECT_EQ(script_test::Eval("loaderAfter"), "nil");
    // The document was released on the way out.
    ASSERT_TRUE(seen.GetLinkInfo() != nullptr);
    // A hard link count below zero, read through the link info that the weak pointer still holds,
    // shows the document was released.
    EXPECT_LT(seen.GetLinkInfo()->_hardLinkCount, 0);
}

}  // namespace
