#include "app/picture_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A scratch folder with named entries, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/dravelle-folder-XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string sub(const std::string& name) const { return path_ + "/" + name; }
    void add_file(const std::string& name) const {
        std::FILE* f = std::fopen(sub(name).c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fclose(f);
    }
    void add_folder(const std::string& name) const { ASSERT_EQ(mkdir(sub(name).c_str(), 0755), 0); }

private:
    std::string path_;
};

TEST(PictureFolder, TheOptionThenTheWorkingFolderThenTheInstalledOne) {
    enum Entry { none, picture, other_files, unusable_picture };
    struct Case {
        const char* what;
        const char* requested;  // "" for no --pictures
        Entry working;
        bool installed_exists;
        const char* expected;  // "requested", "working" or "installed"
    };
    const Case cases[] = {
        {"option wins over pictures in the working folder", "REQ", picture, true, "requested"},
        {"option wins when nothing else has pictures", "REQ", none, false, "requested"},
        {"working folder with a picture", "", picture, true, "working"},
        {"a picture the reader will refuse still counts", "", unusable_picture, true, "working"},
        {"no pictures here: the installed ones", "", other_files, true, "installed"},
        {"empty working folder: the installed ones", "", none, true, "installed"},
        {"nothing installed: stay, report when needed", "", other_files, false, "working"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.add_folder("work");
        const std::string working = scratch.sub("work");
        switch (c.working) {
            case none:
                break;
            case picture:
                scratch.add_file("work/banner.rgb");
                break;
            case other_files:
                // Near misses of the picture names are not pictures.
                scratch.add_file("work/gravel1.png");
                scratch.add_file("work/notes.txt");
                scratch.add_folder("work/pictures");
                break;
            case unusable_picture:
                scratch.add_folder("work/info.rgb");
                break;
        }
        const std::string installed = scratch.sub("share/dravelle");
        if (c.installed_exists) {
            scratch.add_folder("share");
            scratch.add_folder("share/dravelle");
        }
        const std::string requested = c.requested[0] ? scratch.sub(c.requested) : "";
        const std::string expected = std::string(c.expected) == "requested" ? requested
                                     : std::string(c.expected) == "working" ? working
                                                                            : installed;
        EXPECT_EQ(choose_picture_folder(requested, working, installed), expected);
    }
}

TEST(PictureFolder, AnInstalledPathThatIsAFileIsNotAFolder) {
    ScratchFolder scratch;
    scratch.add_folder("work");
    scratch.add_file("dravelle");
    EXPECT_EQ(choose_picture_folder("", scratch.sub("work"), scratch.sub("dravelle")),
              scratch.sub("work"));
}

TEST(PictureFolder, EachPictureNameCountsOnItsOwn) {
    for (const char* name : PICTURE_FILES) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        scratch.add_file(name);
        EXPECT_TRUE(holds_pictures(scratch.path()));
    }
}

TEST(PictureFolder, DataFolderBesideTheExecutable) {
    struct Case {
        const char* executable;
        const char* expected;
    };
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
    ASSERT_GE(folder.size(), tail.size()) << folder;
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
    EXPECT_EQ(folder[0], '/');
}

TEST(PictureFolder, ThisRunLooksInTheWorkingDirectoryByItsOwnName) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ScratchFolder scratch;
    scratch.add_file("grass2.rgb");
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    EXPECT_EQ(picture_folder_for(""), ".");
    EXPECT_EQ(picture_folder_for("elsewhere"), "elsewhere");
    ASSERT_EQ(chdir(here), 0);
}

}  // namespace
