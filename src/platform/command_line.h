// The command line: the platform's part.
//
// The tool reads one argument, the path of the log. On POSIX systems it is
// the bytes the caller passed; on Windows it is taken from the wide command
// line and turned into WTF-8 (UTF-8 that keeps a lone surrogate), so that a
// path in any script reaches the file and the error message alike.
#pragma once

// The first argument after the program's name, or nullptr when there is
// none. It lives until the program ends.
const char* first_argument(int argc, char** argv) noexcept;
