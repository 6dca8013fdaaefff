#include "tests/unit/render/file_io_hooks.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace {

std::function<void()> stat_hook;
std::function<void()> fread_hook;
int freads_before_hook = 0;

// Takes the hook out before running it: a hook may itself read files.
void run_once(std::function<void()>& hook) {
    std::function<void()> taken = std::move(hook);
    hook = nullptr;
    taken();
}

}  // namespace

extern "C" {

int __real_stat(const char* path, struct stat* info);
std::size_t __real_fread(void* destination, std::size_t size, std::size_t count, std::FILE* file);

int __wrap_stat(const char* path, struct stat* info) {
    const int result = __real_stat(path, info);
    if (stat_hook) {
        run_once(stat_hook);
    }
    return result;
}

std::size_t __wrap_fread(void* destination, std::size_t size, std::size_t count, std::FILE* file) {
    if (fread_hook && --freads_before_hook == 0) {
        run_once(fread_hook);
    }
    return __real_fread(destination, size, count, file);
}

// What a fortified build calls instead of fread where it knows the size of
// the destination (the reader's header).
std::size_t __real___fread_chk(void* destination, std::size_t destination_size, std::size_t size,
                               std::size_t count, std::FILE* file);

std::size_t __wrap___fread_chk(void* destination, std::size_t destination_size, std::size_t size,
                               std::size_t count, std::FILE* file) {
    if (fread_hook && --freads_before_hook == 0) {
        run_once(fread_hook);
    }
    return __real___fread_chk(destination, destination_size, size, count, file);
}

}  // extern "C"

void after_next_stat(std::function<void()> hook) {
    stat_hook = std::move(hook);
}

void before_fread(int n, std::function<void()> hook) {
    freads_before_hook = n;
    fread_hook = std::move(hook);
}

void clear_file_io_hooks() {
    stat_hook = nullptr;
    fread_hook = nullptr;
}
