/*
 * Checks the typed attribute accessors of XmlElement: setters that replace a value in place or
 * append, bit-exact float round trips, and defaults for missing attributes. It also covers the
 * pointer check that a needed but missing attribute fails, and the rect, colour, mouse-position
 * and root helpers. Throughout, it follows the visited marks that reads leave on attributes, which
 * IsVisitedTree reports for the element.
 */
#include <gtest/gtest.h>

#include "core/MousePosRememberer.h"
#include "core/XmlDocument.h"
#include "tests/core/FloatBits.h"
#include "tests/core/XmlTestSupport.h"

using float_bits::Bits;
using testing_support::LogCapture;
using namespace xml_test;

namespace {

// Walks the raw attribute list from the first attribute up to the barrier that ends it, giving the
// names in order, each followed by a comma.
std::string AttributeNames(const ObjectWeakPointer<XmlElement>& e) {
    std::string names;
    for (XmlAttribute* a = e->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) names += a->NameRef() + ",";
    return names;
}

}  // namespace

// Setting a a second time keeps its first place, so the order stays a,b,c. The smallest int is
// stored as text "-2147483648" and reads back through both the int getter and the typed getter.
// ReplaceAttribute changes b's value without moving it. RemoveAttribute unlinks a and hands the
// attribute back.
TEST(XmlAttributeAccess, SettersReplaceInPlaceOrAppend) {
    LogCapture log;
    ObjectSmartPointer<XmlElement> e = Element("e");
    e->SetStringAttribute("a", "1");
    e->SetIntAttribute("b", -2147483647 - 1);
    e->SetBoolAttribute("c", true);
    e->SetStringAttribute("a", "x");
    EXPECT_EQ(AttributeNames(e), "a,b,c,");
    EXPECT_EQ(e->GetStringAttribute("a"), "x");
    EXPECT_EQ(e->GetIntAttribute("b"), -2147483647 - 1);
    EXPECT_TRUE(e->GetBoolAttribute("c"));
    EXPECT_EQ(e->GetTypedAttribute<std::string>("b"), "-2147483648");
    EXPECT_EQ(e->GetTypedAttribute<int>("b"), -2147483647 - 1);
    EXPECT_TRUE(e->GetTypedAttribute<bool>("c"));

    ObjectWeakPointer<XmlAttribute> replaced = e->ReplaceAttribute("b", "7");
    EXPECT_EQ(replaced->GetValue(), "7");
    EXPECT_EQ(AttributeNames(e), "a,b,c,");
    ObjectSmartPointer<XmlAttribute> removed = e->RemoveAttribute("a");
    EXPECT_EQ(removed->GetValue(), "x");
    EXPECT_EQ(AttributeNames(e), "b,c,");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(XmlAttributeAccess, FloatsComeBackBitForBit) {
    LogCapture log;
    ObjectSmartPointer<XmlElement> e = Element("e");
    // The values include the largest float, the smallest subnormal and -0.0, whose sign only the
    // bit comparison catches.
    for (float f : {1.0f, 0.1f, -3.5e-30f, 3.4028235e38f, 1e-45f, -0.0f}) {
        e->SetFloatAttribute("f", f);
        EXPECT_EQ(Bits(e->GetFloatAttribute("f")), Bits(f)) << e->GetStringAttribute("f");
    }
    e->SetFloatAttribute("g", 1.0f);
    // The stored text holds a decimal exponent form and, after a slash, the float's bits in hex:
    // 0x3F800000 for 1.0.
    EXPECT_EQ(e->GetStringAttribute("g"), "1.000000e+000/0x3F800000");
    // Plain decimal text without the hex part still reads as a float, with no error.
    e->SetStringAttribute("d", "0.25");
    EXPECT_EQ(e->GetFloatAttributeOrDef("d", 9.0f), 0.25f);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Missing attributes give the default and log nothing. Present attributes are marked when read,
// even when their text is rejected. "True" is not read as true: false comes back, not the default
// true.
TEST(XmlAttributeAccess, DefaultsMarkNothingAndPresentValuesAreMarkedEvenWhenMalformed) {
    ObjectSmartPointer<XmlDocument> d = ReadText("<e n='007' b='True' s='v' f='1'/>");
    ObjectWeakPointer<XmlElement> e = d->GetRoot();
    LogCapture log;
    EXPECT_EQ(e->GetIntAttributeOrDef("missing", 5), 5);
    EXPECT_EQ(e->GetStringAttributeOrDef("missing", "d"), "d");
    EXPECT_FALSE(e->GetBoolAttributeOrDef("missing", false));
    EXPECT_EQ(e->GetFloatAttributeOrDef("missing", 2.5f), 2.5f);
    EXPECT_EQ(log.ErrorCount(), 0);
    // No default read marked anything, so the root's attributes are all still unvisited.
    EXPECT_FALSE(e->IsVisitedTree());

    e->GetIntAttributeOrDef("n", 5);
    EXPECT_TRUE(log.Failed("image-is-to-string-value"));
    EXPECT_FALSE(e->GetBoolAttributeOrDef("b", true));
    EXPECT_EQ(e->GetStringAttributeOrDef("s", "d"), "v");
    e->GetFloatAttributeOrDef("f", 0.0f);
    EXPECT_EQ(log.ErrorCount(), 3);
    EXPECT_TRUE(e->IsVisitedTree());
}

// Each getter gives a zero value for the missing x, and ReplaceAttribute and RemoveAttribute give
// null. All six fail the same _object != NULL check, which is logged once.
TEST(XmlAttributeAccess, MissingNeededAttributeFailsThePointerCheck) {
    ObjectSmartPointer<XmlElement> e = Element("e");
    {
        LogCapture log;
        EXPECT_EQ(e->GetIntAttribute("x"), 0);
        EXPECT_EQ(e->GetStringAttribute("x"), "");
        EXPECT_FALSE(e->GetBoolAttribute("x"));
        EXPECT_EQ(e->GetFloatAttribute("x"), 0.0f);
        EXPECT_TRUE(e->ReplaceAttribute("x", "1") == NULL);
        EXPECT_TRUE(e->RemoveAttribute("x") == NULL);
        EXPECT_EQ(log.ErrorCount(), 1);  // the one check fails six times: written once
        EXPECT_TRUE(log.Contains("_object != NULL"));
    }
    // Under AssertThrowGuard the same missing-attribute failure throws AssertionFailedException
    // instead of only being logged.
    AssertThrowGuard guard;
    EXPECT_THROW(e->GetColorAttribute("x"), AssertionFailedException);
}

// GetRect reads x, y, width and height, and LoadMousePos takes x and y. The root helpers read the
// document root's attributes, or give the default when the attribute is absent.
TEST(XmlAttributeAccess, RectColourMouseAndRootConstants) {
    LogCapture log;
    ObjectSmartPointer<XmlDocument> d =
        ReadText("<e x='1' y='-2' width='30' height='40' c='#FF000080' k='0.5' i='3' extra='1'/>");
    ObjectWeakPointer<XmlElement> e = d->GetRoot();
    const Rect r = e->GetRect();
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, -2);
    EXPECT_EQ(r.width, 30);
    EXPECT_EQ(r.height, 40);
    const Color c = e->GetColorAttribute("c");
    // "#FF000080" gives the word 0x80FF0000: the last two hex digits go to the top byte, and the
    // first six stay in order below them.
    EXPECT_EQ(c.GetWord(), 0x80FF0000u);
    ObjectSmartPointer<MousePosRememberer> mouse(new MousePosRememberer);
    LoadMousePos(*mouse, e);
    EXPECT_EQ(mouse->GetMousePos(), Point(1, -2));
    EXPECT_EQ(GetRootFloatAttributeOrDef(d, "k", 0.0f), 0.5f);
    EXPECT_EQ(GetRootIntAttributeOrDef(d, "i", 0), 3);
    EXPECT_EQ(GetRootIntAttributeOrDef(d, "none", 8), 8);
    EXPECT_FALSE(e->IsVisitedTree());  // "extra" was never asked for
    // Reading extra, the one attribute still unread, makes the whole tree visited.
    e->GetAttribute("extra");
    EXPECT_TRUE(e->IsVisitedTree());
    EXPECT_EQ(log.ErrorCount(), 0);
}
