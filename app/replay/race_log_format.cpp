/*
 * Turns the text of a race recording into a checked list of events and turns single events back
 * into lines of that text. Reading goes from file to buffer to lines to fields to a RaceEvent:
 * read_race_log_file loads the whole file, parse_race_log walks it once, and the small readers
 * above it refuse what is malformed with a reason that ends up behind the path and line number.
 * Writing is the reverse, one event at a time into a caller's buffer, with the header made
 * separately. Both directions use the same table of event names, and the writer's spacing has to
 * satisfy the strict splitter. Nothing here keeps state between calls.
 */
#include "app/replay/race_log_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

struct EventName {
    const char* name;
    RaceEventKind kind;
};

// read_event looks a name up here and event_name a kind, so one row serves both directions. A kind
// without a row would be written as "?", which read_event refuses.
constexpr EventName EVENT_NAMES[] = {
    {"key", RaceEventKind::key},         {"special", RaceEventKind::special},
    {"motion", RaceEventKind::motion},   {"menu", RaceEventKind::menu},
    {"reshape", RaceEventKind::reshape}, {"frame", RaceEventKind::frame},
    {"frames", RaceEventKind::frames},   {"tick", RaceEventKind::tick},
};

const char* event_name(RaceEventKind kind) {
    for (const EventName& named : EVENT_NAMES) {
        if (named.kind == kind) {
            return named.name;
        }
    }
    return "?";
}

const char* window_name(RaceWindow window) {
    return window == RaceWindow::driver ? "driver" : "main";
}

// ---------------------------------------------------------------------------
// Reading one line
// ---------------------------------------------------------------------------

// Text from the file, as a message quotes it: in quotes, at most a short
// start of it, anything unprintable as '?'.
std::string excerpt(const char* text, std::size_t size) {
    // A 30-byte field shows its first 24 bytes followed by dots, so a message stays short whatever
    // the line's length. Each byte from 0x80 up becomes its own '?', so a two-byte UTF-8 letter
    // shows as two.
    constexpr std::size_t SHOWN = 24;
    std::string shown;
    for (std::size_t i = 0; i < size && i < SHOWN; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return "'" + shown + (size > SHOWN ? "...'" : "'");
}

// A line split at single spaces. A field is a view into the text.
struct Field {
    // Not terminated by a zero byte: the text runs on into the rest of the line, so each use must
    // go by `size`. The view is valid only while the parsed buffer lives.
    const char* text;
    std::size_t size;

    bool is(const char* word) const {
        // The lengths are compared first, so "frame" does not match "frames" and memcmp stays
        // inside the field.
        return std::strlen(word) == size && std::memcmp(text, word, size) == 0;
    }
    std::string quoted() const { return excerpt(text, size); }
};

// The longest valid line, a reshape, has 5 fields. The room beyond that lets a line with a few
// arguments too many reach read_event, whose message says what the event takes.
constexpr std::size_t MAX_FIELDS = 8;

struct Line {
    Field fields[MAX_FIELDS];
    std::size_t count = 0;
};

// False for an empty line, a field that is empty (two spaces, a space at
// either end) or more fields than any line has.
bool split(const char* text, std::size_t size, Line& line, std::string& reason) {
    if (size == 0) {
        reason = "empty line";
        return false;
    }
    std::size_t start = 0;
    // The loop runs one past the last character so that the end of the text closes the last field
    // as a space would; text[i] is not read there. "5 key 27" gives "5", "key" and "27", the last
    // one closed at i = 8.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != ' ') {
            continue;
        }
        // The field would be empty. In "5  key" the second space is at i = 2, where the next field
        // was to start; a trailing space is caught the same way at i == size.
        if (i == start) {
            reason = "stray space";
            return false;
        }
        if (line.count == MAX_FIELDS) {
            reason = "too many fields";
            return false;
        }
        line.fields[line.count++] = {text + start, i - start};
        start = i + 1;
    }
    return true;
}

// Decimal digits only, no sign, no leading zero but in "0", at most `max`.
bool read_count(const Field& field, long long max, long long& value) {
    // Fifteen digits at most keep `parsed` below 10^15, so the sum below cannot overflow a long
    // long and `max` need only be checked at the end. MAX_LOG_TICK is itself 15 digits long, so
    // this cap cuts off no valid tick.
    if (field.size == 0 || field.size > 15 || (field.size > 1 && field.text[0] == '0')) {
        return false;
    }
    long long parsed = 0;
    for (std::size_t i = 0; i < field.size; ++i) {
        const char c = field.text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

// As read_count, with a leading '-' allowed (not on 0).
bool read_signed(const Field& field, long long max, long long& value) {
    // "-0", "-05" and a lone "-" fail this test and fall through to read_count, which refuses the
    // '-' as no digit. So a number has just one accepted spelling.
    if (field.size > 1 && field.text[0] == '-' && field.text[1] != '0') {
        long long magnitude = 0;
        if (!read_count({field.text + 1, field.size - 1}, max, magnitude)) {
            return false;
        }
        value = -magnitude;
        return true;
    }
    return read_count(field, max, value);
}

bool read_window(const Field& field, RaceWindow& window) {
    if (field.is("driver")) {
        window = RaceWindow::driver;
        return true;
    }
    if (field.is("main")) {
        window = RaceWindow::main;
        return true;
    }
    return false;
}

// The caller must have checked that the line has a field at `index`, since the unused entries of
// Line::fields are not initialised. read_event does so by testing `args` first in each condition.
bool read_int(const Line& line, std::size_t index, long long min, long long max, int& out) {
    long long value = 0;
    // The larger magnitude of the two ends, as read_signed limits only the size of a number. For 0
    // to 255 the bound is 255, so "-5" is read as -5 and then refused by value < min.
    const long long bound = max > -min ? max : -min;
    if (!read_signed(line.fields[index], bound, value) || value < min || value > max) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// The event of a stamped line, fields[0] being the tick.
bool read_event(const Line& line, RaceEvent& event, std::string& reason) {
    const Field& name = line.fields[1];
    bool known = false;
    for (const EventName& named : EVENT_NAMES) {
        if (name.is(named.name)) {
            event.kind = named.kind;
            known = true;
        }
    }
    if (!known) {
        reason = "unknown event " + name.quoted();
        return false;
    }
    // Needs a count of at least 2, or the unsigned subtraction would wrap round to a huge number.
    // parse_race_log refuses shorter lines before it calls read_event.
    const std::size_t args = line.count - 2;
    auto refuse = [&reason](const char* why) {
        reason = why;
        return false;
    };

    switch (event.kind) {
        case RaceEventKind::key:
        case RaceEventKind::special:
            if (args != 1 || !read_int(line, 2, 0, MAX_LOG_KEY_CODE, event.code)) {
                return refuse(event.kind == RaceEventKind::key
                                  ? "key takes one key code from 0 to 255"
                                  : "special takes one key code from 0 to 255");
            }
            return true;
        case RaceEventKind::motion:
            if (args != 2 || !read_int(line, 2, -MAX_LOG_COORDINATE, MAX_LOG_COORDINATE, event.x) ||
                !read_int(line, 3, -MAX_LOG_COORDINATE, MAX_LOG_COORDINATE, event.y)) {
                return refuse("motion takes x and y, whole numbers from -1000000 to 1000000");
            }
            return true;
        case RaceEventKind::menu:
            if (args != 1 || !read_int(line, 2, 0, MAX_LOG_MENU_VALUE, event.code)) {
                return refuse("menu takes one menu value from 0 to 12");
            }
            return true;
        case RaceEventKind::reshape:
            if (args != 3 || !read_window(line.fields[2], event.window) ||
                !read_int(line, 3, MIN_LOG_WINDOW_SIDE, MAX_LOG_WINDOW_SIDE, event.x) ||
                !read_int(line, 4, MIN_LOG_WINDOW_SIDE, MAX_LOG_WINDOW_SIDE, event.y)) {
                return refuse("reshape takes driver or main, a width and a height from 1 to 16384");
            }
            return true;
        case RaceEventKind::frame:
            if (args != 1 || !read_window(line.fields[2], event.window)) {
                return refuse("frame takes one window, driver or main");
            }
            return true;
        case RaceEventKind::frames:
            if (args > 2) {
                return refuse("frames takes at most two windows");
            }
            // No arguments at all is valid: the pattern then has count 0, and the ticks it covers
            // draw no frame.
            event.pattern.count = 0;
            for (std::size_t i = 0; i < args; ++i) {
                RaceWindow window = RaceWindow::main;
                if (!read_window(line.fields[2 + i], window)) {
                    return refuse("frames takes windows, driver or main");
                }
                // "frames main main" is refused because a pattern holds each window at most once.
                // A tick that draws a window twice is written with separate frame lines instead.
                if (i == 1 && event.pattern.windows[0] == window) {
                    return refuse("frames names a window twice");
                }
                event.pattern.windows[event.pattern.count++] = window;
            }
            return true;
        case RaceEventKind::tick:
            if (args != 0) {
                return refuse("tick takes nothing more");
            }
            return true;
    }
    return false;
}

}  // namespace

// Only the first `count` windows are compared, since the slots after them hold leftovers. A parsed
// "frames driver" has count 1 and still carries the default `main` in its second slot.
bool FramePattern::operator==(const FramePattern& other) const {
    if (count != other.count) {
        return false;
    }
    for (unsigned char i = 0; i < count; ++i) {
        if (windows[i] != other.windows[i]) {
            return false;
        }
    }
    return true;
}

// Events reserved at once; a longer race grows the vector as it is read.
constexpr std::size_t MAX_RESERVED_EVENTS = 1u << 16;

// The log is emptied first and filled as lines are accepted, so after a failure it may hold the
// events before the bad line. Callers must use it only when this returns true.
bool parse_race_log(const char* text, std::size_t size, RaceLog& log, RaceLogError& error) {
    log = RaceLog{};
    const std::string version_line =
        std::string(RACE_LOG_FORMAT) + " " + std::to_string(RACE_LOG_VERSION);
    auto fail = [&error](int line, const std::string& reason) {
        error.line = line;
        error.reason = reason;
        return false;
    };
    if (size == 0) {
        return fail(1, "empty file, not a dravelle replay");
    }

    // Room for a line each, up to a bound: a file of blank lines must not ask
    // for gigabytes before its first line is read.
    log.events.reserve(std::min<std::size_t>(
        static_cast<std::size_t>(std::count(text, text + size, '\n')), MAX_RESERVED_EVENTS));
    // `last_tick` and `frames_in_tick` carry over from line to line: the first enforces that ticks
    // do not go back, the second counts the frame lines of the current tick.
    long long last_tick = 0;
    int frames_in_tick = 0;
    std::size_t start = 0;
    int number = 1;
    for (; start < size; ++number) {
        // Each line, the last included, must end in a newline. Without this rule a number cut
        // short, such as "12 motion 100 2" from "12 motion 100 250", would be read as a valid
        // event.
        const void* newline = std::memchr(text + start, '\n', size - start);
        if (newline == nullptr) {
            return fail(number, "cut off in the middle of a line");
        }
        const std::size_t end = static_cast<const char*>(newline) - text;
        const char* line_text = text + start;
        const std::size_t length = end - start;
        // Moved on before any `continue` below, so that skipping a line still goes on to the next
        // one.
        start = end + 1;

        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(line_text[i]);
            if (c < 0x20 || c == 0x7f) {
                return fail(number, "control character in the line");
            }
        }

        // Header: the format, then the seed.
        if (number == 1) {
            const std::string first(line_text, length);
            const std::string name = std::string(RACE_LOG_FORMAT) + " ";
            // rfind from position 0 tests only the start of the line, so this asks whether the
            // line begins with the format's name. A file of another kind and a replay of another
            // version thus get different messages.
            if (first.rfind(name, 0) != 0) {
                return fail(1,
                            "not a dravelle replay: the first line must be '" + version_line + "'");
            }
            if (first != version_line) {
                return fail(1, "unknown replay format version " +
                                   excerpt(line_text + name.size(), length - name.size()) +
                                   ": this dravelle reads version " +
                                   std::to_string(RACE_LOG_VERSION));
            }
            continue;
        }
        if (number > 2 && length > 0 && line_text[0] == '#') {
            continue;
        }
        Line line;
        std::string reason;
        if (!split(line_text, length, line, reason)) {
            return fail(number, "bad line: " + reason);
        }
        if (number == 2) {
            long long seed = 0;
            // The upper limit is 2^32 - 1, so the value fits a 32-bit unsigned int and the cast
            // below loses nothing.
            if (line.count != 2 || !line.fields[0].is("seed") ||
                !read_count(line.fields[1], 4294967295LL, seed)) {
                return fail(2, "the second line must be 'seed N', N from 0 to 4294967295");
            }
            log.seed = static_cast<unsigned int>(seed);
            continue;
        }

        // Events.
        RaceEvent event;
        if (!read_count(line.fields[0], MAX_LOG_TICK, event.tick)) {
            return fail(number, "bad line: it must start with a tick count, not " +
                                    line.fields[0].quoted());
        }
        // An equal tick is fine: the inputs and frames taken before one tick all carry the same
        // count.
        if (event.tick < last_tick) {
            return fail(number, "ticks go backwards: " + std::to_string(event.tick) + " after " +
                                    std::to_string(last_tick));
        }
        if (line.count < 2) {
            return fail(number, "bad line: no event after the tick");
        }
        if (!read_event(line, event, reason)) {
            return fail(number, reason);
        }
        // Must come before `last_tick` is updated and before the frame is counted. Inputs between
        // two frame lines of one tick do not restart the count, so a fifth frame line at that tick
        // is refused.
        if (event.tick != last_tick) {
            frames_in_tick = 0;
        }
        last_tick = event.tick;
        if (event.kind == RaceEventKind::frame && ++frames_in_tick > MAX_FRAMES_PER_TICK) {
            return fail(number, "more than " + std::to_string(MAX_FRAMES_PER_TICK) +
                                    " frames in tick " + std::to_string(event.tick));
        }
        // Kept is only what a replay needs: a tick line is passed by any
        // later line, and of two frames lines in a row at one tick the last
        // holds. So a file of them costs no memory.
        if (!log.events.empty() && log.events.back().kind == RaceEventKind::tick) {
            log.events.pop_back();
        }
        if (event.kind == RaceEventKind::frames && !log.events.empty() &&
            log.events.back().kind == RaceEventKind::frames &&
            log.events.back().tick == event.tick) {
            log.events.back() = event;
            continue;
        }
        log.events.push_back(event);
    }
    // The header alone lacks its seed line.
    if (number <= 2) {
        return fail(2, "the second line must be 'seed N', N from 0 to 4294967295");
    }
    return true;
}

std::string race_log_header(unsigned int seed) {
    return std::string(RACE_LOG_FORMAT) + " " + std::to_string(RACE_LOG_VERSION) + "\nseed " +
           std::to_string(seed) + "\n";
}

// Even with the widest values its types can hold, the longest line, a reshape, takes 60
// characters, so snprintf does not cut it and the length returned is what was written. A new event
// or argument has to keep within MAX_EVENT_LINE, the zero byte included.
std::size_t format_race_event(const RaceEvent& event, char* out) {
    const long long tick = event.tick;
    const char* name = event_name(event.kind);
    int written = 0;
    switch (event.kind) {
        case RaceEventKind::key:
        case RaceEventKind::special:
        case RaceEventKind::menu:
            written = std::snprintf(out, MAX_EVENT_LINE, "%lld %s %d\n", tick, name, event.code);
            break;
        case RaceEventKind::motion:
            written =
                std::snprintf(out, MAX_EVENT_LINE, "%lld %s %d %d\n", tick, name, event.x, event.y);
            break;
        case RaceEventKind::reshape:
            written = std::snprintf(out, MAX_EVENT_LINE, "%lld %s %s %d %d\n", tick, name,
                                    window_name(event.window), event.x, event.y);
            break;
        case RaceEventKind::frame:
            written = std::snprintf(out, MAX_EVENT_LINE, "%lld %s %s\n", tick, name,
                                    window_name(event.window));
            break;
        // Each space is written only together with the window after it. An empty pattern gives "12
        // frames" with nothing behind it, as split would refuse a trailing space.
        case RaceEventKind::frames: {
            const FramePattern& p = event.pattern;
            written =
                std::snprintf(out, MAX_EVENT_LINE, "%lld %s%s%s%s%s\n", tick, name,
                              p.count > 0 ? " " : "", p.count > 0 ? window_name(p.windows[0]) : "",
                              p.count > 1 ? " " : "", p.count > 1 ? window_name(p.windows[1]) : "");
            break;
        }
        case RaceEventKind::tick:
            written = std::snprintf(out, MAX_EVENT_LINE, "%lld %s\n", tick, name);
            break;
    }
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

bool read_race_log_file(const std::string& path, RaceLog& log, std::string& error) {
    const std::string cannot = "dravelle: cannot read the replay '" + path + "': ";
    // The open does not block, so a FIFO without a writer is refused instead
    // of hanging here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = cannot + std::strerror(errno);
        return false;
    }
    // Closes the descriptor, so it serves only once the open has succeeded. `why` is a string
    // built before the call, so close cannot change the errno text it holds.
    auto refuse = [&](const std::string& why) {
        ::close(fd);
        error = cannot + why;
        return false;
    };
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return refuse(std::strerror(errno));
    }
    // Checked on the open descriptor, not on the path, so the file tested is the one read. A
    // folder can be opened for reading and is turned away here.
    if (!S_ISREG(info.st_mode)) {
        return refuse("not a regular file");
    }
    const std::string too_large = "larger than 64 MiB, which no recording is";
    if (static_cast<unsigned long long>(info.st_size) > MAX_LOG_BYTES) {
        return refuse(too_large);
    }
    // The size stat gives, and one byte more to tell a file that grew past
    // the limit since.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // The buffer must have room before each read: a read of 0 bytes returns 0 and would pass
        // for the end of the file. A file that stat gave as 100 bytes gets a buffer of 101, and if
        // it has grown to fill that, the buffer doubles to 202. A file of exactly MAX_LOG_BYTES
        // leaves one byte free and is accepted.
        if (got == text.size()) {
            if (text.size() > MAX_LOG_BYTES) {
                return refuse(too_large);
            }
            text.resize(std::min(text.size() * 2, MAX_LOG_BYTES + 1));
        }
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return refuse(std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unused zero bytes at the end, which the parser would otherwise take for a last
    // line without its newline.
    text.resize(got);
    RaceLogError bad;
    if (!parse_race_log(text.data(), text.size(), log, bad)) {
        error = path + ":" + std::to_string(bad.line) + ": " + bad.reason;
        return false;
    }
    return true;
}
