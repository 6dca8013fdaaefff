// The interposed functions behind counting.h. Everything here runs inside
// malloc and open, possibly in the driver's threads, so it allocates
// nothing itself and guards against its own re-entry (backtrace and dladdr
// may allocate).
#include "tools/bench/counting.h"

#include "gfx/gl_api.h"
#include "tools/bench/startup_report.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// glibc's own entry points to its allocator. The heap hooks call these directly and not through
// dlsym, because dlsym may itself allocate and would come back into the hook before it had a
// function to call.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// Only this many frames are examined. If the program or a library worth naming lies deeper than
// that, the event goes to UNKNOWN_CODE.
constexpr int STACK_DEPTH = 48;
constexpr const char* OURS = "ours";
constexpr const char* UNKNOWN_CODE = "code without a library (JIT)";

// Runtimes that only carry a call on: an event is put down to their caller.
constexpr const char* PASS_THROUGH[] = {
    "libc.so",       "libstdc++.so",           "libgcc_s.so", "libm.so", "ld-linux",
    "libpthread.so", "libdravelle_counting.so"};

// Constant-initialised, so the hooks can read it during program loading, before the constructors
// below have run; until counting_start they find it false and only forward the call.
std::atomic<bool> counting_on{false};
// Guards origins, origin_keys and origin_count while hooks in several threads add events. A spin
// lock rather than a mutex, since it needs no set-up and is held only for a short table search and
// an addition.
std::atomic_flag table_lock = ATOMIC_FLAG_INIT;
CountedOrigin origins[COUNTING_MAX_ORIGINS];
const char* origin_keys[COUNTING_MAX_ORIGINS];  // dli_fname pointers, stable per library
std::size_t origin_count = 0;

// The main program's loaded segments.
constexpr int MAX_SEGMENTS = 16;
// Half-open address ranges, start included and end excluded, filled once by note_program_segments;
// entry i of both arrays describes one segment.
std::uintptr_t program_start[MAX_SEGMENTS];
std::uintptr_t program_end[MAX_SEGMENTS];
int program_segments = 0;

// Per thread, so one thread's counting doesn't hide events in another. The initial-exec model
// places it in storage set up with the thread; the dynamic model may allocate on first access,
// which would call malloc from inside malloc.
__thread bool in_hook __attribute__((tls_model("initial-exec"))) = false;

// Marks the thread as busy counting for the guard's lifetime. Allocations made by backtrace,
// dladdr or snprintf meanwhile find in_hook set and aren't counted; without that they would
// recurse, or spin for ever on a table_lock their own thread holds.
struct HookGuard {
    bool entered;
    HookGuard() : entered(!in_hook && counting_on.load(std::memory_order_relaxed)) {
        if (entered) {
            in_hook = true;
        }
    }
    ~HookGuard() {
        // Only the guard that set the flag clears it. A nested guard has entered == false and must
        // leave the outer one's protection standing.
        if (entered) {
            in_hook = false;
        }
    }
};

// Callback for dl_iterate_phdr that records where the main program's code and data were loaded,
// for in_program to test return addresses against.
int note_program_segments(dl_phdr_info* info, std::size_t, void*) {
    // The first object listed is the main program.
    for (int i = 0; i < info->dlpi_phnum && program_segments < MAX_SEGMENTS; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD) {
            program_start[program_segments] = info->dlpi_addr + header.p_vaddr;
            // p_memsz rather than the size in the file, so zero-filled data is covered too. With a
            // load address of 0x5000, p_vaddr 0x1000 and p_memsz 0x200, the range is 0x6000 up to
            // but not including 0x6200.
            program_end[program_segments] = info->dlpi_addr + header.p_vaddr + header.p_memsz;
            ++program_segments;
        }
    }
    // A non-zero result ends the iteration, so the shared libraries that follow are never recorded
    // as the program's own.
    return 1;
}

bool in_program(std::uintptr_t address) {
    for (int i = 0; i < program_segments; ++i) {
        if (address >= program_start[i] && address < program_end[i]) {
            return true;
        }
    }
    return false;
}

// Compares the file name after the last slash with each prefix, so version suffixes don't matter:
// "/lib/libc.so.6" matches "libc.so", while "libcrypto.so" matches nothing.
bool passes_through(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    for (const char* prefix : PASS_THROUGH) {
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
            return true;
        }
    }
    return false;
}

// Finds the row for a key or adds one. The caller must hold table_lock, also while using the
// returned row. Keys are compared as pointers, not as text, which keeps the search cheap and is
// why count passes the OURS and UNKNOWN_CODE constants themselves.
CountedOrigin* origin_for(const char* key, const char* library, bool ours) {
    for (std::size_t i = 0; i < origin_count; ++i) {
        if (origin_keys[i] == key) {
            return &origins[i];
        }
    }
    if (origin_count == COUNTING_MAX_ORIGINS) {
        return &origins[COUNTING_MAX_ORIGINS - 1];  // lumped with the last one
    }
    CountedOrigin& origin = origins[origin_count];
    origin_keys[origin_count] = key;
    ++origin_count;
    const char* slash = std::strrchr(library, '/');
    // The name is copied into the row and cut to fit if it is too long; matching goes by the key,
    // so a cut name can't merge two libraries.
    std::snprintf(origin.library, sizeof origin.library, "%s",
                  slash != nullptr ? slash + 1 : library);
    origin.ours = ours;
    return &origin;
}

// Walks the stack outwards from the hook to the first frame that isn't a pass-through runtime and
// books the amount there. For an allocation made through libstdc++ by a driver, the frames of this
// library and libstdc++ are skipped and the driver gets it. Must run under an entered HookGuard.
void count(CountedEvent event, long amount = 1) {
    void* stack[STACK_DEPTH];
    const int depth = backtrace(stack, STACK_DEPTH);
    const char* key = UNKNOWN_CODE;
    const char* library = UNKNOWN_CODE;
    bool ours = false;
    // Frame 0 is this function itself, so the search starts with its caller.
    for (int i = 1; i < depth; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(stack[i]);
        // Tested before dladdr, so the program's own frames need no symbol lookup and share a
        // single row under OURS.
        if (in_program(address)) {
            key = library = OURS;
            ours = true;
            break;
        }
        Dl_info info;
        if (dladdr(stack[i], &info) == 0 || info.dli_fname == nullptr) {
            break;  // generated code: it belongs to whoever generated it
        }
        if (!passes_through(info.dli_fname)) {
            key = library = info.dli_fname;
            break;
        }
    }
    // Taken only after the stack walk, so the slow part runs without holding up other threads.
    while (table_lock.test_and_set(std::memory_order_acquire)) {
    }
    origin_for(key, library, ours)->events[event] += amount;
    table_lock.clear(std::memory_order_release);
}

// A picture counts twice, as a file and as a picture: "a.rgb" adds one to both events, "a.txt"
// only to the first. The ending is compared case-sensitively. Both counts share one guard, and a
// null path still counts as a file.
void count_open(const char* path) {
    HookGuard guard;
    if (!guard.entered) {
        return;
    }
    count(EVENT_FILE_OPEN);
    const std::size_t length = path != nullptr ? std::strlen(path) : 0;
    if (length >= 4 && std::strcmp(path + length - 4, ".rgb") == 0) {
        count(EVENT_PICTURE_OPEN);
    }
}

void count_event(CountedEvent event, long amount = 1) {
    HookGuard guard;
    if (guard.entered) {
        count(event, amount);
    }
}

// RTLD_NEXT searches the libraries after this one, so the hook's own definition isn't found again,
// which would make it call itself endlessly. The result is null if no later library defines the
// name.
template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The real functions, looked up once, before anything is counted.
using FopenFunction = FILE* (*)(const char*, const char*);
using OpenFunction = int (*)(const char*, int, ...);
using OpenatFunction = int (*)(int, const char*, int, ...);
using Open2Function = int (*)(const char*, int);
using TexImageFunction = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                  const void*);
using TexSubImageFunction = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                     const void*);
using GenFunction = void (*)(GLsizei, GLuint*);
using NewListFunction = void (*)(GLuint, GLenum);
using GenListsFunction = GLuint (*)(GLsizei);
using NewQuadricFunction = GLUquadric* (*)();
using SwapFunction = void (*)();

struct RealFunctions {
    FopenFunction fopen, fopen64;
    OpenFunction open, open64;
    OpenatFunction openat, openat64;
    Open2Function open_2, open64_2;
    TexImageFunction tex_image_2d;
    TexSubImageFunction tex_sub_image_2d;
    GenFunction gen_textures;
    NewListFunction new_list;
    GenListsFunction gen_lists;
    NewQuadricFunction new_quadric;
    SwapFunction swap_buffers;
} real;

// Runs when the library is loaded. Any malloc that dlsym makes here already works, because the
// heap hooks don't depend on this table.
__attribute__((constructor)) void find_real_functions() {
    real.fopen = next_definition<FopenFunction>("fopen");
    real.fopen64 = next_definition<FopenFunction>("fopen64");
    real.open = next_definition<OpenFunction>("open");
    real.open64 = next_definition<OpenFunction>("open64");
    real.openat = next_definition<OpenatFunction>("openat");
    real.openat64 = next_definition<OpenatFunction>("openat64");
    real.open_2 = next_definition<Open2Function>("__open_2");
    real.open64_2 = next_definition<Open2Function>("__open64_2");
    real.tex_image_2d = next_definition<TexImageFunction>("glTexImage2D");
    real.tex_sub_image_2d = next_definition<TexSubImageFunction>("glTexSubImage2D");
    real.gen_textures = next_definition<GenFunction>("glGenTextures");
    real.new_list = next_definition<NewListFunction>("glNewList");
    real.gen_lists = next_definition<GenListsFunction>("glGenLists");
    real.new_quadric = next_definition<NewQuadricFunction>("gluNewQuadric");
    real.swap_buffers = next_definition<SwapFunction>("glutSwapBuffers");
}

// ---- Counting a program from outside ---------------------------------------
//
// Preloaded into any GLUT program (LD_PRELOAD=libdravelle_counting.so) with
// DRAVELLE_COUNT_FRAMES=N set, the library counts by itself: after
// DRAVELLE_COUNT_AFTER buffer swaps (100 unless set) it counts over every N
// swaps and prints the counts per swap on the standard error, ours and
// theirs, over and over, so the menu can be worked meanwhile.
constexpr long DEFAULT_COUNT_AFTER = 100;

long count_period = 0;  // swaps per report; 0: the program counts for itself
long count_after = DEFAULT_COUNT_AFTER;
long swaps = 0;

// atol gives 0 for text that isn't a number, and a period of 0 or less leaves glutSwapBuffers
// merely forwarding the swap and noting it for the startup report.
__attribute__((constructor)) void read_count_settings() {
    if (const char* period = std::getenv("DRAVELLE_COUNT_FRAMES")) {
        count_period = std::atol(period);
    }
    if (const char* after = std::getenv("DRAVELLE_COUNT_AFTER")) {
        count_after = std::atol(after);
    }
}

// Indexed by event number, so the order must follow the CountedEvent enumerators.
const char* const EVENT_LABELS[EVENT_KINDS] = {"allocations",    "files",     "pictures",
                                               "textures made",  "uploads",   "quadrics",
                                               "lists compiled", "list names"};

// Call with counting stopped, so that fprintf's own allocations stay out of the figures. Values
// are averages: 150 allocations over a period of 50 swaps print as 3.
void report_period() {
    CountingTotals totals{};
    for (std::size_t i = 0; i < origin_count; ++i) {
        for (int e = 0; e < EVENT_KINDS; ++e) {
            (origins[i].ours ? totals.ours : totals.theirs)[e] += origins[i].events[e];
        }
    }
    const double per_swap = 1.0 / static_cast<double>(count_period);
    std::fprintf(stderr, "counting: swaps %ld-%ld, per swap, ours / theirs:", swaps - count_period,
                 swaps - 1);
    for (int e = 0; e < EVENT_KINDS; ++e) {
        std::fprintf(stderr, "%s %s %g / %g", e == 0 ? "" : ",", EVENT_LABELS[e],
                     static_cast<double>(totals.ours[e]) * per_swap,
                     static_cast<double>(totals.theirs[e]) * per_swap);
    }
    std::fprintf(stderr, "\n");
}

// open's mode argument exists only when the flags create a file.
bool takes_mode(int flags) {
    // O_TMPFILE consists of several bits, one shared with O_DIRECTORY, so the whole mask is
    // compared; a plain directory open would otherwise seem to carry a mode. Reading an argument
    // the caller didn't pass is undefined.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

extern "C" {

// ---- Counting -------------------------------------------------------------

void counting_start() {
    counting_on.store(false);
    // backtrace loads its unwinder on first use, and that allocates.
    void* stack[4];
    backtrace(stack, 4);
    // The main program doesn't move once loaded, so later starts reuse the segments found by the
    // first.
    if (program_segments == 0) {
        dl_iterate_phdr(note_program_segments, nullptr);
    }
    while (table_lock.test_and_set(std::memory_order_acquire)) {
    }
    std::memset(origins, 0, sizeof origins);
    std::memset(origin_keys, 0, sizeof origin_keys);
    origin_count = 0;
    table_lock.clear(std::memory_order_release);
    counting_on.store(true);
}

// Leaves the table as it is, so the counts can be read until the next counting_start clears them.
void counting_stop() {
    counting_on.store(false);
}

// Hands out the live table, not a copy: the rows change while counting is on and are zeroed by
// counting_start. Read them after counting_stop.
const CountedOrigin* counting_origins(std::size_t* count) {
    *count = origin_count;
    return origins;
}

CountingTotals counting_totals() {
    CountingTotals totals{};
    for (std::size_t i = 0; i < origin_count; ++i) {
        for (int e = 0; e < EVENT_KINDS; ++e) {
            (origins[i].ours ? totals.ours : totals.theirs)[e] += origins[i].events[e];
        }
    }
    return totals;
}

// ---- Heap -------------------------------------------------------------------

void* malloc(std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_calloc(count, size);
}

// A resize counts as one allocation, whether the block moves, grows or shrinks.
void* realloc(void* pointer, std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    count_event(EVENT_ALLOCATION);
    // Rejects alignments that aren't a multiple of the pointer size or have more than one bit set.
    // With 8-byte pointers, 12 fails the first test; 24 passes it but fails the second, as 24 & 23
    // is 16. Errors are returned, and *out is written only on success.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *out = pointer;
    return 0;
}

void* valloc(std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) {
    count_event(EVENT_ALLOCATION);
    return __libc_pvalloc(size);
}

// ---- Files ------------------------------------------------------------------

FILE* fopen(const char* path, const char* mode) {
    count_open(path);
    return real.fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    count_open(path);
    return real.fopen64(path, mode);
}

// The mode is fetched from the variable arguments only if the flags call for one; otherwise 0 is
// passed on, which the real open ignores.
int open(const char* path, int flags, ...) {
    count_open(path);
    mode_t mode = 0;
    if (takes_mode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return real.open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    count_open(path);
    mode_t mode = 0;
    if (takes_mode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return real.open64(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    count_open(path);
    mode_t mode = 0;
    if (takes_mode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return real.openat(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    count_open(path);
    mode_t mode = 0;
    if (takes_mode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return real.openat64(folder, path, flags, mode);
}

// The checked forms that glibc's fortified headers use for an open without a mode. They need their
// own hooks, since such calls don't go through open.
int __open_2(const char* path, int flags) {
    count_open(path);
    return real.open_2(path, flags);
}

int __open64_2(const char* path, int flags) {
    count_open(path);
    return real.open64_2(path, flags);
}

// ---- GL and GLU objects ------------------------------------------------------

void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    count_event(EVENT_TEXTURE_UPLOAD);
    real.tex_image_2d(target, level, internal_format, width, height, border, format, type, pixels);
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels) {
    count_event(EVENT_TEXTURE_UPLOAD);
    real.tex_sub_image_2d(target, level, x, y, width, height, format, type, pixels);
}

void glGenTextures(GLsizei count, GLuint* names) {
    // Counts the names asked for, not the call: one call for 8 textures adds 8. glGenLists does
    // the same with its range, while glNewList adds 1 per list compiled.
    count_event(EVENT_TEXTURE_MADE, count);
    real.gen_textures(count, names);
}

void glNewList(GLuint list, GLenum mode) {
    count_event(EVENT_LIST_COMPILED);
    real.new_list(list, mode);
}

GLuint glGenLists(GLsizei range) {
    count_event(EVENT_LISTS_MADE, range);
    return real.gen_lists(range);
}

// Forwards the swap first, then drives the counting periods. With count_after 100 and count_period
// 50, swap 100 starts counting, swap 150 stops, reports "swaps 100-149" and starts again, and so
// on every 50 swaps.
void glutSwapBuffers() {
    real.swap_buffers();
    note_swap_for_startup();
    if (count_period <= 0) {
        return;
    }
    ++swaps;
    if (swaps < count_after) {
        return;
    }
    // The first condition leaves out the swap that merely opens the first period, when nothing has
    // been counted yet.
    if (swaps > count_after && (swaps - count_after) % count_period == 0) {
        counting_stop();
        report_period();
    }
    if ((swaps - count_after) % count_period == 0) {
        counting_start();
    }
}

GLUquadric* gluNewQuadric() {
    count_event(EVENT_QUADRIC_MADE);
    return real.new_quadric();
}

}  // extern "C"
