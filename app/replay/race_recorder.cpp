#include "app/replay/race_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
}

bool RaceRecorder::open(const std::string& path, unsigned int seed, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "dravelle: cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    pending_.reserve(PENDING_RESERVE);
    pending_ = race_log_header(seed);
    write_out();
    if (fd_ < 0) {
        error = "dravelle: cannot write the recording '" + path + "'";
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
    write_out();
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
    write_out();
}

void RaceRecorder::write_out() {
    RaceEvent reached;
    reached.tick = ticks_;
    reached.kind = RaceEventKind::tick;
    char closing[MAX_EVENT_LINE];
    const std::size_t closing_size = format_race_event(reached, closing);

    const std::size_t kept = pending_.size();
    pending_.append(closing, closing_size);
    const char* data = pending_.data();
    std::size_t left = pending_.size();
    off_t at = static_cast<off_t>(kept_end_);
    while (left > 0) {
        const ssize_t written = ::pwrite(fd_, data, left, at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // The race goes on without its recording.
            std::fprintf(stderr, "dravelle: stopped recording to '%s': %s\n", path_.c_str(),
                         written < 0 ? std::strerror(errno) : "nothing written");
            ::close(fd_);
            fd_ = -1;
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
        at += written;
    }
    // Tick counts only grow, so the new closing line is never shorter than
    // the one it replaces and nothing of it is left behind.
    kept_end_ += static_cast<long long>(kept);
    pending_.clear();
}
