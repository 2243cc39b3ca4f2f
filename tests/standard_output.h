// Standard output swapped for the test's own, while a call writes to it.
//
// The printer writes to standard output and nothing else, so its tests give
// it a pipe or a stream that refuses every write. Each system swaps it its
// own way (dup2 of descriptors, SetStdHandle of handles), in
// tests/platform/<system>/standard_output.cpp.
#pragma once

#include <functional>
#include <string>

#include "platform/output.h"

// What `write` writes to standard output, a pipe meanwhile that a thread
// reads to its end; `result` is what `write` returned.
std::string through_a_pipe(const std::function<write_result()>& write, write_result& result);

// What `write` returns when standard output, meanwhile, refuses every write
// (a file opened for reading only).
write_result with_refusing_output(const std::function<write_result()>& write);
