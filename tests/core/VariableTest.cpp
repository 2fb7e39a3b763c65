/*
 * Checks the change flag of SimpleVariable and the text view that IntImageVariable gives of an int
 * variable. A variable reads as changed from construction until its value is read. It reads as
 * changed again after a write of a value unequal to the stored one. Equality is IEEE for floats
 * and byte by byte for strings. The flag is one for every pointer to the variable, and text
 * written through the image is parsed into the int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/Variable.h"
#include "tests/support/TestSupport.h"

// Writing the stored 5 leaves the flag clear. Writing 6 sets it, and a second 6 keeps it set until
// the next read.
TEST(SimpleVariable, ChangedUntilReadAndAgainAfterADifferentWrite) {
    ObjectSmartPointer<Variable<int>> v(new SimpleVariable<int>(5));
    EXPECT_TRUE(v->IsChanged());
    EXPECT_EQ(v->GetValue(), 5);
    EXPECT_FALSE(v->IsChanged());
    v->SetValue(5);
    EXPECT_FALSE(v->IsChanged());
    v->SetValue(6);
    EXPECT_TRUE(v->IsChanged());
    v->SetValue(6);
    EXPECT_TRUE(v->IsChanged());
    EXPECT_EQ(v->GetValue(), 6);
    EXPECT_FALSE(v->IsChanged());
}

// The flag belongs to the variable, not to the pointer: reading through first clears it for second
// as well.
TEST(SimpleVariable, OneFlagForAllHolders) {
    ObjectSmartPointer<SimpleVariable<bool>> v(new SimpleVariable<bool>(false));
    ObjectSmartPointer<ReadVariable<bool>> first = v;
    ObjectSmartPointer<ReadVariable<bool>> second = v;
    v->SetValue(true);
    ASSERT_TRUE(first->IsChanged());
    EXPECT_TRUE(first->GetValue());
    EXPECT_FALSE(second->IsChanged());
}

TEST(SimpleVariable, FloatEqualityIsIeee) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ObjectSmartPointer<SimpleVariable<float>> v(new SimpleVariable<float>(0.0f));
    v->GetValue();
    // The stored value stays +0.0 because the write of an equal value is ignored, which the
    // signbit check shows.
    v->SetValue(-0.0f);  // equal to +0: nothing changes
    EXPECT_FALSE(v->IsChanged());
    EXPECT_FALSE(std::signbit(v->GetValue()));
    v->SetValue(nan);
    EXPECT_TRUE(v->IsChanged());
    EXPECT_TRUE(std::isnan(v->GetValue()));
    v->SetValue(nan);  // a NaN never equals anything
    EXPECT_TRUE(v->IsChanged());
}

// "A" and "a" differ, so there is no case folding: after a read clears the flag, writing "a" over
// "A" sets it.
TEST(SimpleVariable, TextComparesBytes) {
    ObjectSmartPointer<SimpleVariable<std::string>> v(new SimpleVariable<std::string>(""));
    v->GetValue();
    v->SetValue("");
    EXPECT_FALSE(v->IsChanged());
    v->SetValue("A");
    v->GetValue();
    v->SetValue("a");
    EXPECT_TRUE(v->IsChanged());
    EXPECT_EQ(v->GetValue(), "a");
}

// Reading the image shows -42 as text and clears the number's flag. Writing "17" stores 17 in the
// number, and both the number and the image then read as changed.
TEST(IntImageVariable, ShowsAndParsesTheIntVariable) {
    ObjectSmartPointer<SimpleVariable<int>> number(new SimpleVariable<int>(-42));
    ObjectSmartPointer<Variable<std::string>> image(new IntImageVariable(number));
    EXPECT_TRUE(image->IsChanged());
    EXPECT_EQ(image->GetValue(), "-42");
    EXPECT_FALSE(number->IsChanged());
    image->SetValue("17");
    EXPECT_TRUE(number->IsChanged());
    EXPECT_TRUE(image->IsChanged());
    EXPECT_EQ(number->GetValue(), 17);
}

// "007" fails the image-is-to-string-value check, yet the parsed value is still stored in the
// number.
TEST(IntImageVariable, MalformedTextIsReportedAndWrittenAsParsed) {
    ObjectSmartPointer<SimpleVariable<int>> number(new SimpleVariable<int>(1));
    ObjectSmartPointer<IntImageVariable> image(new IntImageVariable(number));
    testing_support::LogCapture log;
    image->SetValue("007");
    EXPECT_TRUE(log.Failed("image-is-to-string-value"));
    EXPECT_EQ(number->GetValue(), 0);  // a leading zero ends the number
}
