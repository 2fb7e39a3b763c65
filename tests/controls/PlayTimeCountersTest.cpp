// Play-time counters: the timer control, the simple counter with its log lines, the summary logger.

#include "controls/PlayerTimeLogger.h"
#include "controls/SimpleTimeCounter.h"
#include "controls/StoredValues.h"
#include "controls/TimerControl.h"
#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/core/StorageFixture.h"

using namespace controls_test;
using testing_support::LogCapture;

namespace {

// Fixture for the play-time tests: each test starts with player "P" loaded into empty storage and
// the control classes registered, and every tree it builds stays alive in _trees until that vector
// is cleared.
class PlayTimeTest : public StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        RegisterControlFrameworkClasses();
        LoadEmpty("P");
    }
    void TearDown() override {
        // The trees are released before the storage fixture tears down, because destroying a
        // timer, counter or logger still writes values or log lines.
        _trees.clear();
        StorageFixture::TearDown();
    }

    // Parses the markup into a container and keeps a second reference in _trees, so destroying a
    // tree takes both the caller's pointer set to nullptr and _trees.clear(), as the tests do.
    ObjectSmartPointer<ControlContainer> Build(const std::string& root) {
        const std::string text = TreeXml(root);
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        ObjectSmartPointer<ControlContainer> container(new ControlContainer(document->GetRoot()));
        // Runs after the container is built, so the controls have already read their XML when the
        // document is checked.
        document->GetRoot()->CheckVisited();
        _trees.push_back(container);
        return container;
    }

    // Empty onCreate and onDestroy texts mean the counter has no log lines; def is the value the
    // counter starts from when the active player has no stored value.
    static std::string CounterXml(const std::string& name, const std::string& onCreate = "",
                                  const std::string& onDestroy = "", const std::string& def = "0.0") {
        return "<SimpleTimeCounter><position x=\"0\" y=\"0\"/><variable name=\"" + name + "\" defaultValue=\"" + def +
               "\"/><logMessages onCreate=\"" + onCreate + "\" onDestroy=\"" + onDestroy + "\"/></SimpleTimeCounter>";
    }

    // Fixed-size steps, so the elapsed time is steps × dt; for example, Run(c, 5, 0.5f) advances
    // 2.5 s.
    static void Run(const ObjectSmartPointer<ControlContainer>& c, int steps, float dt) {
        for (int i = 0; i < steps; ++i) c->Update(dt);
    }

    static float Local(const std::string& name) { return PermanentStorage::GetLocalFloat(name); }

    std::vector<ObjectSmartPointer<ControlContainer>> _trees;
};

// The value the timer control writes, read back through PermanentStorage under the active player.
const std::string IN_GAME = Values::PLAYER_IN_GAME_TIME.Name();

TEST_F(PlayTimeTest, TimerControlHandsItsTimeOverWhenItGoes) {
    ObjectSmartPointer<ControlContainer> c = Build("<TimerControl><position x=\"0\" y=\"0\"/></TimerControl>");
    Run(c, 5, 0.5f);
    // While the timer runs it has written nothing, so after 5 × 0.5 s the value is still
    // undefined.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(IN_GAME));
    c = nullptr;
    _trees.clear();
    // Only when the last reference goes does the timer write its 2.5 s.
    EXPECT_FLOAT_EQ(Local(IN_GAME), 2.5f);
}

TEST_F(PlayTimeTest, TimerControlSplitsTimeAtPlayerChangesAndCommits) {
    PermanentStorage::CreatePlayer("Q");
    PermanentStorage::SetActivePlayer("P");
    PermanentStorage::SetLocalFloat(IN_GAME, 10.0f);
    ObjectSmartPointer<ControlContainer> c = Build("<TimerControl><position x=\"0\" y=\"0\"/></TimerControl>");
    // Three seconds under P, which already had 10, then one under Q: the timer has to credit each
    // player with its own share.
    Run(c, 3, 1.0f);
    PermanentStorage::SetActivePlayer("Q");
    Run(c, 1, 1.0f);
    // A commit: before and after without a change.
    PlayerChangeServer::NotifyBeforeChange();
    PlayerChangeServer::NotifyAfterChange();
    // The before/after pair with no actual change commits Q's share, 1 s, at once.
    EXPECT_FLOAT_EQ(Local(IN_GAME), 1.0f);
    Run(c, 2, 1.0f);
    c = nullptr;
    _trees.clear();
    // Q gets the further 2 s when the timer goes: 1 + 2 = 3.
    EXPECT_FLOAT_EQ(Local(IN_GAME), 3.0f);
    PermanentStorage::SetActivePlayer("P");
    // P's earlier 3 s were kept for P across the switch: 10 + 3 = 13.
    EXPECT_FLOAT_EQ(Local(IN_GAME), 13.0f);
}

TEST_F(PlayTimeTest, CountersDoNotDriftOverHours) {
    // Two hours of frames at 60 per second.
    const int frames = 2 * 3600 * 60;
    ObjectSmartPointer<ControlContainer> c = Build(
        ListXml("<TimerControl><position x=\"0\" y=\"0\"/></TimerControl>" +
                CounterXml(Values::TOTAL_TIME.Name(), "", "", "100.0")));
    Run(c, frames, 1.0f / 60.0f);
    // The counter starts from its default of 100 and gains 7200 s; the 0.01 tolerance checks that
    // the per-frame rounding does not add up over this many steps.
    EXPECT_NEAR(Local(Values::TOTAL_TIME.Name()), 7300.0f, 0.01f);
    c = nullptr;
    _trees.clear();
    // The timer had no stored value, so it writes exactly the 7200 s it counted, and only when it
    // goes.
    EXPECT_NEAR(Local(IN_GAME), 7200.0f, 0.01f);
}

TEST_F(PlayTimeTest, SimpleTimeCounterTable) {
    struct Case {
        std::string name;
        bool defined;       // the player has a value before
        float stored;       // that value
        std::string def;    // the counter's default
        // Four steps of 0.25 s add 1 s, so expected is the starting value plus 1.
        float expected;     // after 4 steps of 0.25 s
    };
    const std::vector<Case> cases = {
        {Values::SHOP_TIME.Name(), false, 0.0f, "0.0", 1.0f},
        {Values::CUP_TIME.Name(), false, 0.0f, "5.5", 6.5f},
        {Values::GAME_FIELD_TIME.Name(), true, 20.0f, "5.5", 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only cases marked defined store a value first; the other names stay undefined, so the
        // default is used.
        if (c.defined) PermanentStorage::SetLocalFloat(c.name, c.stored);
        LogCapture log;
        // The trees from earlier cases stay alive in _trees, but each case counts a different
        // value, so the cases do not affect one another.
        ObjectSmartPointer<ControlContainer> tree = Build(CounterXml(c.name, "", "", c.def));
        Run(tree, 4, 0.25f);
        EXPECT_FLOAT_EQ(Local(c.name), c.expected);
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

TEST_F(PlayTimeTest, SimpleTimeCounterFollowsThePlayerAndOtherWriters) {
    PermanentStorage::CreatePlayer("Q");
    PermanentStorage::SetActivePlayer("P");
    ObjectSmartPointer<ControlContainer> c = Build(CounterXml(Values::SHOP_TIME.Name()));
    // P accumulates 2 s before the switch.
    Run(c, 2, 1.0f);
    PermanentStorage::SetActivePlayer("Q");
    Run(c, 3, 1.0f);
    // After the switch the counter adds to Q's own value, which Q did not have, so it counts from
    // the default 0 to 3.
    EXPECT_FLOAT_EQ(Local(Values::SHOP_TIME.Name()), 3.0f);
    Values::SHOP_TIME.Set(100.0f);
    Run(c, 1, 1.0f);
    // A value written by some other code is picked up on the next step: 100 + 1 = 101, not the
    // counter's own running total.
    EXPECT_FLOAT_EQ(Local(Values::SHOP_TIME.Name()), 101.0f);
    PermanentStorage::SetActivePlayer("P");
    // P's 2 s were left untouched while Q was active.
    EXPECT_FLOAT_EQ(Local(Values::SHOP_TIME.Name()), 2.0f);
}

TEST_F(PlayTimeTest, SimpleTimeCounterLogLinesNeedBetaLog) {
    {
        LogCapture log;
        ObjectSmartPointer<ControlContainer> c = Build(CounterXml(Values::SHOP_TIME.Name(), "", ""));
        // An empty line text never reads the flag.
        EXPECT_FALSE(Values::BETA_LOG.IsDefined());
        _trees.clear();
    }
    {
        LogCapture log;
        Build(CounterXml(Values::SHOP_TIME.Name(), "shop opened", "shop closed"));
        _trees.clear();
        // With log texts present, the flag is read, and reading it defines it as false.
        EXPECT_TRUE(Values::BETA_LOG.IsDefined());
        // Because the flag is false, neither line is written, not even when the tree is cleared.
        EXPECT_FALSE(Values::BETA_LOG.Get());
        EXPECT_FALSE(log.Contains("shop opened"));
        EXPECT_FALSE(log.Contains("shop closed"));
    }
    Values::BETA_LOG.Set(true);
    LogCapture log;
    ObjectSmartPointer<ControlContainer> c = Build(CounterXml(Values::SHOP_TIME.Name(), "shop opened", "shop closed"));
    // With the flag on, the onCreate line is written while the tree is built.
    EXPECT_TRUE(log.Contains("shop opened"));
    EXPECT_FALSE(log.Contains("shop closed"));
    c = nullptr;
    _trees.clear();
    // The onDestroy line appears only after both references have gone.
    EXPECT_TRUE(log.Contains("shop closed"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(PlayTimeTest, SimpleTimeCounterReportsAStepThatIsNotPositive) {
    ObjectSmartPointer<ControlContainer> c = Build(CounterXml(Values::SHOP_TIME.Name()));
    // The counter is the root of its tree, so it can be updated directly without the container in
    // between.
    ObjectWeakPointer<Control> counter = c->GetRoot();
    LogCapture log;
    counter->Update(-0.5f);
    // A negative step fails the "dt-above-0" check, and the report names the class.
    EXPECT_TRUE(log.Failed("dt-above-0"));
    EXPECT_TRUE(log.Contains("SimpleTimeCounter"));
    // The step is applied all the same: 0 + (-0.5) = -0.5.
    EXPECT_FLOAT_EQ(Local(Values::SHOP_TIME.Name()), -0.5f);
}

TEST_F(PlayTimeTest, LoggerWritesTheSummaryLine) {
    Values::TOTAL_TIME.Set(59.9f);
    Values::SHOP_TIME.Set(0.0f);
    Values::GAME_FIELD_TIME.Set(10.2f);
    // A bare element with no attributes; the logger reads the time values from storage, not from
    // its XML.
    ObjectSmartPointer<XmlElement> element(new XmlElement("PlayerTimeLogger"));
    {
        LogCapture log;
        ObjectSmartPointer<Definition> logger = ControlFactory::CreateDefinition(element);
        ASSERT_TRUE(logger.InstanceOf<PlayerTimeLogger>());
        // With the logger alive, a commit (before/after without a change) is the point at which it
        // writes its summary.
        PlayerChangeServer::NotifyBeforeChange();
        PlayerChangeServer::NotifyAfterChange();
        logger = nullptr;
        // Values::BETA_LOG read with its default defines it as false: nothing is written.
        EXPECT_FALSE(log.Contains("Player:"));
        EXPECT_TRUE(Values::BETA_LOG.IsDefined());
    }
    Values::BETA_LOG.Set(true);
    LogCapture log;
    ObjectSmartPointer<Definition> logger = ControlFactory::CreateDefinition(element);
    PlayerChangeServer::NotifyBeforeChange();
    PlayerChangeServer::NotifyAfterChange();
    // Seconds are cut to whole numbers: 59.9 becomes 59 and 10.2 becomes 10; cup time, which was
    // never set, shows as 0.
    const std::string line = "Player: 'P'; total time: 59s; shop time: 0s; game field time: 10s; cup time:0s.";
    EXPECT_TRUE(log.Contains(line));
    // Values::CUP_TIME was missing and is now defined as 0.
    EXPECT_FLOAT_EQ(Local(Values::CUP_TIME.Name()), 0.0f);
    // Once more when it goes.
    logger = nullptr;
    const std::string text = log.Text();
    // The log stores HTML, so the line is searched for in its escaped form.
    const std::string needle = HtmlLog::Escape(line);
    // The first and last matches are at different offsets, so the line was written at least twice:
    // once at the commit and once when the logger went.
    EXPECT_NE(text.find(needle), text.rfind(needle));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(PlayTimeTest, LoggerClampsValuesNoIntHolds) {
    Values::BETA_LOG.Set(true);
    // 1e20 is beyond the range of int, so the logger has to clamp it rather than convert it
    // directly.
    Values::TOTAL_TIME.Set(1e20f);
    Values::SHOP_TIME.Set(-3.7f);
    ObjectSmartPointer<XmlElement> element(new XmlElement("PlayerTimeLogger"));
    LogCapture log;
    { ObjectSmartPointer<Definition> logger = ControlFactory::CreateDefinition(element); }
    // The large value is clamped to 2147483647, and -3.7 is cut toward zero to -3.
    EXPECT_TRUE(log.Contains("total time: 2147483647s; shop time: -3s;"));
}

}  // namespace
