#include "platform/shell/Threads.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace {

std::atomic<bool> refused{false};
std::atomic<int> refusals{0};

}  // namespace

bool StartThread(std::thread& thread, const char* what, std::function<void()> work) {
    try {
        if (refused) throw std::system_error(EAGAIN, std::generic_category());
        thread = std::thread(std::move(work));
        return true;
    } catch (const std::system_error& error) {
        ++refusals;
        static std::mutex toldLock;
        static std::set<std::string> told;
        const std::lock_guard<std::mutex> lock(toldLock);
        if (told.insert(what).second) {
            std::fprintf(stderr, "Marivel: no thread for %s (%s); the game goes on without one\n", what,
                         error.code().message().c_str());
        }
        return false;
    }
}

void RefuseThreads(bool refuse) { refused = refuse; }

int RefusedThreadStarts() { return refusals; }
