/*
 * Builds small folder trees under /tmp and checks which folder the program takes its pictures
 * from, and what it says when there are none. The first tests pass every candidate path to
 * choose_picture_folder, so they do not depend on where the test program runs. The later ones ask
 * for the folders beside the running executable and go through picture_folder_for, which also
 * depends on the working directory. That directory belongs to the whole process, so the test that
 * changes it has to put it back.
 */
#include "app/picture_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A scratch folder with named entries, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/dravelle-folder-XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string sub(const std::string& name) const { return path_ + "/" + name; }
    void add_file(const std::string& name) const {
        // Creates an empty file: these tests depend on names, not on picture contents.
        std::FILE* f = std::fopen(sub(name).c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fclose(f);
    }
    void add_folder(const std::string& name) const { ASSERT_EQ(mkdir(sub(name).c_str(), 0755), 0); }

private:
    std::string path_;
};

TEST(PictureFolder, TheOptionThenTheWorkingFolderThenTheBuildsThenTheInstalledOnes) {
    // What a candidate folder looks like: not there at all, there with nothing in it, or filled in
    // one of three ways.
    enum Entry { missing, empty, picture, other_files, unusable_picture };
    struct Case {
        const char* what;
        const char* requested;  // "" for no --pictures
        Entry working, built, installed;
        const char* expected;  // "requested", "working", "built" or "installed"
        bool found;
    };
    const Case cases[] = {
        {"option wins over pictures everywhere", "REQ", picture, picture, picture, "requested",
         true},
        {"option wins when nothing else has pictures", "REQ", empty, missing, missing, "requested",
         true},
        {"working folder with a picture", "", picture, picture, picture, "working", true},
        {"a picture the reader will refuse still counts", "", unusable_picture, picture, picture,
         "working", true},
        {"no pictures here: the build's", "", other_files, picture, picture, "built", true},
        {"none here or in the build: the installed ones", "", empty, empty, picture, "installed",
         true},
        {"no build folder beside the program", "", other_files, missing, picture, "installed",
         true},
        {"an installed folder without pictures", "", other_files, missing, empty, "working", false},
        {"nothing anywhere: stay, report when needed", "", empty, missing, missing, "working",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        // Creates one candidate in the state asked for. With missing it creates nothing, and with
        // empty it stops after the folder itself, through the default branch.
        const auto make = [&](const std::string& name, Entry entry) {
            if (entry == missing) {
                return;
            }
            scratch.add_folder(name);
            switch (entry) {
                case picture:
                    scratch.add_file(name + "/banner.rgb");
                    break;
                case other_files:
                    // Near misses of the picture names are not pictures.
                    scratch.add_file(name + "/gravel1.png");
                    scratch.add_file(name + "/notes.txt");
                    // A subfolder called pictures must not count either; the search does not
                    // descend into it.
                    scratch.add_folder(name + "/pictures");
                    break;
                case unusable_picture:
                    // A folder carrying a picture's name: the name is found, though no picture can
                    // be read from it. The search must still settle here and not move on to the
                    // next candidate.
                    scratch.add_folder(name + "/info.rgb");
                    break;
                default:
                    break;
            }
        };
        make("work", c.working);
        make("pictures", c.built);
        // mkdir makes one level at a time, so the parent has to exist before share/dravelle.
        scratch.add_folder("share");
        make("share/dravelle", c.installed);
        // The requested folder is never created, yet the cases expect it to be chosen with found
        // true: the option is taken as given, without a look at the disk.
        const std::string requested = c.requested[0] ? scratch.sub(c.requested) : "";
        const std::string expected = std::string(c.expected) == "requested" ? requested
                                     : std::string(c.expected) == "working" ? scratch.sub("work")
                                     : std::string(c.expected) == "built"
                                         ? scratch.sub("pictures")
                                         : scratch.sub("share/dravelle");
        const PictureFolderChoice choice = choose_picture_folder(
            requested, scratch.sub("work"), scratch.sub("pictures"), scratch.sub("share/dravelle"));
        EXPECT_EQ(choice.folder, expected);
        EXPECT_EQ(choice.found, c.found);
    }
}

TEST(PictureFolder, AnInstalledPathThatIsAFileIsNotAFolder) {
    ScratchFolder scratch;
    scratch.add_folder("work");
    scratch.add_file("dravelle");
    // The empty third argument stands for no build folder; the search has to get past it and past
    // the plain file.
    const PictureFolderChoice choice =
        choose_picture_folder("", scratch.sub("work"), "", scratch.sub("dravelle"));
    EXPECT_EQ(choice.folder, scratch.sub("work"));
    EXPECT_FALSE(choice.found);
}

TEST(PictureFolder, WithNoPicturesTheMessageNamesEachPlaceAndTheOption) {
    ScratchFolder scratch;
    // The bin folder does not exist here, yet bin/../share/dravelle must come out as
    // share/dravelle, so the shortening cannot rely on bin being on disk.
    EXPECT_EQ(no_pictures_message(scratch.sub("work"), scratch.sub("pictures"),
                                  scratch.sub("bin/../share/dravelle")),
              "dravelle: no picture files in the working folder '" + scratch.sub("work") + "', '" +
                  scratch.sub("pictures") + "' or '" + scratch.sub("share/dravelle") +
                  "'; name their folder with --pictures DIR");
}

TEST(PictureFolder, EachPictureNameCountsOnItsOwn) {
    for (const char* name : PICTURE_FILES) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        // One empty file per round, in a new folder, so no other name can make the check pass.
        scratch.add_file(name);
        EXPECT_TRUE(holds_pictures(scratch.path()));
    }
}

TEST(PictureFolder, DataFolderBesideTheExecutable) {
    struct Case {
        const char* executable;
        const char* expected;
    };
    // The part up to the last slash is kept and the relative path added, so /dravelle gives
    // /../share/dravelle. A name without a slash has no folder to start from and gives an empty
    // string.
    const Case cases[] = {
        {"/usr/bin/dravelle", "/usr/bin/../share/dravelle"},
        {"/tmp/root/usr/bin/dravelle", "/tmp/root/usr/bin/../share/dravelle"},
        {"/dravelle", "/../share/dravelle"},
        {"dravelle", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data_folder_beside(c.executable, "../share/dravelle"), c.expected)
            << c.executable;
    }
}

TEST(PictureFolder, InstalledFolderIsShareDravelleBesideThisProgramsFolder) {
    // This test program lives in the build's tests/ folder.
    const std::string folder = installed_picture_folder();
    const std::string tail = "/tests/../share/dravelle";
    // Guards the subtraction below: the sizes are unsigned, so a shorter folder would wrap round
    // to a huge offset.
    ASSERT_GE(folder.size(), tail.size()) << folder;
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
    EXPECT_EQ(folder[0], '/');
}

TEST(PictureFolder, BuildsPicturesAreBesideThisProgram) {
    // This test program lives in the build's tests/ folder.
    const std::string folder = built_picture_folder();
    const std::string tail = "/tests/pictures";
    ASSERT_GE(folder.size(), tail.size()) << folder;
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
}

// The line picture_folder_for has the demo print at start.
std::string said_by(const std::string& requested, std::string& chosen) {
    // Comes back empty when there is nothing to report, which the caller below uses as the sign of
    // success.
    std::string note;
    chosen = picture_folder_for(requested, note);
    return note;
}

TEST(PictureFolder, ThisRunLooksInTheWorkingDirectoryByItsOwnName) {
    char here[4096];
    // Remembers the starting directory, since chdir acts on the whole process.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ScratchFolder scratch;
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    std::string chosen;

    // Nothing here, and neither build pictures nor installed ones beside the
    // test program: a line to print, and the working folder.
    const std::string said = said_by("", chosen);
    EXPECT_EQ(chosen, ".");
    // The note carries no line end of its own.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 0) << said;
    EXPECT_EQ(said.rfind("dravelle: ", 0), 0u) << said;
    // The chosen folder is ".", but the message spells out the full path so that the reader can
    // tell which folder was searched.
    EXPECT_NE(said.find("'" + scratch.path() + "'"), std::string::npos) << said;
    EXPECT_NE(said.find("--pictures"), std::string::npos) << said;

    scratch.add_file("grass2.rgb");
    EXPECT_EQ(said_by("", chosen), "");
    EXPECT_EQ(chosen, ".");
    // No folder called elsewhere exists here; a requested folder is accepted without a note all
    // the same.
    EXPECT_EQ(said_by("elsewhere", chosen), "");
    EXPECT_EQ(chosen, "elsewhere");
    // Goes back before the scratch folder is removed, so later tests do not run in a deleted
    // directory.
    ASSERT_EQ(chdir(here), 0);
}

}  // namespace
