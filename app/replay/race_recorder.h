// Writes a race log as the race goes: every input and the frames drawn
// between ticks, on disk at every tick.
//
// The file ends in a line "T tick" that says how far the race has run. It is
// rewritten in place at each tick, and the next lines written replace it, so
// the ticks of a quiet stretch cost no lines: the log grows with the inputs,
// not with time. Each write puts whole lines on disk in one call, so a kill
// never leaves half a line, and a write that fails part way (a full disk, a
// file-size limit) is cut back to its last whole line before the recording
// stops. The file is locked against a second recorder, and a file removed,
// replaced or changed under the recorder stops the recording with one line.
#pragma once

#include <sys/types.h>

#include <string>

#include "app/replay/race_log_format.h"

class RaceRecorder {
public:
    RaceRecorder() = default;
    RaceRecorder(const RaceRecorder&) = delete;
    RaceRecorder& operator=(const RaceRecorder&) = delete;
    ~RaceRecorder();

    // Creates (or empties) `path`, which must be a regular file if it
    // exists, locks it and writes the header. False with `error` set to the
    // line to print when the file cannot be used.
    bool open(const std::string& path, unsigned int seed, std::string& error);
    bool is_open() const { return fd_ >= 0; }

    // An input, stamped with the ticks run so far; on disk at once.
    void note_input(RaceEvent event);
    // `window` has drawn a frame.
    void note_frame(RaceWindow window);
    // The race has run one more tick: the frames since the last one are
    // written where they differ from the pattern, and the count goes to disk.
    void note_tick();

    long long ticks() const { return ticks_; }

private:
    void append(const RaceEvent& event);
    // Writes the pending lines and the closing tick line over the last one.
    // False, with the recording closed and `failure_` saying why, when the
    // file cannot take them.
    bool write_out();
    // What another program did to the file since the last write, or null.
    const char* changed_on_disk() const;
    // Ends the recording with one line on the standard error.
    void stop();
    // Frames drawn before an input of the same tick, or a window drawn twice,
    // go into the log one line each.
    void spell_out_frames();

    int fd_ = -1;
    // The folder the file was opened in, and its name there: the working
    // folder changes after the recording starts.
    int folder_fd_ = -1;
    std::string name_in_folder_;
    // The file's identity as opened.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string path_;
    std::string failure_;
    long long ticks_ = 0;
    // End of the lines that stay; the closing tick line follows, and ends
    // where the file ends.
    long long kept_end_ = 0;
    long long file_end_ = 0;
    std::string pending_;
    FramePattern pattern_ = STEADY_FRAMES;
    // This tick's frames, until spelt out.
    FramePattern frames_;
    bool frames_spelt_out_ = false;
};
