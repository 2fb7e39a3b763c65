#pragma once
// The one way the program starts a thread of its own. A system that gives no more threads does not
// end the game: the start is refused, told once on the standard error stream, and the caller does
// the work on its own thread or goes without it.

#include <cstddef>
#include <functional>
#include <thread>

// StartThread with a name it does not check.
bool StartNamedThread(std::thread& thread, const char* name, const char* what, std::function<void()> work);

// Starts the work on a thread of its own, held by `thread` and named `name` (as the system's tools
// and a debugger list it; at most 15 characters). False when the system gives no thread: then the
// first refusal for `what` (the work, in words) is told on the standard error stream.
template <std::size_t N>
bool StartThread(std::thread& thread, const char (&name)[N], const char* what, std::function<void()> work) {
    static_assert(N <= 16, "a thread's name has at most 15 characters");
    return StartNamedThread(thread, name, what, std::move(work));
}

// For tests: while set, every start is refused as when the system gives no more threads.
void RefuseThreads(bool refuse);
// For tests: how many starts were refused so far.
int RefusedThreadStarts();
