/*
 * Checks the spline code value by value. SplinePath keeps keys; CalculateGradient sets a gradient
 * per key, closing the loop with a copy of the first key when cyclic; and the getters evaluate a
 * cubic Hermite curve per sector. TimedSpline does the same over keys placed in time. ease and the
 * Lua bindings are checked against the same numbers. The Lua state is built with an allocator that
 * shifts every block so userdata payloads land 16-byte aligned.
 */
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#include <luabind/luabind.hpp>

#include "content/Spline.h"
#include "content/SplineScript.h"
#include "core/XmlElement.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"

namespace {

// Adds the keys in order, then computes their gradients before the path is handed out for
// evaluation.
SplinePath<float> Path(std::initializer_list<float> values, bool cyclic) {
    SplinePath<float> path;
    for (float v : values) path.addKey(v);
    path.CalculateGradient(cyclic);
    return path;
}

TEST(SplinePathTest, GradientsAndValues) {
    // An end key's gradient is the difference to its one neighbour, and an inner key's is half the
    // difference of its two neighbours: 10-0, (20-0)/2 and 20-10 all give 10. getGlobalFrame(0.25)
    // scales by the 2 sectors to reach sector 0 at t 0.5.
    SplinePath<float> path = Path({0, 10, 20}, false);
    ASSERT_EQ(3u, path.keys.size());
    for (const auto& key : path.keys) EXPECT_FLOAT_EQ(10.0f, key.gradient);
    EXPECT_FLOAT_EQ(5.0f, path.getGlobalFrame(0.25f));
    EXPECT_FLOAT_EQ(20.0f, path.getGlobalFrame(1.0f));
    EXPECT_FLOAT_EQ(0.0f, path.getGlobalFrame(0.0f));
    EXPECT_EQ(2, path.getSectors());
    EXPECT_FLOAT_EQ(10.0f, path.getGradient(1, 0.5f));

    SplinePath<float> cyclic;
    for (float v : {0.0f, 10.0f, 20.0f}) cyclic.addKey(v);
    // A cyclic path appends a copy of the first key and returns 3, its sector count. The
    // neighbours wrap around, so key 0 gets (10-20)/2 = -5 and key 2 gets (0-10)/2 = -5.
    EXPECT_EQ(3, cyclic.CalculateGradient(true));
    ASSERT_EQ(4u, cyclic.keys.size());
    EXPECT_FLOAT_EQ(0.0f, cyclic.keys[3].value);
    EXPECT_FLOAT_EQ(-5.0f, cyclic.keys[0].gradient);
    EXPECT_FLOAT_EQ(-5.0f, cyclic.keys[3].gradient);
    EXPECT_FLOAT_EQ(10.0f, cyclic.keys[1].gradient);
    EXPECT_FLOAT_EQ(-5.0f, cyclic.keys[2].gradient);

    cyclic.Clear();
    EXPECT_TRUE(cyclic.keys.empty());
}

TEST(SplinePathTest, HermiteSegmentTable) {
    // Keys 0, 4 and 2 with gradients 4, 1, -2: values and slopes of sector 0 and 1.
    SplinePath<float> path = Path({0, 4, 2}, false);
    struct Case { int sector; float t; float value; float slope; };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 4.0f}, {0, 0.5f, 2.375f, 4.75f}, {0, 1.0f, 4.0f, 1.0f},
        {1, 0.25f, 3.921875f, -1.4375f}, {1, 1.0f, 2.0f, -2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.value, path.getFrame(c.sector, c.t)) << c.sector << " " << c.t;
        EXPECT_FLOAT_EQ(c.slope, path.getGradient(c.sector, c.t)) << c.sector << " " << c.t;
    }
    // Global 0.75 times 2 sectors is 1.5, which is sector 1 at t 0.5.
    EXPECT_FLOAT_EQ(path.getFrame(1, 0.5f), path.getGlobalFrame(0.75f));
}

TEST(SplinePathTest, FewKeysGiveZeroOrAConstant) {
    SplinePath<float> empty;
    // With no keys, CalculateGradient returns -1 and every value is 0; with one key, the value is
    // a constant and the gradient is 0.
    EXPECT_EQ(-1, empty.CalculateGradient(false));
    EXPECT_FLOAT_EQ(0.0f, empty.getGlobalFrame(0.5f));
    EXPECT_FLOAT_EQ(0.0f, empty.getFrame(0, 0.5f));
    SplinePath<float> one = Path({7}, false);
    EXPECT_FLOAT_EQ(7.0f, one.getGlobalFrame(0.0f));
    EXPECT_FLOAT_EQ(7.0f, one.getGlobalFrame(0.6f));
    EXPECT_FLOAT_EQ(7.0f, one.getFrame(0, 0.3f));
    EXPECT_FLOAT_EQ(0.0f, one.getGradient(0, 0.3f));
}

TEST(SplinePathTest, PointPathEvaluatesEachAxis) {
    SplinePath<FPoint> path;
    path.addKey(FPoint(0.0f, 0.0f));
    path.addKey(FPoint(10.0f, 100.0f));
    path.addKey(FPoint(20.0f, 0.0f));
    path.CalculateGradient(false);
    // Each axis is its own spline. The y keys 0, 100, 0 get gradients 100, 0, -100, so sector 0 at
    // t 0.5 gives 100*0.125 + 100*0.5 = 62.5.
    const FPoint half = path.getGlobalFrame(0.25f);
    EXPECT_FLOAT_EQ(5.0f, half._x);
    EXPECT_FLOAT_EQ(62.5f, half._y);
    EXPECT_EQ(FPoint(20.0f, 0.0f), path.getGlobalFrame(1.0f));
}

TEST(TimedSplineTest, KeysSortedAndEvaluated) {
    TimedSpline spline;
    spline.addKey(1.0f, 10.0f);
    spline.addKey(0.0f, 0.0f);
    spline.addKey(0.5f, 4.0f);
    // The keys were added out of time order; CalculateGradient sorts them by time and returns 2.
    EXPECT_EQ(2, spline.CalculateGradient(false));
    ASSERT_EQ(3u, spline.keys.size());
    EXPECT_FLOAT_EQ(0.0f, spline.keys[0].time);
    EXPECT_FLOAT_EQ(1.0f, spline.keys[2].time);
    // End tangents: half the value difference times the duration; inner: the share of the spans.
    EXPECT_FLOAT_EQ(1.0f, spline.keys[0].outTangent);
    EXPECT_FLOAT_EQ(1.5f, spline.keys[2].inTangent);
    EXPECT_FLOAT_EQ(5.0f, spline.keys[1].inTangent);
    EXPECT_FLOAT_EQ(5.0f, spline.keys[1].outTangent);

    struct Case { float t; float value; };
    // 0.25 lies halfway through [0, 0.5]. With key 0's outTangent 1 and key 1's inTangent 5, the
    // value is 1*0.125 + 4*0.5 - 5*0.125 = 1.5.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 4.0f}, {1.0f, 10.0f}, {0.25f, 1.5f}, {0.75f, 7.4375f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value, spline.getValueAt(c.t)) << c.t;
    // Outside the keys the first segment is extended.
    EXPECT_FLOAT_EQ(spline.getValueAt(0.0f), 0.0f);
    EXPECT_NE(spline.getValueAt(1.5f), 10.0f);
    // The gradient comes back as key 0's outTangent, not divided by the 0.5 span.
    EXPECT_FLOAT_EQ(1.0f, spline.getGradientAt(0.0f));
}

TEST(TimedSplineTest, FewKeysAndLoading) {
    TimedSpline spline;
    // With no keys and no gradients computed, getValueAt returns 0.
    EXPECT_FLOAT_EQ(0.0f, spline.getValueAt(0.3f));
    spline.addKey(0.2f, 3.0f);
    spline.CalculateGradient(false);
    EXPECT_FLOAT_EQ(3.0f, spline.getValueAt(0.9f));
    EXPECT_FLOAT_EQ(0.0f, spline.getGradientAt(0.9f));

    ObjectSmartPointer<XmlElement> root(new XmlElement("curve"));
    for (auto kv : {std::make_pair("1.0", "2.0"), std::make_pair("0.0", "1.0")}) {
        ObjectSmartPointer<XmlElement> key(new XmlElement("key"));
        key->SetStringAttribute("time", kv.first);
        key->SetStringAttribute("value", kv.second);
        root->AppendChild(key);
    }
    // Load replaces the key set with the key children, and the value at time 0 is found even
    // though that key is listed second. The earlier 0.2 key is gone.
    spline.Load(root);
    ASSERT_EQ(2u, spline.keys.size());
    EXPECT_FLOAT_EQ(1.0f, spline.getValueAt(0.0f));
    EXPECT_FLOAT_EQ(2.0f, spline.getValueAt(1.0f));
}

TEST(EaseTest, Table) {
    // The table fits a constant speed of 2/(2-a-b), reached after a and left at 1-b. At t 0.1 with
    // a = b = 0.2, that speed is 1.25 and the value is 1.25*0.1*0.1/(2*0.2) = 0.03125.
    struct Case { float t, a, b, expected; };
    const Case cases[] = {
        {0.5f, 0.2f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.2f, 0.03125f}, {1.0f, 0.2f, 0.2f, 1.0f},
        {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.3f, 0.1f, 0.0f},
        {0.95f, 0.2f, 0.2f, 0.9921875f}, {0.5f, 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.expected, ease(c.t, c.a, c.b)) << c.t << " " << c.a << " " << c.b;
    // Continuous at the joints.
    EXPECT_NEAR(ease(0.2f - 1e-5f, 0.2f, 0.3f), ease(0.2f, 0.2f, 0.3f), 1e-4f);
    EXPECT_NEAR(ease(0.7f + 1e-5f, 0.2f, 0.3f), ease(0.7f, 0.2f, 0.3f), 1e-4f);

    // Parameters out of range are reported: a+b above 1, and t above 1.
    testing_support::LogCapture capture;
    ease(0.5f, 0.7f, 0.7f);
    EXPECT_TRUE(capture.Failed("a-b-upto-1-0"));
    ease(1.5f, 0.2f, 0.2f);
    EXPECT_TRUE(capture.Failed("0-0-upto-t-and-t-upto-1-0"));
}

// Lua keeps a userdata's payload behind its header; the binding wants it 16-byte aligned.
std::size_t shift = 0;
// A lua_Alloc in which every block sits shift bytes into a larger one, so frees and reallocs step
// back by shift first; size 0 frees. shift has to stay the same for the whole life of a state.
void* AlignedAlloc(void*, void* block, std::size_t, std::size_t size) {
    char* base = block ? static_cast<char*>(block) - shift : nullptr;
    if (size == 0) {
        std::free(base);
        return nullptr;
    }
    char* result = static_cast<char*>(std::realloc(base, size + shift));
    return result ? result + shift : nullptr;
}

lua_State* NewAlignedState() {
    shift = 0;
    // A throwaway state built with shift 0 shows where a userdata payload lands. The shift then
    // moves payloads to the next multiple of 16: a remainder of 8 gives a shift of 8, and a
    // remainder of 0 gives 0. The probe is closed before shift changes, because its blocks were
    // made with shift 0.
    lua_State* probe = lua_newstate(&AlignedAlloc, nullptr);
    const auto payload = reinterpret_cast<std::uintptr_t>(lua_newuserdata(probe, 1));
    lua_close(probe);
    shift = (16 - payload % 16) % 16;
    return lua_newstate(&AlignedAlloc, nullptr);
}

TEST(SplineScriptTest, SameValuesThroughAScript) {
    lua_State* L = NewAlignedState();
    luaL_openlibs(L);
    luabind::open(L);
    RegisterSplineScriptClass(L);
    RegisterEaseScriptFunction(L);
    const char* script =
        "s = Spline()\n"
        "s:addKey(0) s:addKey(10) s:addKey(20)\n"
        "s:CalculateGradient(false)\n"
        "r1 = s:getGlobalFrame(0.25)\n"
        "r2 = s:getGlobalFrame(1)\n"
        "r3 = s:getSectors()\n"
        "r4 = s:getFrame(1, 0.5)\n"
        "r5 = s:getGradient(0, 0.5)\n"
        "c = Spline() c:addKey(0) c:addKey(10) c:addKey(20) c:CalculateGradient(true)\n"
        "r6 = c:getSectors()\n"
        "s:Clear() r7 = s:getSectors()\n"
        "e1 = ease(0.1, 0.2, 0.2) e2 = ease(0.5, 0.2, 0.2) e3 = ease(1, 0.3, 0.4)\n";
    // On failure, the error message is on top of the stack.
    ASSERT_EQ(0, luaL_dostring(L, script)) << lua_tostring(L, -1);
    // Reads a global as a number; lua_tonumber gives 0 for any value that isn't one.
    auto number = [L](const char* name) {
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return static_cast<float>(value);
    };
    EXPECT_FLOAT_EQ(5.0f, number("r1"));
    EXPECT_FLOAT_EQ(20.0f, number("r2"));
    EXPECT_FLOAT_EQ(2.0f, number("r3"));
    EXPECT_FLOAT_EQ(15.0f, number("r4"));
    EXPECT_FLOAT_EQ(10.0f, number("r5"));
    EXPECT_FLOAT_EQ(3.0f, number("r6"));
    // After Clear, getSectors gives -1, as for an empty path.
    EXPECT_FLOAT_EQ(-1.0f, number("r7"));
    EXPECT_FLOAT_EQ(0.03125f, number("e1"));
    EXPECT_FLOAT_EQ(0.5f, number("e2"));
    EXPECT_FLOAT_EQ(1.0f, number("e3"));
    lua_close(L);
}

}  // namespace
