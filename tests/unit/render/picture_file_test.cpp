/*
 * Drives WatchedPicture against real files that are written, renamed over, rewritten, cut short or
 * removed between refreshes, and checks which picture comes back and what is printed. The helpers
 * turn a refresh into plain shades and free its pixels, so that a test can tell old from new by a
 * number. Races are staged with the stat and fread hooks, which are global to the binary and must
 * be armed just before the reload they aim at and cleared after it. Outcomes that end the program
 * are checked in child processes.
 */
#include "render/picture_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "image/sgi_writer.h"
#include "tests/unit/image/sgi_fixtures.h"
#include "tests/unit/render/file_io_hooks.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse the call.
#define DRAVELLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVELLE_UNDER_ASAN 1
#endif
#endif

// A 4 x 2 grey picture of one shade.
Bytes grey_picture(unsigned char shade) {
    return verbatim_file(4, 2, 1, Bytes(8, shade));
}

// Opening with "wb" empties an existing file but keeps its inode, which makes this the in-place
// counterpart of replace_file. It returns void because the ASSERT macros need that.
void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Writes beside the target and renames over it: a new inode.
void replace_file(const std::string& path, const Bytes& bytes) {
    // The new file lies in the same folder, so the rename stays within one file system and swaps
    // the name in one step. A reader that already has the old file open goes on reading the old
    // bytes.
    write_file(path + ".new", bytes);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

void set_mtime(const std::string& path, timespec when) {
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec mtime_of(const std::string& path) {
    struct stat info;
    stat(path.c_str(), &info);
    return info.st_mtim;
}

// Refreshes once; returns the first pixel's red value when a picture came,
// -1 when none did, and frees what was read.
int refreshed_shade(WatchedPicture& picture) {
    // The pixels are taken and freed only after refresh returns true. The -1 for no picture cannot
    // be mistaken for a shade, which lies between 0 and 255.
    PictureRead read;
    if (!picture.refresh(&read)) {
        return -1;
    }
    const int shade = read.pixels[0];
    std::free(read.pixels);
    return shade;
}

// A 4 x 8 grey picture of one shade: the reader reads its header and then
// its eight rows, one fread each.
Bytes tall_grey_picture(unsigned char shade) {
    return verbatim_file(4, 8, 1, Bytes(32, shade));
}

// Refreshes once; returns every pixel's red value when a picture came, and
// nothing when none did.
Bytes refreshed_reds(WatchedPicture& picture) {
    PictureRead read;
    if (!picture.refresh(&read)) {
        return {};
    }
    Bytes reds;
    for (int i = 0; i < read.width * read.height; ++i) {
        // Pixels are four bytes each, red first, so pixel 3 has its red at byte 12.
        reds.push_back(read.pixels[4 * i]);
    }
    std::free(read.pixels);
    return reds;
}

// The one shade of a picture, or -1 for a picture of several.
int uniform_shade(const Bytes& reds) {
    // The empty case has to come first, because reds[0] is read next. It also gives -1, so a
    // refresh that brought nothing fails a comparison with a shade.
    if (reds.empty() ||
        std::count(reds.begin(), reds.end(), reds[0]) != static_cast<long>(reds.size())) {
        return -1;
    }
    return reds[0];
}

int lines_in(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Lowers the soft and hard limits of the whole process to 192 MiB, and an unprivileged process
// cannot raise the hard one again. It is therefore called only inside EXPECT_EXIT, where the child
// alone is affected. The AddressSanitizer build leaves out those calls, hence the attribute.
[[maybe_unused]] void limit_address_space() {
    constexpr rlim_t limit = rlim_t{192} << 20;
    const rlimit address_space{limit, limit};
    setrlimit(RLIMIT_AS, &address_space);
}

TEST(WatchedPicture, FirstReadOfAMissingFileEndsTheProgramThroughTheReader) {
    const std::string path = scratch_path("never_there.rgb");
    // A file left by an earlier run would turn this into a successful read.
    std::remove(path.c_str());
    WatchedPicture picture(path.c_str());
    EXPECT_EXIT(refreshed_shade(picture), testing::ExitedWithCode(1),
                "never_there.rgb: No such file or directory");
}

TEST(WatchedPicture, FirstReadOfAnUnsoundFileEndsTheProgramNamingIt) {
    // Forty bytes are too few even for the 512-byte header.
    const std::string path = write_fixture("unsound_first.rgb", Bytes(40, 'x'));
    WatchedPicture picture(path.c_str());
    EXPECT_EXIT(refreshed_shade(picture), testing::ExitedWithCode(1), "unsound_first.rgb: ");
}

TEST(WatchedPicture, ReadsOnceAndThenOnlyWhenTheFileChanges) {
    const std::string path = write_fixture("steady.rgb", grey_picture(10));
    WatchedPicture picture(path.c_str());
    EXPECT_EQ(refreshed_shade(picture), 10);
    EXPECT_EQ(refreshed_shade(picture), -1);
    EXPECT_EQ(refreshed_shade(picture), -1);
}

// Each part of a file's identity alone reveals a change.
TEST(WatchedPicture, NoticesAChangeByInodeSizeOrNanosecondsAlone) {
    struct Case {
        const char* name;
        // Gets the modification time the file had when it was read, so a change can put it back or
        // move it slightly.
        void (*change)(const std::string& path, timespec old_mtime);
    };
    const Case cases[] = {
        {"renamed over, same size and time",
         [](const std::string& path, timespec old_mtime) {
             replace_file(path, grey_picture(20));
             // The time is set last, because writing the file had given it a new one. With the
             // size and time equal, the inode is left to show the change.
             set_mtime(path, old_mtime);
         }},
        {"rewritten in place, same size, time differs in nanoseconds only",
         [](const std::string& path, timespec old_mtime) {
             write_file(path, grey_picture(20));
             // Here 500 becomes 501 with the seconds unchanged. The remainder keeps the value
             // below 1000000000, the range utimensat accepts.
             set_mtime(path, {old_mtime.tv_sec, (old_mtime.tv_nsec + 1) % 1000000000});
         }},
        {"rewritten in place, longer, same time",
         [](const std::string& path, timespec old_mtime) {
             Bytes longer = grey_picture(20);
             longer.push_back(0);  // trailing bytes the reader ignores
             write_file(path, longer);
             // The inode and time are as before, so the one extra byte in the size has to be
             // noticed.
             set_mtime(path, old_mtime);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_fixture("identity.rgb", grey_picture(10));
        set_mtime(path, {1000000, 500});
        WatchedPicture picture(path.c_str());
        ASSERT_EQ(refreshed_shade(picture), 10);
        // mtime_of is evaluated before the change runs, so it still sees the old file.
        c.change(path, mtime_of(path));
        EXPECT_EQ(refreshed_shade(picture), 20);
    }
}

TEST(WatchedPicture, RemovedFileKeepsThePictureWithOneLineUntilItReturns) {
    const std::string path = write_fixture("removed.rgb", grey_picture(10));
    WatchedPicture picture(path.c_str());
    ASSERT_EQ(refreshed_shade(picture), 10);

    std::remove(path.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(refreshed_shade(picture), -1);
    // The second look finds the file still missing and must stay silent, which the count of one
    // line below confirms.
    EXPECT_EQ(refreshed_shade(picture), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_in(said), 1) << said;
    EXPECT_NE(said.find(path + ": No such file or directory"), std::string::npos) << said;

    write_file(path, grey_picture(30));
    EXPECT_EQ(refreshed_shade(picture), 30);
}

TEST(WatchedPicture, UnsoundReplacementKeepsThePictureWithOneLineUntilFixed) {
    const std::string path = write_fixture("unsound_later.rgb", grey_picture(10));
    WatchedPicture picture(path.c_str());
    ASSERT_EQ(refreshed_shade(picture), 10);

    Bytes cut = grey_picture(20);
    // Five of the eight pixel bytes remain after an intact header, so the fault shows only once
    // the pixels are read.
    cut.resize(cut.size() - 3);  // the pixel data ends early
    replace_file(path, cut);
    testing::internal::CaptureStderr();
    EXPECT_EQ(refreshed_shade(picture), -1);
    EXPECT_EQ(refreshed_shade(picture), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_in(said), 1) << said;
    EXPECT_NE(said.find(path + ": "), std::string::npos) << said;

    // The same shade in full now arrives, so a failed reload does not stop the watching.
    replace_file(path, grey_picture(20));
    EXPECT_EQ(refreshed_shade(picture), 20);
}

// Each window watches the file on its own; a change is still one line.
TEST(WatchedPicture, OneLinePerChangeOfTheFileHoweverManyWindowsWatchIt) {
    const std::string path = write_fixture("shared.rgb", grey_picture(10));
    WatchedPicture driver_view(path.c_str());
    WatchedPicture main_view(path.c_str());
    ASSERT_EQ(refreshed_shade(driver_view), 10);
    ASSERT_EQ(refreshed_shade(main_view), 10);

    Bytes cut = grey_picture(40);
    cut.resize(cut.size() - 3);
    struct Step {
        const char* name;
        std::function<void()> change;
        int shade_read;  // what each window gets, -1 for nothing
        int lines;       // on the standard error, for both windows together
    };
    // The order matters, as each step starts from the file the one before left. A second removal
    // is reported again because a sound file came between, and the same cut bytes under a new
    // inode count as a new change with a line of its own.
    const Step steps[] = {
        {"removed", [&] { std::remove(path.c_str()); }, -1, 1},
        {"back, sound", [&] { write_file(path, grey_picture(20)); }, 20, 0},
        {"removed again", [&] { std::remove(path.c_str()); }, -1, 1},
        {"cut short", [&] { write_file(path, cut); }, -1, 1},
        {"cut short, another file", [&] { replace_file(path, cut); }, -1, 1},
        {"sound again", [&] { replace_file(path, grey_picture(30)); }, 30, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Capturing starts after the change and ends before the next step, so the count belongs to
        // this step alone.
        testing::internal::CaptureStderr();
        // Frames of both windows, in turn, several times over.
        EXPECT_EQ(refreshed_shade(driver_view), step.shade_read);
        EXPECT_EQ(refreshed_shade(main_view), step.shade_read);
        // After its first look, each window must get nothing more for the same file. That makes
        // eight refreshes a step, with one line at most between them.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(refreshed_shade(driver_view), -1);
            EXPECT_EQ(refreshed_shade(main_view), -1);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lines_in(said), step.lines) << said;
    }
}

// A replacement that lands at any moment of a reload is shown, read whole
// and read once: the identity kept is that of the file actually read, from
// its descriptor before its first byte.
TEST(WatchedPicture, AReplacementDuringAReloadIsReadWholeAndOnce) {
    // Fread 1 takes the header, 2 and 3 the first two rows, so the hook runs with two rows read
    // and six to go.
    constexpr int third_row_read = 4;  // the header's fread, then one per row
    struct Case {
        const char* name;
        // Sets the hook that will change the file during the coming refresh.
        std::function<void(const std::string& path)> arm;
        bool read_by_that_reload;  // else by the next one
    };
    const Case cases[] = {
        {"renamed over between the look and the read",
         [](const std::string& path) {
             // The look saw the file of shade 20, but the one opened afterwards has shade 30.
             // Keeping the identity from the look would make the next refresh read the same file
             // again.
             after_next_stat([path] { replace_file(path, tall_grey_picture(30)); });
         },
         true},
        {"renamed over in the middle of the read",
         [](const std::string& path) {
             // The open file is still the old one, so this reload finishes with shade 20 and the
             // next refresh finds the new file.
             before_fread(third_row_read, [path] { replace_file(path, tall_grey_picture(30)); });
         },
         false},
        {"rewritten in place in the middle of the read",
         [](const std::string& path) {
             // The inode and size stay the same here, and the rows of this reload may be old and
             // new mixed. The test therefore asks only that something came, and expects the whole
             // new picture from the next refresh.
             before_fread(third_row_read, [path] {
                 write_file(path, tall_grey_picture(30));
                 // A time of its own, unlike the 2000000 set before the reload, is what lets the
                 // next look see this rewrite.
                 set_mtime(path, {3000000, 0});
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_fixture("race.rgb", tall_grey_picture(10));
        set_mtime(path, {1000000, 0});
        WatchedPicture picture(path.c_str());
        ASSERT_EQ(uniform_shade(refreshed_reds(picture)), 10);

        // The change the next look notices; the hook replaces it again.
        replace_file(path, tall_grey_picture(20));
        set_mtime(path, {2000000, 0});
        c.arm(path);
        const Bytes reload = refreshed_reds(picture);
        // Disarmed before any further refresh, so a hook that never ran cannot disturb the checks
        // below or a later case.
        clear_file_io_hooks();
        ASSERT_FALSE(reload.empty());
        if (c.read_by_that_reload) {
            EXPECT_EQ(uniform_shade(reload), 30);
        } else {
            EXPECT_EQ(uniform_shade(refreshed_reds(picture)), 30);
        }
        // By now the last file has been read in full, so another look must bring nothing.
        EXPECT_TRUE(refreshed_reds(picture).empty()) << "read again, unchanged";
    }
}

TEST(WatchedPicture, NoMemoryForAPictureEndsTheProgramAtFirstReadAndAtReload) {
#ifdef DRAVELLE_UNDER_ASAN
    GTEST_SKIP() << "address space limits do not mix with AddressSanitizer";
#else
    const std::string huge = write_fixture("huge_first.rgb", huge_rle_picture());
    // Nothing is read in this process: the refresh happens in the child, under the lowered limit.
    WatchedPicture first(huge.c_str());
    EXPECT_EXIT(
        {
            limit_address_space();
            refreshed_shade(first);
        },
        testing::ExitedWithCode(1), "^Out of memory!\n$");

    const std::string path = write_fixture("huge_later.rgb", grey_picture(10));
    WatchedPicture later(path.c_str());
    // The small picture is read here without a limit, and the child starts from that state, so its
    // refresh is a reload. Unlike an unsound replacement, running out of memory then ends the
    // program instead of keeping the old picture.
    ASSERT_EQ(refreshed_shade(later), 10);
    replace_file(path, huge_rle_picture());
    EXPECT_EXIT(
        {
            limit_address_space();
            refreshed_shade(later);
        },
        testing::ExitedWithCode(1), "^Out of memory!\n$");
#endif
}

}  // namespace
