// The definition base.
#include <gtest/gtest.h>

#include "content/Definition.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"

namespace {

// A Definition built on a named element logs no error, while one built on an empty weak pointer
// fails the "xe-not-null" check; each definition is destroyed at the end of its own scope, before
// the log is checked.
TEST(DefinitionTest, EmptyElementIsReported) {
    testing_support::LogCapture capture;
    ObjectSmartPointer<XmlElement> element(new XmlElement("Thing"));
    { ObjectSmartPointer<Definition> fine(new Definition(element)); }
    EXPECT_EQ(0, capture.ErrorCount());
    { ObjectSmartPointer<Definition> broken(new Definition(ObjectWeakPointer<XmlElement>())); }
    EXPECT_TRUE(capture.Failed("xe-not-null"));
}

}  // namespace
