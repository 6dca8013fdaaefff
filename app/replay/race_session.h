// The demo's main loop around the race driver (app/race_driver.h): GLUT's
// callbacks, the pause, the step and the replay's pace. Live, each input goes
// through and, while --record runs, into the log. During --replay the log
// drives the race instead: each idle call takes one tick's inputs, frames
// and tick; of the user's own inputs only Esc, Exit Program and the camera
// keys act, as none of them changes the race.
#pragma once

#include <string>

#include "app/replay/race_log_format.h"

struct DemoOptions;

// Reads what --replay names, from the current folder, and picks the race's
// seed: the replay's, --seed, or else `clock_seed`. False with `error` set
// to the line to print (a malformed replay as FILE:LINE: reason) when the
// file cannot be used.
bool open_replay_file(const DemoOptions& options, unsigned int clock_seed, unsigned int& seed,
                      std::string& error);

// Opens what --record names, from the current folder, for the race of
// `seed`. Call it last before the windows: it empties a file that exists.
// False with `error` set to the line to print when the file cannot be used.
bool open_record_file(const DemoOptions& options, unsigned int seed, std::string& error);

bool replay_running();

// Whether `key` (a GLUT special key when `special`) only moves a camera or
// quits, and so acts during a replay.
bool acts_during_replay(bool special, int key);

// Keys of whoever watches, live or during a replay; none is an input of the
// race, so none goes into a recording. P or Space stops the race and starts
// it again; while it stands, '.' runs one tick. During a replay '[' and ']'
// play it slower and faster.
constexpr unsigned char PAUSE_KEY = 'p';
constexpr unsigned char PAUSE_KEY_UPPER = 'P';
constexpr unsigned char PAUSE_KEY_SPACE = ' ';
constexpr unsigned char STEP_KEY = '.';
constexpr unsigned char SLOWER_KEY = '[';
constexpr unsigned char FASTER_KEY = ']';

// GLUT callbacks: create_windows registers the window ones, main the idle one.
void race_display();
void race_reshape(int width, int height);
void race_key(unsigned char key, int x, int y);
void race_special_key(int key, int x, int y);
void race_mouse_motion(int x, int y);
void race_menu(int value);
void race_idle();

// One pass of the main loop as glutMainLoop makes it, for the programs that
// drive the race themselves (a benchmark, the soak, a browser's frame
// callback): the idle callback (this tick's inputs and the tick), then the
// events and the redisplays of both windows.
void race_step();
