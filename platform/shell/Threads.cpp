/*
 * Starts a thread with std::thread and names it. When the test switch is set or creation throws
 * std::system_error, it counts the refusal and returns false. The first refusal for each distinct
 * `what` text is printed on the standard error stream.
 */
#include "platform/shell/Threads.h"

#include <pthread.h>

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

bool StartNamedThread(std::thread& thread, const char* name, const char* what, std::function<void()> work) {
    try {
        // The test switch goes through the same path as a real refusal, so its report and count
        // match.
        if (refused) throw std::system_error(EAGAIN, std::generic_category());
        thread = std::thread(std::move(work));
        // Named before the caller can let it go; a thread already ended keeps no name.
        pthread_setname_np(thread.native_handle(), name);
        return true;
    } catch (const std::system_error& error) {
        ++refusals;
        static std::mutex toldLock;
        // The set keeps a copy of each `what` text, and the lock guards only the set and the
        // printing.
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
