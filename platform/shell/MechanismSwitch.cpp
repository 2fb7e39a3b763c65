#include "platform/shell/MechanismSwitch.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

// MARIVEL_OFF as last read, and the mechanisms it names, a bit each; made at its first use, which
// may come during static initialisation (the pool's first chunk).
struct Reading {
    std::mutex lock;
    bool valueRead = false;
    std::string value;
    unsigned named = 0;
    // The names told as no mechanism's.
    std::set<std::string> told;
};

Reading& TheReading() {
    static Reading reading;
    return reading;
}

unsigned Named(const std::string& value) {
    unsigned mechanisms = 0;
    std::istringstream words(value);
    for (std::string word; std::getline(words, word, ',');) {
        if (word.empty()) continue;
        bool known = false;
        for (int i = 0; i < static_cast<int>(Mechanism::COUNT); ++i) {
            if (word == MECHANISM_NAMES[i]) {
                mechanisms |= 1u << i;
                known = true;
            }
        }
        if (known || !TheReading().told.insert(word).second) continue;
        std::string names;
        for (const char* name : MECHANISM_NAMES) names += (names.empty() ? "" : ", ") + std::string(name);
        std::fprintf(stderr, "Marivel: MARIVEL_OFF names \"%s\", which is no mechanism (they are %s)\n", word.c_str(),
                     names.c_str());
    }
    return mechanisms;
}

}  // namespace

bool MechanismOff(Mechanism mechanism) {
    const char* value = std::getenv("MARIVEL_OFF");
    if (value == nullptr) return false;
    Reading& reading = TheReading();
    const std::lock_guard<std::mutex> lock(reading.lock);
    if (!reading.valueRead || reading.value != value) {
        reading.value = value;
        reading.named = Named(reading.value);
        reading.valueRead = true;
    }
    return (reading.named >> static_cast<int>(mechanism) & 1u) != 0;
}
