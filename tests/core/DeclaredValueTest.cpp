/*
 * Tests how declared values read and write permanent storage under their name and scope, how a
 * pattern builds a name around a part, how permanent variables take a declaration's name and
 * default, and how any name is looked up among the declarations. Peek answers the stored value or
 * the default and stores nothing, while GetOrDef stores the default the first time it reads it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DeclaredValue.h"
#include "core/PermanentVariable.h"
#include "tests/core/StorageFixture.h"

namespace {

const DeclaredValue<Local, int> LAPS{"Test laps", 3};
const DeclaredValue<Global, std::string> GREETING{"Test greeting", "hello"};
// Declared for both scopes, so each access below names its scope as a template argument, and the
// lookup test expects both isGlobal and isLocal set for it.
const DeclaredValue<GlobalLocal, float> LOUDNESS{"Test loudness", 0.5f};
// A pattern's name is prefix, part and suffix; this one has 16 characters of fixed text against
// ANY_STOCK's 11, so a name that fits both resolves here, with default 4.
const DeclaredValuePattern<Local, int> STOCK{"Tank ", " test stock", 4};
const DeclaredValuePattern<Local, int> ANY_STOCK{"", " test stock", 0};

class DeclaredValueTest : public StorageFixture {};

TEST_F(DeclaredValueTest, ReadsAndWritesUnderItsNameInItsScope) {
    LoadEmpty();
    EXPECT_EQ(LAPS.Peek(), 3);
    EXPECT_FALSE(LAPS.IsDefined()) << "a peek stores nothing";
    EXPECT_EQ(LAPS.GetOrDef(), 3);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Test laps"), 3) << "the default is stored";
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("Test laps"));
    LAPS.Set(8);
    EXPECT_EQ(LAPS.Get(), 8);
    EXPECT_EQ(LAPS.Peek(), 8);
    LAPS.Undef();
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Test laps"));

    EXPECT_EQ(GREETING.GetOrDef(), "hello");
    EXPECT_EQ(PermanentStorage::GetGlobalString("Test greeting"), "hello");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Test greeting"));

    // A value of both scopes keeps them apart: each access names its scope.
    LOUDNESS.Set<Global>(0.25f);
    EXPECT_FALSE(LOUDNESS.IsDefined<Local>());
    EXPECT_EQ(LOUDNESS.GetOrDef<Local>(), 0.5f);
    EXPECT_EQ(LOUDNESS.Get<Global>(), 0.25f);
}

TEST_F(DeclaredValueTest, PatternBuildsTheNameAroundThePartWithTheDeclaredDefault) {
    LoadEmpty();
    // For puts the part between prefix and suffix and keeps the pattern's default.
    const DeclaredValue<Local, int> stock = STOCK.For("2 Neon");
    EXPECT_EQ(stock.Name(), "Tank 2 Neon test stock");
    EXPECT_EQ(stock.GetOrDef(), 4);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank 2 Neon test stock"), 4);
}

TEST_F(DeclaredValueTest, PersistentVariablesTakeTheNameAndDefaultOfADeclaration) {
    LoadEmpty();
    ObjectSmartPointer<Variable<int>> laps(new PermanentVariableOrDef<Local, int>(LAPS));
    EXPECT_EQ(laps->GetValue(), 3);
    // Built from the both-scope declaration but fixed to Global, so the default lands only in
    // global storage, as the next two checks show.
    ObjectSmartPointer<Variable<float>> global(new PermanentVariableOrDef<Global, float>(LOUDNESS));
    EXPECT_EQ(global->GetValue(), 0.5f);
    EXPECT_EQ(PermanentStorage::GetGlobalFloat("Test loudness"), 0.5f);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Test loudness"));
    laps = nullptr;
    global = nullptr;
}

// Find matches a name exactly, letter case and trailing spaces included, or through a pattern
// whose part is not empty.
TEST(DeclaredValuesLookup, FindsANameOrThePatternWithTheMostFixedText) {
    struct Case {
        const char* name;
        bool found;
        bool isGlobal, isLocal;
        DeclaredValueOf defaultValue;
    };
    const Case cases[] = {
        {"Test laps", true, false, true, 3},
        {"Test greeting", true, true, false, std::string("hello")},
        {"Test loudness", true, true, true, 0.5f},
        // Both patterns fit; the one with more fixed text wins.
        {"Tank 1 Neon test stock", true, false, true, 4},
        {"Pond Neon test stock", true, false, true, 0},
        {" test stock", false, false, false, 0},  // the part is empty
        {"test laps", false, false, false, 0},  // names are case-sensitive
        {"Test laps ", false, false, false, 0},
    };
    for (const Case& c : cases) {
        const ValueDeclaration* found = DeclaredValues::Find(c.name);
        ASSERT_EQ(found != nullptr, c.found) << c.name;
        if (found == nullptr) continue;
        EXPECT_EQ(found->isGlobal, c.isGlobal) << c.name;
        EXPECT_EQ(found->isLocal, c.isLocal) << c.name;
        EXPECT_EQ(found->defaultValue, c.defaultValue) << c.name;
    }
}

}  // namespace
