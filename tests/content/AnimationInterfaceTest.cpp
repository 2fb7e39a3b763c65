// The use counting of the animation interface.
#include <gtest/gtest.h>

#include "content/Animation.h"
#include "shell/Texture.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts how often StartUsing and StopUsing are called, so the test can see when use begins and
// ends; GetFrame gives an empty texture pointer, and size reports a single frame.
class CountingAnimation : public Animation {
public:
    void StartUsing() override { ++starts; }
    void StopUsing() override { ++stops; }
    UsingPointer<Texture> GetFrame(int) override { return UsingPointer<Texture>(); }
    int size() override { return 1; }
    int starts = 0;
    int stops = 0;
};


TEST(AnimationInterfaceTest, FramesAreUsedExactlyWhileHeld) {
    testing_support::LogCapture capture;
    ObjectSmartPointer<CountingAnimation> animation(new CountingAnimation());
    {
        // The first use raises the reference count from 0 to 1 and calls StartUsing once; copying
        // this use below only raises the count to 2, with no second StartUsing.
        UsingPointer<CountingAnimation> first(animation);
        EXPECT_EQ(1, animation->starts);
        {
            UsingPointer<CountingAnimation> second(first);
            EXPECT_EQ(2, animation->GetReferenceCount());
            EXPECT_EQ(1, animation->starts);
        }
        EXPECT_EQ(0, animation->stops);
    }
    // Leaving the outer scope brings the count from 1 back to 0, and that is the one point where
    // StopUsing is called.
    EXPECT_EQ(1, animation->stops);
    EXPECT_EQ(0, animation->GetReferenceCount());
    // A second round starts again.
    { UsingPointer<CountingAnimation> again(animation); }
    EXPECT_EQ(2, animation->starts);
    EXPECT_EQ(2, animation->stops);
    EXPECT_EQ(0, capture.ErrorCount());
}

TEST(AnimationInterfaceTest, MisuseIsReported) {
    testing_support::LogCapture capture;
    ObjectSmartPointer<CountingAnimation> animation(new CountingAnimation());
    // Removing a reference while the count is already 0 fails the check, keeps the count at 0 and
    // does not call StopUsing.
    animation->RemoveReference();
    EXPECT_TRUE(capture.Failed("reference-count-above-0"));
    EXPECT_EQ(0, animation->GetReferenceCount());
    EXPECT_EQ(0, animation->stops);
    animation->AddReference();
    // The reference added above is never removed, so destroying the object through its last smart
    // pointer reports the check that the count is 0.
    animation = nullptr;  // destroyed in use
    EXPECT_TRUE(check_reports::Reported(capture, "_referenceCount == 0"));
}

}  // namespace
