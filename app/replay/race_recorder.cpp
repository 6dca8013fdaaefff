#include "app/replay/race_recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Room for a tick's lines without growing: an input burst is a few lines.
constexpr std::size_t PENDING_RESERVE = 4096;

}  // namespace

RaceRecorder::~RaceRecorder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (folder_fd_ >= 0) {
        ::close(folder_fd_);
    }
}

bool RaceRecorder::open(const std::string& path, unsigned int seed, std::string& error) {
    const std::string cannot = "dravelle: cannot write the recording '" + path + "': ";
    auto refuse = [&](const std::string& why) {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        error = cannot + why;
        return false;
    };
    // A FIFO, a device or a folder is refused before it is opened, so that
    // nothing blocks in open; the descriptor is checked again below.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return refuse("not a regular file");
    }
    // Not truncated on opening: the file may be another recorder's.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        return refuse(std::strerror(errno));
    }
    if (fstat(fd_, &info) != 0) {
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return refuse("not a regular file");
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        return refuse(errno == EWOULDBLOCK ? "another dravelle is recording to it"
                                           : std::strerror(errno));
    }
    // Whatever the file held before goes.
    if (ftruncate(fd_, 0) != 0) {
        return refuse(std::strerror(errno));
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    name_in_folder_ = slash == std::string::npos ? path : path.substr(slash + 1);
    folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0) {
        return refuse(std::strerror(errno));
    }
    // Past a file-size limit a write fails with EFBIG, which is reported,
    // instead of the signal ending the demo with no word.
    std::signal(SIGXFSZ, SIG_IGN);

    path_ = path;
    pending_.reserve(PENDING_RESERVE);
    pending_ = race_log_header(seed);
    if (!write_out()) {
        error = cannot + failure_;
        return false;
    }
    return true;
}

void RaceRecorder::append(const RaceEvent& event) {
    char line[MAX_EVENT_LINE];
    pending_.append(line, format_race_event(event, line));
}

void RaceRecorder::spell_out_frames() {
    if (frames_spelt_out_) {
        return;
    }
    frames_spelt_out_ = true;
    for (unsigned char i = 0; i < frames_.count; ++i) {
        RaceEvent frame;
        frame.tick = ticks_;
        frame.kind = RaceEventKind::frame;
        frame.window = frames_.windows[i];
        append(frame);
    }
}

void RaceRecorder::note_input(RaceEvent event) {
    if (fd_ < 0) {
        return;
    }
    // The pattern's frames come after a tick's inputs; earlier ones are
    // written where they were drawn.
    if (frames_.count > 0) {
        spell_out_frames();
    }
    event.tick = ticks_;
    append(event);
    if (!write_out()) {
        stop();
    }
}

void RaceRecorder::note_frame(RaceWindow window) {
    if (fd_ < 0) {
        return;
    }
    if (!frames_spelt_out_) {
        const bool repeated = frames_.count == 1 && frames_.windows[0] == window;
        if (frames_.count < 2 && !repeated) {
            frames_.windows[frames_.count++] = window;
            return;
        }
        spell_out_frames();
    }
    RaceEvent frame;
    frame.tick = ticks_;
    frame.kind = RaceEventKind::frame;
    frame.window = window;
    append(frame);
}

void RaceRecorder::note_tick() {
    if (fd_ < 0) {
        return;
    }
    if (!frames_spelt_out_ && frames_ != pattern_) {
        RaceEvent change;
        change.tick = ticks_;
        change.kind = RaceEventKind::frames;
        change.pattern = frames_;
        append(change);
        pattern_ = frames_;
    }
    frames_ = FramePattern{};
    frames_spelt_out_ = false;
    ++ticks_;
    if (!write_out()) {
        stop();
    }
}

// One look at the name per write: the file it names must still be the one
// written, at the length written.
const char* RaceRecorder::changed_on_disk() const {
    struct stat named {};
    if (fstatat(folder_fd_, name_in_folder_.c_str(), &named, 0) != 0) {
        return "the file was moved away or removed";
    }
    if (named.st_dev != device_ || named.st_ino != inode_) {
        return "the file was replaced by another";
    }
    if (named.st_size != static_cast<off_t>(file_end_)) {
        return "the file was changed by another program";
    }
    return nullptr;
}

void RaceRecorder::stop() {
    std::fprintf(stderr, "dravelle: stopped recording to '%s': %s\n", path_.c_str(),
                 failure_.c_str());
}

bool RaceRecorder::write_out() {
    if (const char* changed = changed_on_disk()) {
        failure_ = changed;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    RaceEvent reached;
    reached.tick = ticks_;
    reached.kind = RaceEventKind::tick;
    char closing[MAX_EVENT_LINE];
    const std::size_t closing_size = format_race_event(reached, closing);

    const std::size_t kept = pending_.size();
    pending_.append(closing, closing_size);
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written = ::pwrite(fd_, pending_.data() + done, pending_.size() - done,
                                         static_cast<off_t>(kept_end_ + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // The race goes on without its recording, which ends on its last
            // whole line: the closing line of before if nothing of it was
            // overwritten, else the last line this write finished.
            failure_ = written < 0 ? std::strerror(errno) : "nothing written";
            long long whole_end = done == 0 ? file_end_ : kept_end_;
            const std::size_t last_newline = pending_.rfind('\n', done == 0 ? 0 : done - 1);
            if (done > 0 && last_newline != std::string::npos) {
                whole_end = kept_end_ + static_cast<long long>(last_newline) + 1;
            }
            if (ftruncate(fd_, static_cast<off_t>(whole_end)) != 0) {
                failure_ += std::string(", and it cannot be cut back to its last whole line: ") +
                            std::strerror(errno);
            }
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // Tick counts only grow, so the new closing line is never shorter than
    // the one it replaces and nothing of it is left behind.
    kept_end_ += static_cast<long long>(kept);
    file_end_ = kept_end_ + static_cast<long long>(closing_size);
    pending_.clear();
    return true;
}
