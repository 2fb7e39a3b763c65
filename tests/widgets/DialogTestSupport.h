#pragma once
// Dialog conductor tests: a loaded storage with two players (Ann active, Bob), receivers that
// record what they are sent, and the dialog built from XML text on the recording device.

#include <string>
#include <vector>

#include "core/MessageReceiver.h"
#include "core/ObjectSmartPointer.h"
#include "tests/controls/PictureTestSupport.h"

namespace dialog_test {

// What the receivers saw, in order, as "<name> < <message>".
std::vector<std::string>& Trace();
// The entries of the trace that begin with the prefix, in order.
std::vector<std::string> TraceOf(const std::string& prefix);

class Receiver : public MessageReceiver {
public:
    explicit Receiver(const std::string& name) : MessageReceiver(name) {}
    void OnMessage(std::string message) override;
};

class DialogTest : public pictures_test::PictureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void BuildScreen(const std::string& rootControl) { Build(rootControl); }
    // A receiver kept until the end of the test.
    Receiver& AddReceiver(const std::string& name);

    std::vector<ObjectSmartPointer<Receiver>> receivers;

private:
    std::string _savedDataFolder;
};

}  // namespace dialog_test
