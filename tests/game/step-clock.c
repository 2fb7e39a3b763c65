// Preloaded into the game (LD_PRELOAD) to make its machine look slow: every reading of the main
// thread's monotonic clock, and of its own or the process's CPU time, comes out STEP_CLOCK_US
// microseconds later than the one before it. Work spread between frames and bounded by time then
// does the least it can at every step; work bounded by amounts does the same as on a quick machine.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static long long added = 0;  // nanoseconds
static long long step = -1;

static int MainThread(void) { return syscall(SYS_gettid) == getpid(); }

int clock_gettime(clockid_t clock, struct timespec* time) {
    static int (*next)(clockid_t, struct timespec*) = NULL;
    if (next == NULL) next = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
    if (next == NULL) return -1;
    if (step < 0) {
        const char* text = getenv("STEP_CLOCK_US");
        step = text != NULL ? atoll(text) * 1000 : 0;
    }
    const int result = next(clock, time);
    if (result != 0 || step <= 0 || !MainThread()) return result;
    if (clock != CLOCK_MONOTONIC && clock != CLOCK_MONOTONIC_RAW && clock != CLOCK_THREAD_CPUTIME_ID &&
        clock != CLOCK_PROCESS_CPUTIME_ID) {
        return result;
    }
    added += step;
    const long long nanoseconds = (long long)time->tv_nsec + added % 1000000000LL;
    time->tv_sec += (time_t)(added / 1000000000LL + nanoseconds / 1000000000LL);
    time->tv_nsec = (long)(nanoseconds % 1000000000LL);
    return result;
}
