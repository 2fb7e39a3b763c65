#pragma once
// The one way the program starts a thread of its own. A system that gives no more threads does not
// end the game: the start is refused, told once on the standard error stream, and the caller does
// the work on its own thread or goes without it.

#include <functional>
#include <thread>

// Starts the work on a thread of its own, held by `thread`. False when the system gives no thread:
// then the first refusal for `what` (the work, in words) is told on the standard error stream.
bool StartThread(std::thread& thread, const char* what, std::function<void()> work);

// For tests: while set, every start is refused as when the system gives no more threads.
void RefuseThreads(bool refuse);
// For tests: how many starts were refused so far.
int RefusedThreadStarts();
