/*
 * Dialog tests share this support. Receivers append "<name> < <message>" to one process-wide
 * trace. The fixture points the data folder at the test directory, writes and loads a storage with
 * Ann and Bob, registers the widget classes and clears the trace, and TearDown undoes this in
 * reverse order.
 */
#include "tests/widgets/DialogTestSupport.h"

#include "core/DataFolder.h"
#include "core/PermanentStorage.h"
#include "tests/support/TestSupport.h"
#include "widgets/WidgetClasses.h"

namespace dialog_test {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

std::vector<std::string> TraceOf(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& entry : Trace()) {
        if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
    }
    return found;
}

void Receiver::OnMessage(std::string message) { Trace().push_back(GetReceiverName() + " < " + message); }

void DialogTest::SetUp() {
    PictureTest::SetUp();
    // The old folder is kept so TearDown can restore it.
    _savedDataFolder = dataFolder;
    dataFolder = dir;
    testing_support::WriteFile(dir + "Storage.xml",
                               "<Storage><Globals/><Player name=\"Ann\"/><Player name=\"Bob\"/>"
                               "<ActivePlayer name=\"Ann\"/></Storage>");
    PermanentStorage::Load();
    RegisterWidgetClasses();
    Trace().clear();
}

void DialogTest::TearDown() {
    // The dialog and the receivers go first, before the storage is discarded and the folder
    // restored.
    container = nullptr;
    receivers.clear();
    if (PermanentStorage::IsLoaded()) PermanentStorage::Discard();
    dataFolder = _savedDataFolder;
    Trace().clear();
    PictureTest::TearDown();
}

Receiver& DialogTest::AddReceiver(const std::string& name) {
    receivers.push_back(ObjectSmartPointer<Receiver>(new Receiver(name)));
    return *receivers.back();
}

}  // namespace dialog_test
