/*
 * Gives the converter a stdio stream whose writes a test can slow down or cut short, and a rename
 * that records what it moves. glibc's fopencookie sends the stream's writes to write_to_sink and
 * its closing to close_sink, with a Sink as their shared state. The globals at the top steer this:
 * stream is read when opening, to choose the buffering, and again at each write, so a test sets
 * them before the output is opened.
 */
#include "tests/unit/tools/output_stand_in.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/output/output_seam.h"

namespace output_stand_in {
Stream stream = Stream::slow;
std::size_t failing_after = 0;
std::vector<std::vector<unsigned char>> at_rename;
}  // namespace output_stand_in

namespace {

// Smaller than the buffer, so a full 64 bytes reach the file in 22 writes.
constexpr std::size_t slow_piece = 3;
constexpr std::size_t small_buffer = 64;

// The written count runs over the whole stream, so the failure point holds across separate writes.
struct Sink {
    int descriptor;
    std::size_t written = 0;
};

// write() may take fewer bytes than asked, so this repeats with the rest until nothing is left or
// a call fails.
bool write_all(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(descriptor, data, size);
        if (done < 0) {
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

ssize_t write_to_sink(void* cookie, const char* data, std::size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    using output_stand_in::Stream;
    if (output_stand_in::stream != Stream::slow) {
        // The sizes are unsigned, so they are compared before subtracting to avoid wrapping. With
        // failing_after at 200 and 192 bytes written, a write of 64 has room for 8.
        const std::size_t room = output_stand_in::failing_after > sink->written
                                     ? output_stand_in::failing_after - sink->written
                                     : 0;
        // As a full disk: what fits is written, and the count says the rest
        // was not (a cookie's write reports an error so, never with -1).
        if (size > room) {
            write_all(sink->descriptor, data, room);
            sink->written += room;
            errno = ENOSPC;
            return static_cast<ssize_t>(room);
        }
    }
    // A slow stream: the data trickles into the file a few bytes at a time.
    for (std::size_t at = 0; at < size; at += slow_piece) {
        const std::size_t piece = size - at < slow_piece ? size - at : slow_piece;
        if (!write_all(sink->descriptor, data + at, piece)) {
            return static_cast<ssize_t>(at);
        }
        usleep(1);
    }
    sink->written += size;
    return static_cast<ssize_t>(size);
}

// Runs when the stream is closed, and ends the life of both the descriptor and the Sink.
int close_sink(void* cookie) {
    auto* sink = static_cast<Sink*>(cookie);
    const int result = close(sink->descriptor);
    delete sink;
    return result;
}

}  // namespace

// On success the stream owns the descriptor; on failure the descriptor is closed here, so the
// caller must not use it again in either case.
std::FILE* open_output_stream(int descriptor) {
    auto* sink = new Sink{descriptor};
    const cookie_io_functions_t functions{nullptr, write_to_sink, nullptr, close_sink};
    std::FILE* file = fopencookie(sink, "wb", functions);
    if (file == nullptr) {
        close_sink(sink);
        return nullptr;
    }
    if (output_stand_in::stream == output_stand_in::Stream::failing_unbuffered) {
        std::setvbuf(file, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(file, nullptr, _IOFBF, small_buffer);
    }
    return file;
}

// The copy is taken first because the old name is gone afterwards. Bytes still waiting in a
// stream's buffer are not in it, which is how a rename made too early shows up.
int rename_output(const char* from, const char* to) {
    std::ifstream temporary(from, std::ios::binary);
    output_stand_in::at_rename.emplace_back(std::istreambuf_iterator<char>(temporary),
                                            std::istreambuf_iterator<char>());
    return std::rename(from, to);
}
