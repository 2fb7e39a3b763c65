// Effect showing: the effect waits paused until "start", "restart" starts it anew, the sound plays
// on both, and it is drawn at the control's place.

#include "content/EffectObserver.h"
#include "content/ParticleLibrary.h"
#include "controls/ReminderControl.h"
#include "tests/controls/FlowTestSupport.h"

using testing_support::LogCapture;

namespace flow_test {
namespace {

// One still particle (a square of half side 2) that never ends.
class EffectShowingTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
        auto definition = std::make_shared<ParticleSystemDefinition>();
        definition->count = 1;
        definition->params[PARAM_SIZE].initial = 2.0f;
        definition->params[PARAM_ALPHA].initial = 255.0f;
        ParticleEffect effect;
        effect.systems.emplace_back(definition);
        const std::string path = dir + "e.xml";
        testing_support::WriteFile(path, "<E><Effect name='dot'/></E>");
        GetParticleLibrary().LoadEffects(path);
        GetParticleLibrary().GetEffect("dot") = effect;
    }
    void TearDown() override {
        // The container is dropped first so that its controls end their effects before the
        // observer is cleared.
        container = nullptr;
        Core::GetEffectObserver().Clear();
        GetParticleLibrary().Clear();
        FlowTest::TearDown();
    }
    // Assumes the built root is a list whose first child is the effect-showing control.
    ObjectWeakPointer<EffectShowingControl> Shower() {
        return container->GetRoot().Cast<FixedChildrenListControl>()->GetChildren()[0].Cast<EffectShowingControl>();
    }
};

TEST_F(EffectShowingTest, StartRestartSoundAndPlace) {
    LogCapture log;
    // The list sits at (100, 50) and the control at (20, 30) inside it, so the particle is
    // expected at (120, 80).
    Build(controls_test::ListXml("<EffectShowingControl soundId=\"panel_moving\">" + Pos(20, 30) +
                                     Receiver("shower") + "<effect name=\"dot\"/></EffectShowingControl>",
                                 100, 50));
    EXPECT_EQ(Shower()->GetEffectCount(), 1u);
    EXPECT_FALSE(Shower()->IsStarted());
    SendMessage("shower", "start");
    EXPECT_TRUE(Shower()->IsStarted());
    EXPECT_EQ(SamplesPlayed(), 1u);
    SendMessage("shower", "restart");
    SendMessage("shower", "restart");
    EXPECT_EQ(SamplesPlayed(), 2u);
    Core::GetEffectObserver().Update(0.01f);
    // After a start and two restarts the observer still holds one effect, so a restart replaces
    // the running effect rather than adding another.
    EXPECT_EQ(Core::GetEffectObserver().GetEffectCount(), 1u);

    recording->draws.clear();
    container->Draw();
    bool found = false;
    for (const auto& draw : recording->draws) {
        // Midpoint of the first and sixth vertices, the square's opposite corners.
        for (std::size_t i = 0; i + 5 < draw.world.size(); i += 6) {
            const float x = (draw.world[i].x + draw.world[i + 5].x) / 2;
            const float y = (draw.world[i].y + draw.world[i + 5].y) / 2;
            found = found || (std::abs(x - 120.0f) < 0.01f && std::abs(y - 80.0f) < 0.01f);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();

    SendMessage("shower", "start");
    // A start sent to a control that has already started fails the check named "not-is-started".
    EXPECT_TRUE(log.Failed("not-is-started"));
    container = nullptr;
    // Ending the control through its container also removes its effect from the shared observer.
    EXPECT_EQ(Core::GetEffectObserver().GetEffectCount(), 0u);
}

}  // namespace
}  // namespace flow_test
