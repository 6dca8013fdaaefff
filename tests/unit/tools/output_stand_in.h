// The converter's tests' stand-in for tools/output/output_seam.h: the
// temporary output is written through a slow stream (a few bytes per write,
// through a small buffer) or one that fails after a given number of bytes
// (through the same buffer, or with none, so that the writer's own write sees
// the failure), and each rename first copies what the temporary file holds
// at that moment.
#pragma once

#include <cstddef>
#include <vector>

namespace output_stand_in {

enum class Stream { slow, failing, failing_unbuffered };

extern Stream stream;
// What the failing stream takes before its writes fail with ENOSPC.
extern std::size_t failing_after;
// The temporary file's bytes at each rename, in order.
extern std::vector<std::vector<unsigned char>> at_rename;

}  // namespace output_stand_in
