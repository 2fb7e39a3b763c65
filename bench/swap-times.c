// Preloaded into a program (LD_PRELOAD) to time its presented frames: every SDL_GL_SwapWindow
// appends one line to the file named by SWAP_TIMES, "<wall s> <cpu s> <thread s>", the monotonic
// clock, the process's CPU time (all threads) and the swapping thread's CPU time since it started
// (a game's main thread) right before the swap. The benchmarks start the game and
// LÖVE with it and take the time of their first frames from the clock reading before the start.
// With SWAP_FRAMES set, every swap also appends "<draws> <main ms> <faults> <texels>" to that file:
// the GL draw calls since the last swap, the CPU time of the swapping thread since then (the game's
// main thread), its page faults since then (memory it touched for the first time) and the texels of
// the textures made since then (glTexImage2D), for any build of the game, old or new; with
// SWAP_HUGE set as well, a fifth field: the kilobytes of huge pages the process made resident since
// then (its AnonHugePages), which a page fault counts once however large.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;

static unsigned long draws = 0;
static unsigned long long texels = 0;

// The process's anonymous memory in huge pages, in kB (-1 when unknown).
static long HugeKb(void) {
    FILE* rollup = fopen("/proc/self/smaps_rollup", "r");
    if (rollup == NULL) return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, rollup) != NULL) {
        if (sscanf(line, "AnonHugePages: %ld kB", &kb) == 1) break;
    }
    fclose(rollup);
    return kb;
}

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static FILE* Opened(const char* variable) {
    const char* path = getenv(variable);
    return path != NULL && *path != '\0' ? fopen(path, "w") : NULL;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*next)(SDL_Window*) = NULL;
    static FILE* out = NULL;
    static FILE* frames = NULL;
    static int opened = 0;
    static double lastThread = -1.0;
    static long lastFaults = 0;
    static int huge = 0;
    static long lastHugeKb = -1;
    if (next == NULL) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!opened) {
        opened = 1;
        out = Opened("SWAP_TIMES");
        frames = Opened("SWAP_FRAMES");
        huge = getenv("SWAP_HUGE") != NULL;
    }
    if (out != NULL) {
        fprintf(out, "%.6f %.6f %.6f\n", Seconds(CLOCK_MONOTONIC), Seconds(CLOCK_PROCESS_CPUTIME_ID),
                Seconds(CLOCK_THREAD_CPUTIME_ID));
        fflush(out);
    }
    if (frames != NULL) {
        const double now = Seconds(CLOCK_THREAD_CPUTIME_ID);
        struct rusage usage;
        getrusage(RUSAGE_THREAD, &usage);
        fprintf(frames, "%lu %.3f %ld %llu", draws, lastThread < 0.0 ? 0.0 : 1000.0 * (now - lastThread),
                lastThread < 0.0 ? 0L : usage.ru_minflt - lastFaults, texels);
        if (huge) {
            const long kb = HugeKb();
            fprintf(frames, " %ld", lastHugeKb < 0 || kb < 0 ? 0L : kb - lastHugeKb);
            lastHugeKb = kb;
        }
        fprintf(frames, "\n");
        lastFaults = usage.ru_minflt;
        fflush(frames);
        lastThread = now;
    }
    draws = 0;
    texels = 0;
    if (next != NULL) next(window);
}

// The draw calls a GL 2.1 program can make.
#define COUNTED(name, params, args)                                          \
    void name params {                                                       \
        static void(*next) params = NULL;                                    \
        if (next == NULL) next = (void(*) params)dlsym(RTLD_NEXT, #name);    \
        ++draws;                                                             \
        if (next != NULL) next args;                                         \
    }

COUNTED(glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices),
        (mode, start, end, count, type, indices))
COUNTED(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices))
COUNTED(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    static void (*next)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = NULL;
    if (next == NULL) {
        next = (void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))dlsym(
            RTLD_NEXT, "glTexImage2D");
    }
    if (width > 0 && height > 0) texels += (unsigned long long)width * (unsigned long long)height;
    if (next != NULL) next(target, level, internalFormat, width, height, border, format, type, pixels);
}
