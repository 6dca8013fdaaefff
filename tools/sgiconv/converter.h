// The converter between PNG pictures and SGI image files behind sgiconv.
//
// PNG to SGI keeps the PNG's channels (grey, grey and alpha, RGB, RGBA, with
// palettes and transparency expanded and 16-bit samples cut to 8) and writes
// RLE unless told otherwise. SGI to PNG reads through the project's reader,
// so a bad file gets the reader's own line.
//
// Only regular files are read or replaced: a FIFO, directory or device as
// the input or as an existing target is refused with one line, without
// blocking. The output is written under a temporary name beside the target
// and renamed over it only once complete and on disk
// (tools/output/output_file.h), so a program reading the target meanwhile
// (the running demo) sees the old file or the new, never a part; on any
// failure the temporary file is removed and the target left as it was.
#pragma once

// The whole tool: its command line in, its exit status out (0 done, 1 a file
// refused or not written, 2 a bad command line). Some failures inside libpng
// end the process with status 1 instead of returning.
int run_sgiconv(int argc, char** argv);
