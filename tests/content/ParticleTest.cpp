/*
 * Tests how particle systems, effects and the particle library load from XML, pick random starting
 * values, age and rebirth particles, and draw through a recording device. Each system test parses
 * one "ParticleSystem" element with SystemFrom. It reseeds Random before Reset wherever the test
 * compares draws, because Reset draws every particle's delay, life and parameters. Effect tests
 * build systems in code and step them through the effect's own Update, so born times, pausing,
 * Finish and the dead counter can be checked. Library tests write XML files into a temporary
 * directory, then check what gets registered and which errors are logged.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <string>

#include "content/ParticleEffect.h"
#include "content/ParticleLibrary.h"
#include "content/ParticleSystem.h"
#include "core/Random.h"
#include "tests/core/CheckReports.h"
#include "tests/shell/RecordingDeviceFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Radians per degree (pi / 180); every angle attribute is expected to come back from Load in
// radians.
constexpr float DEG = 0.017453292f;

// A system read from the text of one "ParticleSystem" element.
ParticleSystem SystemFrom(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ParticleSystem system;
    // "test" is the name used in load reports, so the expected messages read "Particle system test
    // has ...".
    system.Load(document.RootElement(), "test");
    return system;
}

int BornCount(const ParticleSystem& system) {
    int n = 0;
    // A particle still waiting for its start delay has a negative age, and a dead one is not
    // alive; only particles that are both at or past age 0 and alive count as born.
    for (const Particle& p : system.GetParticles()) n += p.age >= 0.0f && p.alive ? 1 : 0;
    return n;
}

TEST(ParticleSystemTest, PoolSizeIsLimitedAndAMissingOrNegativeCountIsReported) {
    testing_support::LogCapture capture;
    // A count above the limit is cut to 300 with no report, which is why only two errors are
    // expected at the end.
    EXPECT_EQ(300, SystemFrom("<ParticleSystem numOfParticles='500'/>").GetParticleCount());
    EXPECT_EQ(0, capture.ErrorCount());
    // A missing count leaves an empty pool of 0 particles and logs one error; a negative count
    // below does the same.
    EXPECT_EQ(0, SystemFrom("<ParticleSystem/>").GetParticleCount());
    EXPECT_TRUE(check_reports::ErrorReported(capture, "Particle system test has no numOfParticles"));
    EXPECT_EQ(0, SystemFrom("<ParticleSystem numOfParticles='-4'/>").GetParticleCount());
    EXPECT_TRUE(check_reports::ErrorReported(capture, "Particle system test has a negative numOfParticles"));
    EXPECT_EQ(2, capture.ErrorCount());
}

TEST(ParticleSystemTest, AttributesAndDegrees) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='3' lifeInitial='2' lifeVariation='0.5' startTime='1' additive='0'"
        " linkedParticles='true' orientParticles='1' isVelocity='yes' emitterType='ellipse' emitterAngle='90'"
        " emitterRange='45' emitterOrientation='180' ellipseRHor='10' ellipseRVert='5' ellipseThickness='2'"
        " lineLength='99'>"
        "<Param name='angle' initial='90'/><Param name='spin' d='180'/><Param name='size' initial='4' d='-1'/>"
        "<Param name='bogus' initial='7'/></ParticleSystem>");
    const ParticleSystemDefinition& d = s.Definition();
    EXPECT_FALSE(d.additive);
    EXPECT_TRUE(d.linkedParticles);
    EXPECT_TRUE(d.orientParticles);
    EXPECT_FALSE(d.isVelocity);  // only "true" and "1" are true
    EXPECT_EQ(EMITTER_ELLIPSE, d.emitterType);
    EXPECT_FLOAT_EQ(90 * DEG, d.emitterAngle);
    EXPECT_FLOAT_EQ(45 * DEG, d.emitterRange);
    EXPECT_FLOAT_EQ(180 * DEG, d.emitterOrientation);
    EXPECT_FLOAT_EQ(10.0f, d.emitterSizes[0]);
    EXPECT_FLOAT_EQ(5.0f, d.emitterSizes[1]);
    EXPECT_FLOAT_EQ(2.0f, d.emitterSizes[2]);
    // The definition keeps the value as written, in degrees, and its scale turns it into radians:
    // 90 * scale = 90 * DEG.
    EXPECT_FLOAT_EQ(90 * DEG, d.params[PARAM_ANGLE].initial * d.params[PARAM_ANGLE].scale);
    // With startTime 1 each particle waits up to 1 s, so its age lies in [-1, 0]. With lifeInitial
    // 2 and lifeVariation 0.5 its life lies in [1.5, 2.5).
    for (const Particle& p : s.GetParticles()) {
        EXPECT_NEAR(90 * DEG, p.params[PARAM_ANGLE].value, 0.001f);
        EXPECT_NEAR(180 * DEG, p.params[PARAM_SPIN].rate, 0.001f);
        // The size rate gets a slightly wider tolerance than the spin rate.
        EXPECT_NEAR(-1.0f, p.params[PARAM_SIZE].rate, 0.002f);
        EXPECT_LE(p.age, 0.0f);
        EXPECT_GE(p.age, -1.0f);
        EXPECT_GE(p.life, 1.5f);
        EXPECT_LT(p.life, 2.5f);
    }
}

TEST(ParticleSystemTest, CurveKeysTimesAndValuesOverLife) {
    // Three keys without times: 0, 0.5, 1; the third is an offset over the second.
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='1' lifeInitial='2'>"
        "<Param name='alpha'><spline><key initial='0'/><key initial='200'/><key initial='-150' offset='1'/></spline>"
        "</Param></ParticleSystem>");
    // A "spline" child makes the parameter a curve; its keys are used in place of initial and d.
    const ParticleParam& param = s.Definition().params[PARAM_ALPHA];
    ASSERT_TRUE(param.curve);
    ASSERT_EQ(3u, param.keys.size());
    EXPECT_FLOAT_EQ(0.0f, param.keys[0].time);
    EXPECT_FLOAT_EQ(0.5f, param.keys[1].time);
    EXPECT_FLOAT_EQ(1.0f, param.keys[2].time);
    EXPECT_TRUE(param.keys[2].offset);

    // Reset draws random values, so seeding right before it makes the particle's draws repeatable.
    Random::Seed(11);
    s.Reset();
    const Particle& p = s.GetParticles()[0];
    EXPECT_NEAR(0.0f, p.params[PARAM_ALPHA].value, 0.0011f);  // the first key's value at birth
    // At given times the alpha follows the curve: 0 -> 200 -> 50 over the 2 s life.
    struct Case { float dt; float expected; };
    // Ages after each step are 0.5, 1.0, 1.5 and 1.9 s, so relative times over the 2 s life are
    // 0.25, 0.5, 0.75 and 0.95. At 0.5 the value is exactly the second key's 200. Between keys the
    // curve is not a straight line: a quarter along gives 103.125, not 100.
    const Case cases[] = {{0.5f, 103.125f}, {0.5f, 200.0f}, {0.5f, 132.8125f}, {0.4f, 57.4625f}};
    for (const Case& c : cases) {
        s.Update(c.dt);
        EXPECT_NEAR(c.expected, p.params[PARAM_ALPHA].value, 0.2f) << p.age;
    }
    // Keys with times are taken as given; in time order.
    ParticleSystem timed = SystemFrom(
        "<ParticleSystem numOfParticles='1'><Param name='x'><spline><key time='0' initial='1'/>"
        "<key time='0.2' initial='3'/><key time='1' initial='5'/></spline></Param></ParticleSystem>");
    // Given times are kept as written, not spread evenly; evenly spread, the second key would be
    // at 0.5.
    EXPECT_FLOAT_EQ(0.2f, timed.Definition().params[PARAM_X].keys[1].time);
}

TEST(ParticleSystemTest, CopiesShareTheDefinitionAndOwnTheirParticles) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='3' lifeInitial='2'><Param name='x' d='10' dVariation='5'/>"
        "<Param name='alpha'><spline><key initial='0'/><key initial='200' variation='50'/></spline></Param>"
        "</ParticleSystem>");
    ParticleSystem copy = s;
    // A copy points to the same definition object rather than holding a separate one.
    EXPECT_EQ(&s.Definition(), &copy.Definition());
    // The same seed draws the same particles in both.
    Random::Seed(7);
    s.Reset();
    Random::Seed(7);
    // Reseeding before each Reset gives both systems the same draws, so any later difference can
    // only come from their separate updates.
    copy.Reset();
    copy.Update(0.5f);
    for (std::size_t i = 0; i < 3; ++i) {
        // The copy's run leaves the original as it was.
        EXPECT_NEAR(0.0f, s.GetParticles()[i].age, 0.001f);
        // Advancing the copy by 0.5 s leaves the original's particles at age 0.
        EXPECT_FLOAT_EQ(s.GetParticles()[i].age + 0.5f, copy.GetParticles()[i].age);
    }
    s.Update(0.5f);
    for (std::size_t i = 0; i < 3; ++i) {
        for (int k : {PARAM_X, PARAM_ALPHA}) {
            // After the original also advances 0.5 s, both hold the same values, since their draws
            // and their steps match.
            EXPECT_EQ(s.GetParticles()[i].params[k].value, copy.GetParticles()[i].params[k].value) << i << " " << k;
        }
    }
    // Each particle follows a curve of its own drawing, a fifth of its last key a quarter along.
    const float first = copy.GetParticles()[0].params[PARAM_ALPHA].value;
    // The variation of 50 on the second key is drawn per particle, so two particles get different
    // curves.
    EXPECT_NE(first, copy.GetParticles()[1].params[PARAM_ALPHA].value);
    EXPECT_GT(first, 25.0f);
    EXPECT_LT(first, 55.0f);
}

TEST(ParticleSystemTest, SeededBirthsFollowTheDrawnDelays) {
    // startTime 2 spreads the birth delays over the first 2 s, and lifeInitial 5 keeps everyone
    // alive through that span.
    ParticleSystem s = SystemFrom("<ParticleSystem numOfParticles='100' lifeInitial='5' startTime='2'/>");
    Random::Seed(2024);
    s.Reset();
    std::vector<float> delays;
    // Each delay is read back from the negated age that Reset set.
    for (const Particle& p : s.GetParticles()) delays.push_back(-p.age);
    int atZero = 0;
    for (float d : delays) atZero += d <= 0.0f ? 1 : 0;
    // A zero step still births every particle whose delay is 0.
    s.Update(0.0f);
    EXPECT_EQ(atZero, BornCount(s));
    int previous = atZero;
    for (float t : {0.5f, 1.0f, 1.5f, 2.0f}) {
        s.Update(0.5f);
        int expected = 0;
        // The 1e-4 margin absorbs float error from adding the 0.5 s steps, so a delay of exactly t
        // counts as born.
        for (float d : delays) expected += d <= t + 1e-4f ? 1 : 0;
        EXPECT_EQ(expected, BornCount(s)) << t;
        EXPECT_GE(BornCount(s), previous);
        previous = BornCount(s);
    }
    EXPECT_EQ(100, BornCount(s));
    // The same seed gives the same births.
    ParticleSystem again = SystemFrom("<ParticleSystem numOfParticles='100' lifeInitial='5' startTime='2'/>");
    Random::Seed(2024);
    again.Reset();
    again.Update(0.5f);
    // This Reset consumes random numbers, so the seed is set again only after it. The next Reset
    // then repeats the draws that "again" got.
    s.Reset();
    Random::Seed(2024);
    s.Reset();
    s.Update(0.5f);
    EXPECT_EQ(BornCount(s), BornCount(again));
    // The loose bounds leave room for any reasonable draw: with delays over 2 s, a 0.5 s step
    // births roughly a quarter of the 100.
    EXPECT_GT(BornCount(s), 10);
    EXPECT_LT(BornCount(s), 40);
}

TEST(ParticleSystemTest, RebirthStoppingAndEndlessLife) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='10' lifeInitial='1'><Param name='x' d='10'/></ParticleSystem>");
    s.Reset();
    s.Update(0.5f);
    // With d 10 per second over half a second, x moves from 0 to 5.
    EXPECT_NEAR(5.0f, s.GetParticles()[0].params[PARAM_X].value, 0.01f);
    s.Update(0.6f);  // every life ends: reborn, counted nothing
    EXPECT_EQ(10, BornCount(s));
    // While emitting, an ended life starts over at once, so nothing is added to deadCount.
    EXPECT_EQ(0, s.deadCount);
    s.stopping = true;
    s.emitting = false;
    // With stopping set and emitting cleared, each ended life adds to deadCount instead of
    // starting over: all 10 lives of 1 s end within this 1 s step.
    s.Update(1.0f);
    EXPECT_EQ(10, s.deadCount);
    EXPECT_EQ(0, BornCount(s));

    // Life 0: never ends, never counted, relative time 0.
    ParticleSystem endless = SystemFrom(
        "<ParticleSystem numOfParticles='4'><Param name='size'><spline><key initial='3'/><key initial='9'/></spline>"
        "</Param></ParticleSystem>");
    endless.Reset();
    endless.stopping = true;
    endless.emitting = false;
    // Fifty seconds of updates cannot end a life of 0.
    for (int i = 0; i < 5; ++i) endless.Update(10.0f);
    EXPECT_EQ(0, endless.deadCount);
    EXPECT_EQ(4, BornCount(endless));
    EXPECT_FLOAT_EQ(0.0f, endless.GetParticles()[0].RelTime());
    // A relative time stuck at 0 keeps the size on its first key, 3, instead of moving toward 9.
    EXPECT_NEAR(3.0f, endless.GetParticles()[0].params[PARAM_SIZE].value, 0.002f);
}

TEST(ParticleSystemTest, EmitterShapesAndEvenHeadings) {
    ParticleSystem even = SystemFrom(
        "<ParticleSystem numOfParticles='10' lifeInitial='1' isEqual='1' emitterAngle='90' emitterRange='180'/>");
    even.Reset();
    // With isEqual, headings are spread evenly, not drawn. The first is angle minus half the
    // range, 90 - 90 = 0 degrees, and each next one is range / count = 180 / 10 = 18 degrees
    // further, up to 162.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(18.0f * i * DEG, even.GetParticles()[i].direction, 1e-5f) << i;

    ParticleSystem line = SystemFrom(
        "<ParticleSystem numOfParticles='50' lifeInitial='1' isEqual='1' emitterType='line' lineLength='100'"
        " emitterOrientation='90'/>");
    // The emitter position becomes each particle's origin, while the line position goes into
    // offset.
    line.emitterX = 400.0f;
    line.emitterY = 300.0f;
    line.Reset();
    float low = 1e9f, high = -1e9f;
    for (const Particle& p : line.GetParticles()) {
        // An orientation of 90 degrees lays the 100-long line along y. The x offsets are then zero
        // and the y offsets stay within half the length, plus or minus 50.
        EXPECT_NEAR(0.0f, p.offset[0], 1e-4f);
        low = std::min(low, p.offset[1]);
        high = std::max(high, p.offset[1]);
        EXPECT_FLOAT_EQ(400.0f, p.origin[0]);
        // No emitterAngle is given, yet every heading comes out at 180 degrees for this line; the
        // test pins that value.
        EXPECT_NEAR(180.0f * DEG, p.direction, 1e-4f);
    }
    EXPECT_GE(low, -50.0f);
    EXPECT_LE(high, 50.0f);
    // A span above 50 shows that the even placement really spreads along the line instead of
    // bunching in one spot.
    EXPECT_GT(high - low, 50.0f);

    ParticleSystem ellipse = SystemFrom(
        "<ParticleSystem numOfParticles='20' lifeInitial='1' emitterType='ellipse' ellipseRHor='30'"
        " ellipseRVert='10'/>");
    ellipse.Reset();
    for (const Particle& p : ellipse.GetParticles()) {
        // Points on the outline satisfy x^2 / 30^2 + y^2 / 10^2 = 1, hence the divisors 900 and
        // 100.
        const float e = p.offset[0] * p.offset[0] / 900.0f + p.offset[1] * p.offset[1] / 100.0f;
        EXPECT_NEAR(1.0f, e, 1e-3f);  // on the outline only
    }
}

TEST(ParticleSystemTest, WaitingParticlesFollowTheEmitterBornOnesStay) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='40' lifeInitial='10' startTime='1' isVelocity='1'>"
        "<Param name='v' initial='100'/></ParticleSystem>");
    s.Reset();
    s.Update(0.5f);
    s.emitterX = 200.0f;
    // Moving the emitter between updates separates particles still waiting from those already
    // born.
    s.Update(0.1f);
    for (const Particle& p : s.GetParticles()) {
        // Waiting particles take the emitter's new position on each update.
        if (p.age < 0.0f) {
            EXPECT_FLOAT_EQ(200.0f, p.origin[0]);
        }
    }
    bool someStayed = false;
    for (const Particle& p : s.GetParticles()) {
        if (p.age < 0.0f) continue;
        // Velocity mode, heading 0, speed 100: a whole step of travel in the update of the birth.
        const bool bornFirst = p.age >= 0.1f + 1e-4f;
        EXPECT_NEAR(bornFirst ? 60.0f : 10.0f, p.travelled[0], 0.01f) << p.age;
        // A particle born before the move keeps origin 0, the emitter position at its birth.
        if (bornFirst) someStayed = someStayed || p.origin[0] == 0.0f;
    }
    EXPECT_TRUE(someStayed);
}

// Checks what the recording device captures from particle drawing; draws are cleared before each
// Draw so only its calls are counted.
class ParticleDrawTest : public RecordingDeviceTest {};

TEST_F(ParticleDrawTest, SquaresColoursAndBlendStates) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='3' lifeInitial='10' linkedParticles='1'>"
        "<Param name='size' initial='5'/><Param name='red' initial='300'/><Param name='green' initial='-20'/>"
        "<Param name='blue' initial='128.5'/><Param name='alpha' initial='999'/><Param name='x' initial='10'/>"
        "</ParticleSystem>");
    s.emitterX = 100.0f;
    s.emitterY = 50.0f;
    s.Reset();
    recording->draws.clear();
    s.Draw();  // nothing born yet? startTime 0: every particle is at age 0 and drawn
    ASSERT_EQ(1u, recording->draws.size());
    const render_layer::RecordedDraw& draw = recording->draws[0];
    EXPECT_EQ(D3DPT_TRIANGLELIST, draw.type);
    // Each particle is drawn as two triangles, so 3 particles give 6 primitives in one call.
    EXPECT_EQ(6u, draw.primitiveCount);
    // No additive attribute is given, and additive blending (source alpha, destination one) is
    // applied during the draw.
    EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, draw.renderStates[D3DRS_SRCBLEND]);
    EXPECT_EQ((DWORD)D3DBLEND_ONE, draw.renderStates[D3DRS_DESTBLEND]);
    ASSERT_GE(draw.vertices.size(), 6u);
    // Colour channels are clamped to 0..255 and packed as alpha, red, green, blue: alpha 999 ->
    // FF, red 300 -> FF, green -20 -> 00, blue 128.5 -> 80, so 0xFFFF0080.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(0xFFFF0080u, draw.vertices[i].color) << i;
    // Centre (110, 50) approximately (x drawn just under 10), half side 5, unturned.
    EXPECT_NEAR(105.0f, draw.vertices[0].x, 0.01f);
    EXPECT_NEAR(45.0f, draw.vertices[0].y, 0.01f);
    EXPECT_NEAR(115.0f, draw.vertices[5].x, 0.01f);
    EXPECT_NEAR(55.0f, draw.vertices[5].y, 0.01f);
    EXPECT_FLOAT_EQ(1.0f, draw.vertices[5].u);
    EXPECT_FLOAT_EQ(1.0f, draw.vertices[5].v);

    // Linked particles move with the emitter; the blending is back to normal after drawing.
    s.emitterX = 300.0f;
    recording->draws.clear();
    s.Draw();
    ASSERT_EQ(1u, recording->draws.size());
    // With linked particles the offset is drawn from the current emitter: 300 + 10 - 5 = 305.
    EXPECT_NEAR(305.0f, recording->draws[0].vertices[0].x, 0.01f);
    DWORD dest = 0;
    Render::device._d3dDevice->GetRenderState(D3DRS_DESTBLEND, &dest);
    // Drawing puts the destination blend back to inverse source alpha afterward, so later draws
    // are not left additive.
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, dest);
}

TEST_F(ParticleDrawTest, OrientedSquaresTurnWithTheirMotion) {
    ParticleSystem s = SystemFrom(
        "<ParticleSystem numOfParticles='1' lifeInitial='10' orientParticles='1' additive='false'>"
        "<Param name='size' initial='1'/><Param name='y' d='5'/><Param name='alpha' initial='255'/></ParticleSystem>");
    s.Reset();
    recording->draws.clear();
    s.Draw();
    ASSERT_EQ(1u, recording->draws.size());
    // additive='false' keeps the normal blend during the draw as well.
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, recording->draws[0].renderStates[D3DRS_DESTBLEND]);
    // Moving up: turned by 90 degrees, so corner (-1, -1) lies at (1, -1).
    EXPECT_NEAR(1.0f, recording->draws[0].vertices[0].x, 5e-3f);
    EXPECT_NEAR(-1.0f, recording->draws[0].vertices[0].y, 5e-3f);
}

// Effects built in code: systems without texture.
ParticleSystem CodeSystem(int count, float life, float bornTime) {
    // A definition built in code has no texture, and its parameters are left at their defaults.
    auto definition = std::make_shared<ParticleSystemDefinition>();
    definition->count = count;
    definition->lifeInitial = life;
    ParticleSystem s(definition);
    // bornTime delays the start of this system within an effect.
    s.bornTime = bornTime;
    return s;
}

TEST_F(ParticleDrawTest, EffectStartsSystemsAtTheirBornTimes) {
    ParticleEffect effect;
    effect.systems.push_back(CodeSystem(2, 5.0f, 0.0f));
    effect.systems.push_back(CodeSystem(3, 5.0f, 1.5f));
    effect.x = 10.0f;
    effect.Reset();
    recording->draws.clear();
    effect.Draw();
    // Reset alone does not start the systems, so the first Draw records nothing.
    EXPECT_TRUE(recording->draws.empty());  // before the first update nothing shows
    effect.Update(0.1f);
    effect.Draw();
    EXPECT_EQ(1u, recording->draws.size());
    effect.Update(1.3f);
    // After 1.4 s of effect time, the system born at 1.5 s is still waiting.
    EXPECT_TRUE(effect.systems[1].waiting);
    effect.Update(0.2f);
    EXPECT_FALSE(effect.systems[1].waiting);
    // Caught up by the 0.1 s past its start, then advanced by the frame's step as well.
    EXPECT_NEAR(0.3f, effect.systems[1].time, 1e-5f);
    recording->draws.clear();
    effect.Draw();
    EXPECT_EQ(2u, recording->draws.size());
}

TEST(ParticleEffectTest, FinishStopsEmittingAndWaitingSystemsNeverStart) {
    ParticleEffect effect;
    effect.systems.push_back(CodeSystem(2, 1.0f, 0.0f));
    effect.systems.push_back(CodeSystem(2, 1.0f, 5.0f));
    effect.Reset();
    effect.Update(0.0f);  // starts the first system
    effect.Update(0.5f);
    effect.Finish();
    // Finish marks a system still waiting to start as dead straight away, so it never starts.
    EXPECT_TRUE(effect.systems[1].dead);
    EXPECT_FALSE(effect.finished);
    // By 1.1 s the first system's 1 s lives have ended, and since Finish stopped its emission they
    // are not renewed.
    effect.Update(0.6f);
    EXPECT_TRUE(effect.systems[0].dead);
    effect.Update(0.1f);
    // The effect reports finished one update after its last system died.
    EXPECT_TRUE(effect.finished);

    // Paused: nothing moves; resumed: goes on.
    ParticleEffect paused;
    paused.systems.push_back(CodeSystem(2, 1.0f, 0.0f));
    paused.Reset();
    paused.paused = true;
    paused.Update(1.0f);
    // A paused effect does not advance its time at all.
    EXPECT_FLOAT_EQ(0.0f, paused.time);
    paused.paused = false;
    paused.Update(0.25f);
    EXPECT_FLOAT_EQ(0.25f, paused.time);

    // Without systems: finished at the first update.
    ParticleEffect empty;
    empty.Reset();
    empty.Update(0.0f);
    // An effect with no systems has nothing left alive, so its first update finishes it.
    EXPECT_TRUE(empty.finished);
}

TEST(ParticleEffectTest, DeadCounterEndsTheEffectByItself) {
    ParticleEffect effect;
    ParticleSystem s = CodeSystem(5, 1.0f, 0.0f);
    s.needStartDeadCounter = true;
    // With the dead counter on, the system can end by itself after deadCountTime, without any call
    // to Finish.
    s.deadCountTime = 2.0f;
    effect.systems.push_back(s);
    effect.Reset();
    float t = 0.0f;
    // The 10 s cap keeps the loop from running forever if the effect never finishes.
    while (!effect.finished && t < 10.0f) {
        effect.Update(0.05f);
        t += 0.05f;
    }
    EXPECT_TRUE(effect.finished);
    // The effect should finish after the 2 s deadCountTime, with up to about one more 1 s life to
    // run out, well before 3.2 s.
    EXPECT_GT(t, 2.0f);
    EXPECT_LT(t, 3.2f);
}

// Files for the library.
class ParticleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("particles");
        // Starting from an empty library keeps names from one test out of the next.
        library.Clear();
    }
    std::string Write(const std::string& name, const std::string& text) {
        testing_support::WriteFile(dir + name, text);
        // Returns the full path so it can be passed to the load calls.
        return dir + name;
    }
    std::string dir;
    ParticleLibrary library;
};

TEST_F(ParticleLibraryTest, ParticleFilesAndRepeatedNames) {
    const std::string path = Write("p.xml",
        "<Particles><ParticleSystem name='a' numOfParticles='5'/><ParticleSystem numOfParticles='9'/>"
        "<ParticleSystem name='b' numOfParticles='7'/></Particles>");
    testing_support::LogCapture capture;
    library.LoadParticles(path);
    // The unnamed system in the middle is skipped without a report.
    EXPECT_EQ(0, capture.ErrorCount());
    EXPECT_EQ(5, library.GetSystem("a").GetParticleCount());
    EXPECT_EQ(7, library.GetSystem("b").GetParticleCount());
    Write("p.xml", "<Particles><ParticleSystem name='a' numOfParticles='6'/>"
                   "<ParticleSystem name='b' numOfParticles='8'/></Particles>");
    library.LoadParticles(path);
    // Loading the same names again reports each duplicate, yet the later values replace the
    // earlier ones, as the counts below show.
    EXPECT_TRUE(capture.Contains("Particle system a already exist!"));
    EXPECT_TRUE(capture.Contains("Particle system b already exist!"));
    EXPECT_EQ(2, capture.ErrorCount());
    EXPECT_EQ(6, library.GetSystem("a").GetParticleCount());
    EXPECT_EQ(8, library.GetSystem("b").GetParticleCount());
}

TEST_F(ParticleLibraryTest, VersionedAndNamedEffects) {
    library.LoadParticles(Write("p.xml", "<P><ParticleSystem name='spark' numOfParticles='4'/></P>"));
    // In a file with a version, an effect's systems are read inline from its own elements.
    library.LoadEffects(Write("e.xml",
        "<Effects version='1'><Effect name='inline'>"
        "<ParticleSystem name='ignored' numOfParticles='3' bornTime='0.5' needStartDeadCounter='true' deadCountTime='2'/>"
        "<ParticleSystem numOfParticles='2'/></Effect></Effects>"));
    const ParticleEffect& inlineEffect = library.GetEffect("inline");
    ASSERT_EQ(2u, inlineEffect.systems.size());
    EXPECT_EQ(3, inlineEffect.systems[0].GetParticleCount());
    EXPECT_FLOAT_EQ(0.5f, inlineEffect.systems[0].bornTime);
    EXPECT_TRUE(inlineEffect.systems[0].needStartDeadCounter);
    EXPECT_FLOAT_EQ(2.0f, inlineEffect.systems[0].deadCountTime);
    // A name on an inline system does not register it as a library system.
    EXPECT_FALSE(library.HasSystem("ignored"));

    testing_support::LogCapture capture;
    // Without a version, each "ParticleSystem" in an effect refers to a library system by name,
    // and a bornTime written there applies to the effect's copy.
    library.LoadEffects(Write("n.xml",
        "<Effects><Effect name='named'><ParticleSystem name='spark' bornTime='1'/>"
        "<ParticleSystem name='lost'/><ParticleSystem name='lost2'/></Effect>"
        "<Effect name='named'><ParticleSystem name='spark'/></Effect></Effects>"));
    const ParticleEffect& named = library.GetEffect("named");
    ASSERT_EQ(4u, named.systems.size());  // the repeated name appends, without a report
    EXPECT_EQ(4, named.systems[0].GetParticleCount());
    EXPECT_FLOAT_EQ(1.0f, named.systems[0].bornTime);
    // A name missing from the library still adds a system, an empty one with 0 particles, and logs
    // an error.
    EXPECT_EQ(0, named.systems[1].GetParticleCount());
    EXPECT_TRUE(capture.Contains("System lost not found!"));
    EXPECT_TRUE(capture.Contains("System lost2 not found!"));
    EXPECT_EQ(2, capture.ErrorCount());

    // Loading an existing effect name from a versioned file is reported, unlike the repeat in the
    // unversioned file above.
    library.LoadEffects(Write("e.xml", "<Effects version='2'><Effect name='inline'/></Effects>"));
    EXPECT_TRUE(capture.Contains("Effect inline already exist!"));
}

TEST_F(ParticleLibraryTest, MissingAndBrokenFilesAreReportedWithTheirNames) {
    testing_support::LogCapture capture;
    // Only the file name is wrong here, so the report must carry the full path.
    library.LoadParticles(dir + "none.xml");
    EXPECT_TRUE(check_reports::ErrorReported(capture, "Cannot open particle file " + dir + "none.xml"));
    const std::string broken = Write("broken.xml", "<Effects version='1'><Effect name='x'>");
    library.LoadEffects(broken);
    // A file that cannot be parsed is reported with its path, and nothing from it is registered.
    EXPECT_TRUE(capture.Contains("Cannot read effect file " + broken + ": "));
    EXPECT_EQ(2, capture.ErrorCount());
    EXPECT_FALSE(library.HasEffect("x"));
}

}  // namespace
