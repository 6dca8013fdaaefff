// Race logs: what the reader accepts and refuses (with the line), how a
// replay walks a log, and what the recorder leaves on disk at each step.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/replay/race_log_format.h"
#include "app/replay/race_recorder.h"
#include "app/replay/replay_cursor.h"

namespace {

const std::string HEADER = "dravelle-replay 1\nseed 77\n";

// Passes the length along with the pointer, so a null byte inside the text reaches the reader
// instead of ending the text early.
bool parse(const std::string& text, RaceLog& log, RaceLogError& error) {
    return parse_race_log(text.data(), text.size(), log, error);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

TEST(RaceLogTest, ReadsEveryEventOfAWellFormedLog) {
    const std::string text = HEADER +
                             "0 reshape driver 300 300\n"
                             "0 reshape main 600 400\n"
                             "# a comment\n"
                             "12 key 97\n"
                             "12 special 101\n"
                             "12 motion -3 250\n"
                             "40 menu 6\n"
                             "40 frames main\n"
                             "41 frame driver\n"
                             "41 frames\n"
                             "900 tick\n";
    RaceLog log;
    RaceLogError error;
    ASSERT_TRUE(parse(text, log, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(log.seed, 77u);
    // Eleven lines follow the header, but the comment line yields no event.
    ASSERT_EQ(log.events.size(), 10u);

    const RaceEvent& driver = log.events[0];
    EXPECT_EQ(driver.kind, RaceEventKind::reshape);
    EXPECT_EQ(driver.window, RaceWindow::driver);
    EXPECT_EQ(driver.x, 300);
    EXPECT_EQ(log.events[1].y, 400);
    EXPECT_EQ(log.events[2].kind, RaceEventKind::key);
    EXPECT_EQ(log.events[2].tick, 12);
    EXPECT_EQ(log.events[2].code, 'a');
    EXPECT_EQ(log.events[3].kind, RaceEventKind::special);
    EXPECT_EQ(log.events[3].code, 101);
    EXPECT_EQ(log.events[4].kind, RaceEventKind::motion);
    EXPECT_EQ(log.events[4].x, -3);
    EXPECT_EQ(log.events[4].y, 250);
    EXPECT_EQ(log.events[5].kind, RaceEventKind::menu);
    EXPECT_EQ(log.events[5].code, 6);
    EXPECT_EQ(log.events[6].kind, RaceEventKind::frames);
    // A count of 1 means that the first slot alone is drawn; the second is filler.
    EXPECT_EQ(log.events[6].pattern, (FramePattern{1, {RaceWindow::main, RaceWindow::main}}));
    EXPECT_EQ(log.events[7].kind, RaceEventKind::frame);
    EXPECT_EQ(log.events[7].window, RaceWindow::driver);
    // A frames line without a window is valid and means that no window is drawn from that tick on.
    EXPECT_EQ(log.events[8].pattern.count, 0);
    EXPECT_EQ(log.events[9].kind, RaceEventKind::tick);
    EXPECT_EQ(log.events[9].tick, 900);
}

TEST(RaceLogTest, TheLargestNumbersOfEachFieldAreRead) {
    // The first 18 characters of HEADER are its first line with the line end, so this swaps in
    // another seed line. 4294967295 is the largest 32-bit unsigned value; the next number up is
    // refused in the malformed cases.
    const std::string text = HEADER.substr(0, 18) + "seed 4294967295\n" +
                             "999999999999999 motion -1000000 1000000\n"
                             "999999999999999 reshape main 16384 1\n"
                             "999999999999999 key 255\n"
                             "999999999999999 menu 12\n";
    RaceLog log;
    RaceLogError error;
    ASSERT_TRUE(parse(text, log, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(log.seed, 4294967295u);
    // Fifteen nines is the largest tick read; the sixteen-digit 1000000000000000 is refused below.
    EXPECT_EQ(log.events[0].tick, 999999999999999LL);
    EXPECT_EQ(log.events[0].x, -1000000);
}

TEST(RaceLogTest, MalformedLogsAreRefusedAtTheirLine) {
    // Checks the line as well as the reason, because the message has to lead the user to the right
    // place in the file.
    struct Case {
        std::string text;
        int line;
        const char* reason;  // the start of the reason
    };
    const Case cases[] = {
        // The header
        {"", 1, "empty file"},
        {"\n", 1, "not a dravelle replay"},
        {"P6 600 400 255\n", 1, "not a dravelle replay"},
        {"dravelle-replay\n", 1, "not a dravelle replay"},
        {"dravelle-replay 2\nseed 1\n", 1, "unknown replay format version '2'"},
        {"dravelle-replay 1.0\nseed 1\n", 1, "unknown replay format version '1.0'"},
        {"dravelle-replay 1 \nseed 1\n", 1, "unknown replay format version '1 '"},
        {"dravelle-replay 1\n", 2, "the second line must be 'seed N'"},
        {"dravelle-replay 1\n0 key 97\n", 2, "the second line must be 'seed N'"},
        {"dravelle-replay 1\nseed -1\n", 2, "the second line must be 'seed N'"},
        {"dravelle-replay 1\nseed 4294967296\n", 2, "the second line must be 'seed N'"},
        {"dravelle-replay 1\n# note\nseed 1\n", 2, "the second line must be 'seed N'"},
        {"dravelle-replay 1\r\nseed 1\n", 1, "control character"},
        // Cut off
        {"dravelle-replay 1", 1, "cut off in the middle of a line"},
        {HEADER + "5 key 97\n6 mot", 4, "cut off in the middle of a line"},
        {HEADER + "5 tick", 3, "cut off in the middle of a line"},
        // Bad lines
        {HEADER + "\n", 3, "bad line: empty line"},
        {HEADER + "5  key 97\n", 3, "bad line: stray space"},
        {HEADER + "5 key 97 \n", 3, "bad line: stray space"},
        {HEADER + " 5 key 97\n", 3, "bad line: stray space"},
        {HEADER + "5\tkey 97\n", 3, "control character"},
        {HEADER + "5 key 97\r\n", 3, "control character"},
        {HEADER + std::string("5 key\0 97\n", 10), 3, "control character"},
        {HEADER + "key 97\n", 3, "bad line: it must start with a tick count, not 'key'"},
        {HEADER + "-5 key 97\n", 3, "bad line: it must start with a tick count"},
        {HEADER + "05 key 97\n", 3, "bad line: it must start with a tick count"},
        {HEADER + "1000000000000000 tick\n", 3, "bad line: it must start with a tick count"},
        {HEADER + "5\n", 3, "bad line: no event after the tick"},
        {HEADER + "1 a b c d e f g h\n", 3, "bad line: too many fields"},
        // Ticks going backwards, on any event
        {HEADER + "5 key 97\n3 key 97\n", 4, "ticks go backwards: 3 after 5"},
        {HEADER + "9 tick\n8 frame main\n", 4, "ticks go backwards: 8 after 9"},
        {HEADER + "0 key 1\n7 menu 1\n7 menu 2\n6 tick\n", 6, "ticks go backwards: 6 after 7"},
        // Unknown events
        {HEADER + "5 honk\n", 3, "unknown event 'honk'"},
        {HEADER + "5 Key 97\n", 3, "unknown event 'Key'"},
        {HEADER + "5 seed 3\n", 3, "unknown event 'seed'"},
        // Events with the wrong arguments
        {HEADER + "5 key\n", 3, "key takes one key code from 0 to 255"},
        {HEADER + "5 key 256\n", 3, "key takes one key code"},
        {HEADER + "5 key -1\n", 3, "key takes one key code"},
        {HEADER + "5 key a\n", 3, "key takes one key code"},
        {HEADER + "5 key 97 98\n", 3, "key takes one key code"},
        {HEADER + "5 special 1x\n", 3, "special takes one key code"},
        {HEADER + "5 motion 3\n", 3, "motion takes x and y"},
        {HEADER + "5 motion 3 1000001\n", 3, "motion takes x and y"},
        {HEADER + "5 motion -0 3\n", 3, "motion takes x and y"},
        {HEADER + "5 motion 3 --4\n", 3, "motion takes x and y"},
        {HEADER + "5 menu 13\n", 3, "menu takes one menu value from 0 to 12"},
        {HEADER + "5 reshape main 600\n", 3, "reshape takes driver or main"},
        {HEADER + "5 reshape left 600 400\n", 3, "reshape takes driver or main"},
        {HEADER + "5 reshape main 65536 400\n", 3, "reshape takes driver or main"},
        // Window sides from 1 to 16384: none is narrower, no screen or GL
        // viewport wider.
        {HEADER + "0 reshape main 65535 65535\n", 3,
         "reshape takes driver or main, a width and a height from 1 to 16384"},
        {HEADER + "0 reshape main 16385 400\n", 3, "reshape takes driver or main"},
        {HEADER + "0 reshape driver 300 16385\n", 3, "reshape takes driver or main"},
        {HEADER + "0 reshape main 0 0\n", 3, "reshape takes driver or main"},
        {HEADER + "0 reshape main 600 0\n", 3, "reshape takes driver or main"},
        // At most four frames a tick: each window at most twice.
        {HEADER + "3 frame main\n3 frame driver\n3 frame main\n3 frame driver\n3 frame main\n", 7,
         "more than 4 frames in tick 3"},
        {HEADER + "2 frame main\n2 frame main\n3 frame main\n3 key 97\n3 frame main\n"
                  "3 frame main\n3 frame main\n3 frame main\n",
         10, "more than 4 frames in tick 3"},
        {HEADER + "5 frame\n", 3, "frame takes one window"},
        {HEADER + "5 frame main driver\n", 3, "frame takes one window"},
        {HEADER + "5 frames main main\n", 3, "frames names a window twice"},
        {HEADER + "5 frames main driver main\n", 3, "frames takes at most two windows"},
        {HEADER + "5 frames both\n", 3, "frames takes windows"},
        {HEADER + "5 tick 6\n", 3, "tick takes nothing more"},
        // The first bad line is the one named
        {HEADER + "1 key 97\n2 key 97\n3 key 97\n4 honk\n5 key 999\n", 6, "unknown event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RaceLog log;
        RaceLogError error;
        ASSERT_FALSE(parse(c.text, log, error));
        EXPECT_EQ(error.line, c.line) << error.reason;
        // rfind with position 0 can match at the very start alone, so this is a test for a prefix.
        // Cases may therefore give just the beginning of a long reason.
        EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
    }
}

TEST(RaceLogTest, TheBoundsOfSizesAndFramesAreRead) {
    // The accepted side of the limits refused above. Ticks 4 and 5 hold four frames each, which
    // shows that the count starts again with a new tick, and that all four may belong to the same
    // window. Two reshapes and eight frames make the ten events.
    const std::string text = HEADER +
                             "0 reshape main 16384 16384\n"
                             "0 reshape driver 1 1\n"
                             "4 frame main\n4 frame driver\n4 frame main\n4 frame driver\n"
                             "5 frame main\n5 frame main\n5 frame main\n5 frame main\n";
    RaceLog log;
    RaceLogError error;
    ASSERT_TRUE(parse(text, log, error)) << error.line << ": " << error.reason;
    EXPECT_EQ(log.events[0].x, 16384);
    EXPECT_EQ(log.events[1].y, 1);
    EXPECT_EQ(log.events.size(), 10u);
}

TEST(RaceLogTest, LinesThatChangeNothingTakeNoMemory) {
    // Tick lines passed by later lines, and frames lines replaced at once,
    // however many: what is kept is what the replay walks.
    std::string text = HEADER;
    // Ticks 0 to 99999, each passed by the next line. A tick line matters while it is the last
    // thing in the log, so none of these has to be kept.
    for (int i = 0; i < 100000; ++i) {
        text += std::to_string(i) + " tick\n";
    }
    for (int i = 0; i < 100000; ++i) {
        // All of these stand at tick 100000, where a later frames line replaces an earlier one
        // before any frame is drawn.
        text += i % 2 ? "100000 frames main\n" : "100000 frames\n";
    }
    // The driver pattern is the last at tick 100000 and survives. The tick line at 100001 is
    // passed by the one at 100002, which leaves three events: frames, key and the closing tick.
    text += "100000 frames driver\n100001 key 97\n100001 tick\n100002 tick\n";
    RaceLog log;
    RaceLogError error;
    ASSERT_TRUE(parse(text, log, error)) << error.line << ": " << error.reason;
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].kind, RaceEventKind::frames);
    EXPECT_EQ(log.events[0].pattern, (FramePattern{1, {RaceWindow::driver, RaceWindow::main}}));
    EXPECT_EQ(log.events[1].kind, RaceEventKind::key);
    EXPECT_EQ(log.events[2].kind, RaceEventKind::tick);
    EXPECT_EQ(log.events[2].tick, 100002);
    // The walk is the one of the whole file: both windows for 100000 ticks,
    // then Driver View alone.
    ReplayCursor cursor(log);
    int frames = 0;
    for (ReplayStep step = cursor.next(); step.kind != ReplayStepKind::end; step = cursor.next()) {
        // Adds 1 for a frame step and 0 for any other, as the comparison converts to int.
        frames += step.kind == ReplayStepKind::frame;
    }
    EXPECT_EQ(cursor.ticks(), 100002);
    // Ticks 0 to 99999 draw both windows, which makes 200000 frames. Ticks 100000 and 100001 draw
    // the driver window once each, which adds 2. The log ends on reaching 100002, so that tick
    // draws nothing.
    EXPECT_EQ(frames, 2 * 100000 + 2);
}

TEST(RaceLogTest, EveryEventWrittenReadsBackAsItWas) {
    // One event of each kind, with frames twice: once with two windows and once with none. Values
    // sit at the ends of their ranges where a range exists, so that a lost digit or sign would
    // show.
    std::vector<RaceEvent> events(9);
    events[0].kind = RaceEventKind::key;
    events[0].code = 27;
    events[1].kind = RaceEventKind::special;
    events[1].code = 112;
    events[2].kind = RaceEventKind::motion;
    events[2].x = -1000000;
    events[2].y = 1000000;
    events[3].kind = RaceEventKind::menu;
    events[3].code = 12;
    events[4].kind = RaceEventKind::reshape;
    events[4].window = RaceWindow::driver;
    events[4].x = 16384;
    events[4].y = 1;
    events[5].kind = RaceEventKind::frame;
    events[5].window = RaceWindow::driver;
    events[6].kind = RaceEventKind::frames;
    events[6].pattern = {2, {RaceWindow::main, RaceWindow::driver}};
    events[7].kind = RaceEventKind::frames;
    // The count is 0, yet the slots are filled in, because the whole pattern is compared after
    // reading back.
    events[7].pattern = {0, {RaceWindow::driver, RaceWindow::main}};
    events[8].kind = RaceEventKind::tick;
    std::string text = race_log_header(4294967295u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Ticks run from 999999999999990 to 999999999999998: they rise, as the reader demands, and
        // have the full fifteen digits, which makes the lines long for the buffer below.
        events[i].tick = 999999999999990LL + static_cast<long long>(i);
        char line[MAX_EVENT_LINE];
        // format_race_event fills the buffer and returns the length written, so the append does
        // not need a terminating null.
        text.append(line, format_race_event(events[i], line));
    }
    RaceLog log;
    RaceLogError error;
    ASSERT_TRUE(parse(text, log, error)) << error.line << ": " << error.reason << "\n" << text;
    EXPECT_EQ(log.seed, 4294967295u);
    ASSERT_EQ(log.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const RaceEvent& got = log.events[i];
        EXPECT_EQ(got.tick, events[i].tick);
        EXPECT_EQ(got.kind, events[i].kind);
        EXPECT_EQ(got.code, events[i].code);
        EXPECT_EQ(got.x, events[i].x);
        EXPECT_EQ(got.y, events[i].y);
        // Of all kinds, these two have a line that names a single window. For the others the field
        // is never written to the text, so there is nothing to compare.
        if (got.kind == RaceEventKind::reshape || got.kind == RaceEventKind::frame) {
            EXPECT_EQ(got.window, events[i].window);
        }
        EXPECT_EQ(got.pattern, events[i].pattern);
    }
}

// A folder of its own for a test's files, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/race_log_test.XXXXXX";
        // mkdtemp rewrites the array in place with the real name. On failure the path stays empty,
        // and the destructor uses that to skip the removal.
        path_ = mkdtemp(name) != nullptr ? name : "";
    }
    ~TempFolder() {
        if (!path_.empty()) {
            // The overload with an error code reports failure through it instead of throwing,
            // which a destructor must not do.
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed by the end of this statement and the
    // file is complete when the function returns. Opening it this way also empties a file that is
    // already there.
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a refusal may quote of the file: a short, printable excerpt.
void expect_short_printable(const std::string& message) {
    // The cap covers the whole message, including the path, and the failure text is cut as well so
    // that a megabyte never lands in the test output.
    EXPECT_LE(message.size(), 200u) << message.substr(0, 200);
    for (char c : message) {
        // Plain char may be signed, and then 0xff would be a negative number; the cast gives the
        // byte as 0 to 255 for the comparison and the message.
        const unsigned char u = static_cast<unsigned char>(c);
        ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << int(u) << " in " << message.substr(0, 80);
    }
}

TEST(RaceLogFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block an ordinary open for ever.
    alarm(10);
    // Three kinds of wrong path: a FIFO, the folder itself, since an empty name leaves the path
    // ending in a slash, and a device.
    for (const std::string& path : {fifo, folder.file(""), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        RaceLog log;
        std::string error;
        EXPECT_FALSE(read_race_log_file(path, log, error));
        EXPECT_EQ(error, "dravelle: cannot read the replay '" + path + "': not a regular file");
    }
    // Cancels the pending alarm; left running, its signal would end the process during a later
    // test.
    alarm(0);
}

TEST(RaceLogFileTest, ARefusalQuotesAShortPrintableExcerptOfTheFile) {
    // 1 << 20 is 1048576 bytes, none of them printable: a refusal that copied its input would
    // break both the length limit and the character check.
    const std::string megabyte(1 << 20, '\xff');
    struct Case {
        std::string text;
        const char* starts;  // the reason's start
    };
    // Each case puts the oversized text in a different place: the first line, the version, the
    // tick, the event name, an argument and a comment. The last one shows that a huge comment is
    // passed over and the fault found on the line after it. The backslashes before the question
    // marks keep them from being read as trigraphs.
    const Case cases[] = {
        {megabyte + "\n", "not a dravelle replay"},
        {"dravelle-replay " + megabyte + "\n", "unknown replay format version '\?\?\?"},
        {"dravelle-replay 1x" + std::string(1000, 'y') + "\n",
         "unknown replay format version '1xyyyyyyyyyyyyyyyyyyyyyy...'"},
        {HEADER + megabyte + " key 97\n", "bad line: it must start with a tick count"},
        {HEADER + "5 " + megabyte + "\n", "unknown event '\?\?\?"},
        {HEADER + "5 key " + megabyte + "\n", "key takes one key code"},
        {HEADER + "# " + megabyte + "\n5 " + std::string(1000, 'q') + "\n", "unknown event 'qqq"},
    };
    TempFolder folder;
    const std::string path = folder.file("race.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        write_file(path, c.text);
        RaceLog log;
        std::string error;
        ASSERT_FALSE(read_race_log_file(path, log, error));
        // Cuts at the first colon followed by a space, because a reason such as "bad line: it must
        // start..." contains another one. Whatever stands before it, such as the path, is not
        // compared.
        const std::string reason = error.substr(error.find(": ") + 2);
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason.substr(0, 80);
        expect_short_printable(error);
    }
}

// ---------------------------------------------------------------------------
// Walking a log
// ---------------------------------------------------------------------------

// The steps of a replay in short: "k97" an input, "D"/"M" a frame of the
// driver or main window, "|" a tick, "." the end.
std::string walk_log(const std::string& text, int limit = 200) {
    // A refused log gives a string too, beginning with "refused: ", so a caller that compares
    // steps sees the reason in its failure text.
    RaceLog log;
    RaceLogError error;
    if (!parse(text, log, error)) {
        return "refused: " + error.reason;
    }
    ReplayCursor cursor(log);
    std::string steps;
    // The limit keeps a cursor that never reaches its end from hanging the test; such a walk ends
    // in "..." and so cannot equal a finished one, which ends in ".".
    for (int i = 0; i < limit; ++i) {
        const ReplayStep step = cursor.next();
        switch (step.kind) {
            case ReplayStepKind::input:
                // Writes the code alone, not the kind of input, so logs walked here should use key
                // events.
                steps += "k" + std::to_string(step.event->code);
                break;
            case ReplayStepKind::frame:
                steps += step.window == RaceWindow::driver ? "D" : "M";
                break;
            case ReplayStepKind::tick:
                steps += "|";
                break;
            case ReplayStepKind::end:
                return steps + ".";
        }
    }
    return steps + "...";
}

std::string walk(const std::string& body) {
    return walk_log(HEADER + body);
}

TEST(ReplayCursorTest, EachTickIsItsInputsThenItsFramesThenTheTick) {
    struct Case {
        const char* body;
        const char* steps;
    };
    // A tick line gives the number of ticks completed: "3 tick" runs ticks 0, 1 and 2, hence three
    // bars. A log that ends with an input, such as "2 key 122", stops right after it, without the
    // frames of tick 2. In "0 frame driver", "0 frames main" the frame line decides tick 0, which
    // draws D, and the pattern first shows at tick 1 as M.
    const Case cases[] = {
        // Nothing but the header: the replay is over before it starts.
        {"", "."},
        // Both windows per tick until a frames line says otherwise.
        {"3 tick\n", "DM|DM|DM|."},
        {"0 key 97\n2 key 122\n", "k97DM|DM|k122."},
        {"1 key 97\n1 key 98\n2 tick\n", "DM|k97k98DM|."},
        // A frames line holds from its tick on.
        {"1 frames main\n3 tick\n", "DM|M|M|."},
        {"0 frames\n2 frames driver main\n4 tick\n", "||DM|DM|."},
        {"1 key 97\n1 frames main driver\n2 tick\n", "DM|k97MD|."},
        // A tick with frame lines draws those, where they stand, and no others.
        {"1 frame main\n1 key 97\n1 frame main\n3 tick\n", "DM|Mk97M|DM|."},
        {"0 frame driver\n0 frames main\n2 tick\n", "D|M|."},
        // Esc ends the recorded race like any input; the caller stops there.
        {"2 key 27\n2 tick\n", "DM|DM|k27."},
        // A tick line at a tick already reached adds nothing.
        {"0 tick\n1 tick\n1 tick\n", "DM|."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(walk(c.body), c.steps);
    }
}

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

class RecorderTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/race_recorder_test.XXXXXX";
        // mkstemp creates the file and opens it. The descriptor is closed at once because the
        // recorder opens the file by its path; what remains is a unique, empty file.
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = name;
        std::string error;
        // Every test of this fixture starts with an open recording, so the header and a closing
        // tick line are on disk before its first statement.
        ASSERT_TRUE(recorder_.open(path_, 31337, error)) << error;
    }
    // Runs before the recorder member is destroyed, so the name is removed while the file is still
    // open, which POSIX allows.
    void TearDown() override { std::remove(path_.c_str()); }

    // What is on disk now, as a reader would find it after a kill.
    std::string on_disk() const {
        // Reads through a separate stream while the recorder is still open, so text held back in a
        // buffer of the recorder would be missed here.
        std::string text;
        std::FILE* file = std::fopen(path_.c_str(), "rb");
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(file);
        return text;
    }

    // Leaves the tick unset: the recorder stamps events with its own count, which is why the same
    // helper yields "0 key 97" and later "10 key 27".
    static RaceEvent key(int code) {
        RaceEvent event;
        event.kind = RaceEventKind::key;
        event.code = code;
        return event;
    }

    // Driver, then main, is the pattern a replay assumes without a frames line, so such a tick
    // adds no line of its own.
    void steady_tick() {
        recorder_.note_frame(RaceWindow::driver);
        recorder_.note_frame(RaceWindow::main);
        recorder_.note_tick();
    }

    std::string path_;
    RaceRecorder recorder_;
};

TEST_F(RecorderTest, TheLogOnDiskIsWholeAfterEveryStep) {
    // The closing tick line is there from the start, so a recording stopped at any moment still
    // reads as a complete log.
    EXPECT_EQ(on_disk(), "dravelle-replay 1\nseed 31337\n0 tick\n");
    recorder_.note_input(key('a'));
    // The new event takes the place of the closing line, which is written again after it.
    EXPECT_EQ(on_disk(), "dravelle-replay 1\nseed 31337\n0 key 97\n0 tick\n");
    for (int i = 0; i < 10; ++i) {
        steady_tick();
    }
    // Quiet ticks only move the closing count.
    EXPECT_EQ(on_disk(), "dravelle-replay 1\nseed 31337\n0 key 97\n10 tick\n");
    recorder_.note_input(key(27));
    // The closing line repeats the tick of the key. It adds no step to a replay, as that tick has
    // already been reached.
    EXPECT_EQ(on_disk(), "dravelle-replay 1\nseed 31337\n0 key 97\n10 key 27\n10 tick\n");
}

TEST_F(RecorderTest, FramesAreWrittenOnlyWhereTheyLeaveThePattern) {
    steady_tick();                           // tick 0: the steady pattern
    recorder_.note_frame(RaceWindow::main);  // tick 1: main alone
    recorder_.note_tick();
    recorder_.note_frame(RaceWindow::main);  // tick 2: the same again
    recorder_.note_tick();
    recorder_.note_tick();                   // tick 3: no frame
    recorder_.note_frame(RaceWindow::main);  // tick 4: a frame before an input
    recorder_.note_input(key('r'));
    recorder_.note_frame(RaceWindow::driver);
    recorder_.note_tick();
    recorder_.note_frame(RaceWindow::main);  // tick 5: main twice
    recorder_.note_frame(RaceWindow::main);
    recorder_.note_tick();
    steady_tick();  // tick 6: back to both
    // Tick 0 and tick 2 leave no line, because they match the pattern in force. Tick 4 needs
    // single frame lines, since a pattern cannot say that a frame came before the key. Tick 5
    // needs them too, as a frames line may not name a window twice. Tick 6 writes a pattern again
    // because the one in force is still the empty one from tick 3.
    EXPECT_EQ(on_disk(),
              "dravelle-replay 1\nseed 31337\n"
              "1 frames main\n"
              "3 frames\n"
              "4 frame main\n"
              "4 key 114\n"
              "4 frame driver\n"
              "5 frame main\n"
              "5 frame main\n"
              "6 frames driver main\n"
              "7 tick\n");
}

TEST_F(RecorderTest, AReplayOfTheRecordingTakesTheSameSteps) {
    std::string recorded;  // the steps, in the notation of walk()
    // These helpers do each step twice, once to the recorder and once to the expected string, so
    // the two cannot drift apart when the sequence below is edited.
    auto frame = [&](RaceWindow window) {
        recorder_.note_frame(window);
        recorded += window == RaceWindow::driver ? "D" : "M";
    };
    auto input = [&](int code) {
        recorder_.note_input(key(code));
        recorded += "k" + std::to_string(code);
    };
    auto tick = [&] {
        recorder_.note_tick();
        recorded += "|";
    };
    const RaceWindow D = RaceWindow::driver;
    const RaceWindow M = RaceWindow::main;
    // The comma operator evaluates from left to right, so a line below reads as one tick in the
    // order it happens.
    frame(D), frame(M), tick();
    input(97), input(97), frame(D), frame(M), tick();
    frame(M), tick();
    // From here on come the shapes that are harder to record: an input between two frames, a tick
    // with nothing in it, an input without frames, one window twice, and the two windows in
    // reverse order.
    frame(M), input(49), frame(D), tick();
    tick();
    input(50), tick();
    frame(D), frame(D), frame(M), tick();
    frame(M), frame(D), tick();
    frame(D), frame(M), tick();
    // Ends inside a tick, with an input and no tick after it. The replay must stop there too,
    // without adding frames or a bar.
    input(122);
    EXPECT_EQ(walk_log(on_disk()), recorded + ".");
}

// ---------------------------------------------------------------------------
// The recording's file
// ---------------------------------------------------------------------------

RaceEvent key_event(int code) {
    // Does the same as RecorderTest::key, for the tests that do not use that fixture.
    RaceEvent event;
    event.kind = RaceEventKind::key;
    event.code = code;
    return event;
}

// Reads `text` as a log; the steps of its replay, or why it was refused.
std::string replayed(const std::string& text) {
    // The high limit keeps long recordings from being cut short with "...".
    return walk_log(text, 100000);
}

TEST(RecordingFileTest, ARecordingOverAnOldFileHoldsExactlyTheNewRace) {
    // The length 16 is given because the text contains null bytes, at which a string built from
    // the pointer alone would end.
    const std::string junk =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(5000, '\xee');
    // Far longer than the new race, so any part of the old file that was not cut off would show up
    // behind the new closing line.
    std::string longer_race = HEADER;
    for (int i = 0; i < 300; ++i) {
        longer_race += std::to_string(i) + " key 97\n";
    }
    longer_race += "300 tick\n";
    const std::string cases[] = {
        longer_race,
        "dravelle-replay 1\nseed 5\n0 key 122\n9 tick\n",  // another race, shorter
        junk,
        "",
    };
    TempFolder folder;
    const std::string path = folder.file("race.log");
    for (const std::string& before : cases) {
        SCOPED_TRACE(before.substr(0, 40));
        write_file(path, before);
        {
            // The inner block destroys the recorder before the final read, so the check covers
            // what closing leaves behind.
            RaceRecorder recorder;
            std::string error;
            ASSERT_TRUE(recorder.open(path, 31337, error)) << error;
            // The old contents must be gone as soon as open returns, before anything is noted.
            EXPECT_EQ(read_file(path), "dravelle-replay 1\nseed 31337\n0 tick\n");
            recorder.note_frame(RaceWindow::driver);
            recorder.note_frame(RaceWindow::main);
            recorder.note_tick();
            recorder.note_input(key_event('a'));
            recorder.note_frame(RaceWindow::driver);
            recorder.note_frame(RaceWindow::main);
            recorder.note_tick();
        }
        // Tick 0 follows the default pattern and leaves no line, so the key at tick 1 comes
        // straight after the header.
        const std::string recorded = "dravelle-replay 1\nseed 31337\n1 key 97\n2 tick\n";
        EXPECT_EQ(read_file(path), recorded);
        EXPECT_EQ(replayed(read_file(path)), "DM|k97DM|.");
    }
}

TEST(RecordingFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(10);
    for (const std::string& path :
         {fifo, folder.file(""), std::string("/dev/full"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        RaceRecorder recorder;
        std::string error;
        // open hands its message back through the argument and must print nothing itself;
        // otherwise a caller that prints it would show it twice.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(recorder.open(path, 1, error));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(error, "dravelle: cannot write the recording '" + path + "': not a regular file");
    }
    alarm(0);
    struct stat info {};
    // The path must still be a FIFO afterwards: a refused recording may not delete it or put a
    // regular file in its place.
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(RecordingFileTest, ASecondRecorderOfTheSameFileIsRefusedAndTheFirstGoesOn) {
    TempFolder folder;
    const std::string path = folder.file("race.log");
    RaceRecorder first;
    std::string error;
    ASSERT_TRUE(first.open(path, 8, error)) << error;
    first.note_input(key_event('a'));
    first.note_frame(RaceWindow::driver);
    first.note_frame(RaceWindow::main);
    first.note_tick();
    {
        // The block ends the second recorder while the first is still at work, so its destructor
        // is tested as well: it must leave the first one's file alone.
        RaceRecorder second;
        EXPECT_FALSE(second.open(path, 9, error));
        EXPECT_EQ(error, "dravelle: cannot write the recording '" + path +
                             "': another dravelle is recording to it");
        EXPECT_FALSE(second.is_open());
    }
    first.note_frame(RaceWindow::driver);
    first.note_frame(RaceWindow::main);
    first.note_tick();
    // Seed 8 and both ticks show that the refused attempt with seed 9 wrote nothing and that the
    // first recorder carried on.
    EXPECT_EQ(read_file(path), "dravelle-replay 1\nseed 8\n0 key 97\n2 tick\n");
}

// A file-size limit (ulimit -f) of `bytes` while `action` runs.
template <typename Action>
void with_file_size_limit(rlim_t bytes, Action action) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    // Lowers the soft limit alone. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    limited.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit holds for every file the process writes, not just the recording. That includes the
    // temporary file in which GoogleTest captures stderr, so the expected message must itself fit
    // within the smallest limit used.
    action();
    setrlimit(RLIMIT_FSIZE, &before);
}

TEST(RecordingFileTest, AWriteThatFailsLeavesTheRecordingOnItsLastWholeLine) {
    // Limits that cut the file inside an input line, inside the closing
    // tick line and between lines; the header alone takes 29 bytes.
    for (rlim_t limit : {100, 101, 117, 160, 203, 256}) {
        SCOPED_TRACE(limit);
        TempFolder folder;
        const std::string path = folder.file("race.log");
        std::string noted;  // what the recorder was told, as walk() writes it
        std::string stderr_text;
        with_file_size_limit(limit, [&] {
            RaceRecorder recorder;
            std::string error;
            ASSERT_TRUE(recorder.open(path, 4, error)) << error;
            testing::internal::CaptureStderr();
            for (int i = 0; i < 40; ++i) {
                // Codes run from 97 to 122 and then start again, so neighbouring inputs differ and
                // a lost or repeated line changes the walk.
                recorder.note_input(key_event('a' + i % 26));
                recorder.note_frame(RaceWindow::driver);
                recorder.note_frame(RaceWindow::main);
                recorder.note_tick();
            }
            stderr_text = testing::internal::GetCapturedStderr();
        });
        // The loop goes on noting after the failure, yet the message must appear once. POSIX also
        // raises SIGXFSZ for such a write, which ends a process by default, so getting this far
        // requires that the signal does not take effect.
        EXPECT_EQ(stderr_text, "dravelle: stopped recording to '" + path + "': File too large\n");
        const std::string text = read_file(path);
        EXPECT_LE(text.size(), limit);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        // Every line on disk is one the recorder wrote: the replay takes the
        // same steps as the recording up to where it ends.
        const std::string steps = replayed(text);
        ASSERT_EQ(steps.rfind("refused", 0), std::string::npos) << steps;
        std::string expected;
        for (int i = 0; i < 40; ++i) {
            expected += "k" + std::to_string('a' + i % 26) + "DM|";
        }
        // Drops the final "." and asks whether the full race begins with what is left. For
        // example, "k97DM|k98DM|." becomes "k97DM|k98DM|", which is a prefix of the expected
        // steps.
        EXPECT_EQ(expected.rfind(steps.substr(0, steps.size() - 1), 0), 0u) << steps;
        // The lines that fitted are kept, up to the last whole one.
        EXPECT_GT(text.size() + 16, limit) << text;
    }
}

TEST(RecordingFileTest, AHeaderThatCannotBeWrittenIsOneLine) {
    TempFolder folder;
    const std::string path = folder.file("race.log");
    // Ten bytes end inside the first header line, which takes 18, so open itself has to fail and
    // return the reason.
    with_file_size_limit(10, [&] {
        RaceRecorder recorder;
        std::string error;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(recorder.open(path, 4, error));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(error, "dravelle: cannot write the recording '" + path + "': File too large");
    });
}

TEST(RecordingFileTest, AFileChangedByAnotherProgramStopsTheRecordingWithOneLine) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing and
        // convert to it.
        void (*change)(const std::string& path);
        const char* said;
    };
    const Case cases[] = {
        {"removed", [](const std::string& path) { std::remove(path.c_str()); },
         "the file was moved away or removed"},
        {"renamed over",
         [](const std::string& path) {
             // The replacement is a valid log under the same name, so neither the path nor the
             // contents look wrong; what differs is the file behind the name.
             write_file(path + ".new", "dravelle-replay 1\nseed 1\n");
             std::rename((path + ".new").c_str(), path.c_str());
         },
         "the file was replaced by another"},
        {"moved away",
         [](const std::string& path) { std::rename(path.c_str(), (path + ".old").c_str()); },
         "the file was moved away or removed"},
        {"truncated",
         [](const std::string& path) {
             // 20 bytes cut the file inside its seed line, below what the recorder has already
             // written.
             if (truncate(path.c_str(), 20) != 0) {
                 ADD_FAILURE() << "cannot truncate " << path;
             }
         },
         "the file was changed by another program"},
        {"appended to",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "junk\n"; },
         "the file was changed by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.file("race.log");
        RaceRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path, 4, error)) << error;
        // Something is recorded before the change, so the recorder is caught in the middle of a
        // race and not just after opening.
        recorder.note_input(key_event('a'));
        recorder.note_tick();
        c.change(path);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i) {
            // Five rounds follow the change, but the text expected below holds a single line: once
            // stopped, the recorder takes further notes silently.
            recorder.note_input(key_event('z'));
            recorder.note_tick();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dravelle: stopped recording to '" + path + "': " + c.said + "\n");
        EXPECT_FALSE(recorder.is_open());
    }
}

}  // namespace
