// Preloaded into a program (LD_PRELOAD) to time its presented frames: every SDL_GL_SwapWindow
// appends one line to the file named by SWAP_TIMES, "<wall s> <cpu s>", the monotonic clock and
// the process's CPU time (all threads) right before the swap. The benchmarks start the game and
// LÖVE with it and take the time of their first frames from the clock reading before the start.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*next)(SDL_Window*) = NULL;
    static FILE* out = NULL;
    static int opened = 0;
    if (next == NULL) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!opened) {
        const char* path = getenv("SWAP_TIMES");
        opened = 1;
        if (path != NULL && *path != '\0') out = fopen(path, "w");
    }
    if (out != NULL) {
        fprintf(out, "%.6f %.6f\n", Seconds(CLOCK_MONOTONIC), Seconds(CLOCK_PROCESS_CPUTIME_ID));
        fflush(out);
    }
    if (next != NULL) next(window);
}
