// Scratch folders of solid-colour pictures for the scene tests, and watches
// that tell whether the process opened any picture file or made GL objects.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "image/sgi_writer.h"

using Rgb = std::array<unsigned char, 3>;

// A folder made for one test suite and made the working directory, since
// the scene reads its pictures from there. Removed, and the previous working
// directory restored, at destruction.
class PictureFolder {
public:
    PictureFolder() {
        char tmpl[] = "/tmp/dravelle_scene_XXXXXX";
        path_ = mkdtemp(tmpl);
        char* cwd = getcwd(nullptr, 0);
        previous_ = cwd;
        std::free(cwd);
        if (chdir(path_.c_str()) != 0) {
            std::perror(path_.c_str());
        }
    }
    ~PictureFolder() {
        if (chdir(previous_.c_str()) != 0) {
            std::perror(previous_.c_str());
        }
        const std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", path_.c_str());
        }
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    const std::string& path() const { return path_; }

    // Writes an 8 x 8 RGB picture of one colour under `name`, beside the
    // target first and renamed into place, as a careful tool would.
    static void write_solid(const char* name, Rgb colour) {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 8 * 8; ++i) {
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
        const std::string temporary = std::string(name) + ".new";
        if (!write_sgi_image(temporary.c_str(), pixels.data(), 8, 8, 3, SgiStorage::rle) ||
            std::rename(temporary.c_str(), name) != 0) {
            std::perror(name);
        }
    }

private:
    std::string path_;
    std::string previous_;
};

// Counts the files opened in one folder while it exists, through inotify: it
// sees every open by this process whatever library call made it, and stat
// does not count.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() { close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Opens since the last call.
    int take_count() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return count;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_ = -1;
};

// Texture objects and display lists that exist in the current context among
// the first `names` names: enough for a scene that keeps a dozen of each.
struct GlObjectCount {
    int textures = 0;
    int lists = 0;
};

inline GlObjectCount count_gl_objects(GLuint names = 512) {
    GlObjectCount count;
    for (GLuint name = 1; name <= names; ++name) {
        count.textures += glIsTexture(name) ? 1 : 0;
        count.lists += glIsList(name) ? 1 : 0;
    }
    return count;
}

// Pixel colours are compared to within a little over one step of 8 bits.
constexpr float COLOUR_TOLERANCE = 0.02f;

inline float channel(unsigned char value) {
    return value / 255.0f;
}
