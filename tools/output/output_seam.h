// The two steps by which an OutputFile reaches its target: the stream over
// the temporary file beside it, and the rename that puts that file in place.
// The tools link output_seam.cpp (dravelle_output_seam); the converter's
// tests link stand-ins that write through a slow or failing stream and look
// at the temporary file at the moment of the rename.
#pragma once

#include <cstdio>

// A stream writing to `descriptor`, which it owns from now on (closed with
// the stream, or here when no stream can be made). Null with errno set on
// failure.
std::FILE* open_output_stream(int descriptor);

// rename(from, to): 0 on success, else -1 with errno set.
int rename_output(const char* from, const char* to);
