/*
 * Tests the effect controls built from XML: the show-effect control places its effect at its
 * parent's origin plus its own offset, the firework control fires in its rectangle after random
 * pauses between minPause and maxPause, and a missing effect is logged once while nothing is
 * drawn. The fixture registers a one-particle effect "dot", and DrawnCentres steps the shared
 * effect observer, draws the control and reads square centres back from the recorded draws. The
 * observer and the particle library are shared by all tests, so SetUp and TearDown both clear
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/EffectControls.h"
#include "content/ParticleLibrary.h"
#include "controls/ControlFactory.h"
#include "core/Random.h"
#include "core/XmlRead.h"
#include "tests/shell/RecordingDeviceFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// An effect of one still particle (a square of half side 2 at the effect's place) that never ends.
class EffectControlsTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        RegisterControlFrameworkClasses();
        RegisterEffectControls();
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
        auto definition = std::make_shared<ParticleSystemDefinition>();
        definition->count = 1;
        definition->params[PARAM_SIZE].initial = 2.0f;
        definition->params[PARAM_ALPHA].initial = 255.0f;
        ParticleEffect effect;
        effect.systems.emplace_back(definition);
        dot = effect;
        const std::string path = testing_support::MakeTempDir("effects") + "e.xml";
        // The effect is made known by loading a file that names "dot", and its entry is then
        // overwritten with the one-particle effect built above.
        testing_support::WriteFile(path, "<E><Effect name='dot'/></E>");
        GetParticleLibrary().LoadEffects(path);
        GetParticleLibrary().GetEffect("dot") = dot;
    }
    void TearDown() override {
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
        RecordingDeviceTest::TearDown();
    }

    ObjectSmartPointer<Control> Build(const std::string& text) {
        // The document is kept in a member rather than a local, so it stays alive until the next
        // Build or the end of the test.
        document = ObjectSmartPointer<XmlDocument>(new XmlDocumentRead(text.data(), text.data() + text.size()));
        return ControlFactory::CreateControl(ObjectWeakPointer<Control>(), document->GetRoot());
    }

    // The centres of the squares drawn, in world coordinates.
    std::vector<std::pair<float, float>> DrawnCentres(Control& control) {
        recording->draws.clear();
        // Advances every effect held by the observer by 0.01 s before the draw, so the particle
        // exists when the control draws.
        Core::GetEffectObserver().Update(0.01f);
        control.Draw();
        std::vector<std::pair<float, float>> centres;
        for (const auto& draw : recording->draws) {
            // Each square is six vertices, and the centre is the midpoint of the first and sixth,
            // taken as opposite corners: half side 2 at (120, 80) gives (118, 78) and (122, 82),
            // which average to (120, 80).
            for (std::size_t i = 0; i + 5 < draw.world.size(); i += 6) {
                centres.emplace_back((draw.world[i].x + draw.world[i + 5].x) / 2, (draw.world[i].y + draw.world[i + 5].y) / 2);
            }
        }
        return centres;
    }

    ParticleEffect dot;
    ObjectSmartPointer<XmlDocument> document;
};

TEST_F(EffectControlsTest, ShowEffectAtTheParentOriginPlusItsOwnPosition) {
    ObjectSmartPointer<Control> tree = Build(
        "<FixedChildrenListControl><position x='100' y='50'/><children>"
        "<ShowEffectControl effect='dot'><position x='20' y='30'/></ShowEffectControl>"
        "</children></FixedChildrenListControl>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(1u, Core::GetEffectObserver().GetEffectCount());
    const auto centres = DrawnCentres(*tree);
    ASSERT_EQ(1u, centres.size());
    // The list sits at (100, 50) and the effect control at (20, 30) inside it, which gives 100 +
    // 20 = 120 and 50 + 30 = 80.
    EXPECT_NEAR(120.0f, centres[0].first, 0.01f);
    EXPECT_NEAR(80.0f, centres[0].second, 0.01f);
    tree = nullptr;  // the control's end ends its effect at once
    EXPECT_EQ(0u, Core::GetEffectObserver().GetEffectCount());
}

TEST_F(EffectControlsTest, FireworksFireInTheirRectangleAfterTheirPauses) {
    ObjectSmartPointer<Control> tree = Build(
        "<FireWorkControl effect='dot' width='1' heigth='1' minPause='1.0' maxPause='2.0'>"
        "<position x='40' y='60'/><sound soundId='pop'/></FireWorkControl>");
    ASSERT_NE(tree, nullptr);
    auto* fireworks = dynamic_cast<FireWorkControl*>(tree.Get());
    ASSERT_NE(fireworks, nullptr);
    // A fixed seed makes the random pauses the same on every run.
    Random::Seed(3);
    fireworks->Update(0.01f);  // the first goes off at the first update
    EXPECT_EQ(1u, fireworks->GetEffectOwner().GetEffectCount());
    const auto centres = DrawnCentres(*tree);
    ASSERT_EQ(1u, centres.size());
    EXPECT_NEAR(40.0f, centres[0].first, 0.01f);  // width 1, height 1: exactly at its own place
    EXPECT_NEAR(60.0f, centres[0].second, 0.01f);
    for (int i = 0; i < 50; ++i) {
        const float pause = fireworks->GetTimer();
        EXPECT_GE(pause, 1.0f);
        EXPECT_LT(pause, 2.0f);
        const std::size_t before = fireworks->GetEffectOwner().GetEffectCount();
        // Stepping 0.001 s short of the pause adds nothing; the next 0.002 s crosses it and adds
        // exactly one effect, after which the timer holds a new pause.
        fireworks->Update(pause - 0.001f);
        EXPECT_EQ(before, fireworks->GetEffectOwner().GetEffectCount());
        fireworks->Update(0.002f);
        EXPECT_EQ(before + 1, fireworks->GetEffectOwner().GetEffectCount());
    }
    // A step longer than any pause still fires once.
    const std::size_t before = fireworks->GetEffectOwner().GetEffectCount();
    fireworks->Update(10.0f);
    EXPECT_EQ(before + 1, fireworks->GetEffectOwner().GetEffectCount());
}

TEST_F(EffectControlsTest, AMissingEffectIsReportedOnceAndNothingShows) {
    testing_support::LogCapture capture;
    ObjectSmartPointer<Control> tree = Build(
        "<FireWorkControl effect='nothing' width='10' heigth='10' minPause='0.5' maxPause='0.6'>"
        "<position x='0' y='0'/><sound soundId='null'/></FireWorkControl>");
    // With pauses of 0.5 to 0.6 s, five one-second updates would fire several times, so a single
    // error shows the failed lookup is reported only once.
    for (int i = 0; i < 5; ++i) tree->Update(1.0f);
    EXPECT_EQ(1, capture.ErrorCount());
    EXPECT_TRUE(capture.Contains("Effect nothing not found!"));
    EXPECT_TRUE(DrawnCentres(*tree).empty());
}

}  // namespace
