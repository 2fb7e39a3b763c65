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
// then (its AnonHugePages), which a page fault counts once however large; a sixth, the page faults
// of the whole process (every thread) since then, and a seventh, the change of its anonymous
// memory (its Anonymous, huge pages included) in kilobytes: what the kernel cleared for the process
// is about the sixth in pages and the fifth, and what of it the process kept, the seventh; an eighth,
// the swapping thread's CPU milliseconds that reading these took (the kernel walks the process's page
// tables for them, more the more memory it has in small pages): the game counts them in the frame
// that swaps, and a benchmark takes them out of it; a ninth, the page faults the swapping thread took
// since then as traps (a software "page-faults" event: memory it touched for the first time, without
// the pages the kernel made resident on a call of the program's own, which the third counts too), or
// -1 where the system keeps the event from the process; a tenth, the process's peak resident size so
// far in kilobytes (its VmHWM, as getrusage tells it); an eleventh, the calls that gave the heap's
// free pages back (malloc_trim) since then.
// With SWAP_PICTURES naming a folder, the picture of every swap is written there as <swap>.ppm (the
// first swap is 1), read from the back buffer right before the swap: what a player sees in each
// frame. With SWAP_PICTURES_KEEP set to n, only the last n stay (the one n swaps before goes); with
// SWAP_PICTURES_FROM set to n, the swaps before the n-th write none.
// The writing is left out of the next frame's times.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <linux/perf_event.h>
#include <string.h>
#include <sys/syscall.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;

#define GL_BACK 0x0405
#define GL_RGB 0x1907
#define GL_UNSIGNED_BYTE 0x1401
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#define GL_READ_BUFFER 0x0C02

static unsigned long draws = 0;
static unsigned long long texels = 0;
static long trims = 0;

// The process's anonymous memory, all of it and in huge pages, in kB (-1 when unknown).
static void AnonymousKb(long* all, long* huge) {
    *all = -1;
    *huge = -1;
    FILE* rollup = fopen("/proc/self/smaps_rollup", "r");
    if (rollup == NULL) return;
    char line[256];
    while (fgets(line, sizeof line, rollup) != NULL) {
        if (sscanf(line, "Anonymous: %ld kB", all) == 1) continue;
        if (sscanf(line, "AnonHugePages: %ld kB", huge) == 1) break;
    }
    fclose(rollup);
}

// A counter of the calling thread's page faults taken as traps, or -1.
static int TrapCounter(void) {
    struct perf_event_attr attr;
    memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_PAGE_FAULTS;
    attr.exclude_hv = 1;
    int fd = (int)syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
    if (fd < 0) {
        // Where the kernel's side is kept from the process, the faults taken in user code.
        attr.exclude_kernel = 1;
        fd = (int)syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
    }
    return fd;
}

static long long Traps(int counter) {
    long long count = -1;
    if (counter < 0 || read(counter, &count, sizeof count) != (ssize_t)sizeof count) return -1;
    return count;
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

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

// Writes the window's back buffer as a binary PPM, top row first.
static void WritePicture(SDL_Window* window, const char* folder, long swap) {
    void (*drawableSize)(SDL_Window*, int*, int*) = (void (*)(SDL_Window*, int*, int*))Next("SDL_GL_GetDrawableSize");
    void (*getIntegers)(GLenum, GLint*) = (void (*)(GLenum, GLint*))Next("glGetIntegerv");
    void (*bindFramebuffer)(GLenum, GLuint) = (void (*)(GLenum, GLuint))Next("glBindFramebuffer");
    void (*readBuffer)(GLenum) = (void (*)(GLenum))Next("glReadBuffer");
    void (*pixelStore)(GLenum, GLint) = (void (*)(GLenum, GLint))Next("glPixelStorei");
    void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) =
        (void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))Next("glReadPixels");
    if (drawableSize == NULL || getIntegers == NULL || bindFramebuffer == NULL || readBuffer == NULL ||
        pixelStore == NULL || readPixels == NULL) {
        return;
    }
    int width = 0;
    int height = 0;
    drawableSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    unsigned char* pixels = malloc((size_t)width * (size_t)height * 3);
    if (pixels == NULL) return;
    GLint reading = 0;
    GLint buffer = 0;
    GLint alignment = 0;
    getIntegers(GL_READ_FRAMEBUFFER_BINDING, &reading);
    getIntegers(GL_READ_BUFFER, &buffer);
    getIntegers(GL_PACK_ALIGNMENT, &alignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    readBuffer(GL_BACK);
    pixelStore(GL_PACK_ALIGNMENT, 1);
    readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    pixelStore(GL_PACK_ALIGNMENT, alignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)reading);
    readBuffer((GLenum)buffer);
    char path[4096];
    snprintf(path, sizeof path, "%s/%ld.ppm", folder, swap);
    FILE* file = fopen(path, "wb");
    if (file != NULL) {
        fprintf(file, "P6\n%d %d\n255\n", width, height);
        for (int row = height - 1; row >= 0; --row) fwrite(pixels + (size_t)row * (size_t)width * 3, 3, (size_t)width, file);
        fclose(file);
    }
    free(pixels);
}

static long EnvLong(const char* variable, long otherwise) {
    const char* text = getenv(variable);
    return text != NULL && *text != '\0' ? strtol(text, NULL, 10) : otherwise;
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
    static long lastAnonymousKb = -1;
    static long lastProcessFaults = -1;
    static int trapCounter = -1;
    static long long lastTraps = -1;
    static const char* pictures = NULL;
    static long picturesKept = -1;
    static long picturesFrom = 1;
    static long swaps = 0;
    if (next == NULL) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!opened) {
        opened = 1;
        out = Opened("SWAP_TIMES");
        frames = Opened("SWAP_FRAMES");
        huge = getenv("SWAP_HUGE") != NULL;
        if (huge) trapCounter = TrapCounter();
        pictures = getenv("SWAP_PICTURES");
        if (pictures != NULL && *pictures == '\0') pictures = NULL;
        picturesKept = EnvLong("SWAP_PICTURES_KEEP", -1);
        picturesFrom = EnvLong("SWAP_PICTURES_FROM", 1);
    }
    ++swaps;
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
            long all = 0;
            long kb = 0;
            const double reading = Seconds(CLOCK_THREAD_CPUTIME_ID);
            AnonymousKb(&all, &kb);
            struct rusage process;
            getrusage(RUSAGE_SELF, &process);
            fprintf(frames, " %ld %ld %ld %.3f", lastHugeKb < 0 || kb < 0 ? 0L : kb - lastHugeKb,
                    lastProcessFaults < 0 ? 0L : process.ru_minflt - lastProcessFaults,
                    lastAnonymousKb < 0 || all < 0 ? 0L : all - lastAnonymousKb,
                    1000.0 * (Seconds(CLOCK_THREAD_CPUTIME_ID) - reading));
            const long long traps = Traps(trapCounter);
            fprintf(frames, " %lld %ld %ld", traps < 0 || lastTraps < 0 ? -1LL : traps - lastTraps, process.ru_maxrss,
                    trims);
            lastTraps = traps;
            lastHugeKb = kb;
            lastAnonymousKb = all;
            lastProcessFaults = process.ru_minflt;
        }
        fprintf(frames, "\n");
        lastFaults = usage.ru_minflt;
        fflush(frames);
        lastThread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    }
    if (pictures != NULL && swaps >= picturesFrom) {
        WritePicture(window, pictures, swaps);
        if (picturesKept > 0 && swaps > picturesKept) {
            char path[4096];
            snprintf(path, sizeof path, "%s/%ld.ppm", pictures, swaps - picturesKept);
            unlink(path);
        }
        // The writing is no part of the next frame.
        struct rusage usage;
        getrusage(RUSAGE_THREAD, &usage);
        lastFaults = usage.ru_minflt;
        lastThread = Seconds(CLOCK_THREAD_CPUTIME_ID);
        if (huge) {
            getrusage(RUSAGE_SELF, &usage);
            lastProcessFaults = usage.ru_minflt;
            AnonymousKb(&lastAnonymousKb, &lastHugeKb);
            lastTraps = Traps(trapCounter);
        }
    }
    draws = 0;
    texels = 0;
    trims = 0;
    if (next != NULL) next(window);
}

int malloc_trim(size_t pad) {
    static int (*next)(size_t) = NULL;
    if (next == NULL) next = (int (*)(size_t))dlsym(RTLD_NEXT, "malloc_trim");
    ++trims;
    return next != NULL ? next(pad) : 0;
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
