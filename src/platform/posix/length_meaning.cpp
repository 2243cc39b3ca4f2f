// Whether a file's length tells its content, on a POSIX system: POSIX
// names no kind of file system, so a regular file's length is taken at its
// word. (Linux names the kernel's own file systems, in its folder.)
#include "platform/input_file.h"

bool length_tells_content(input_file /*file*/) noexcept
{
    return true;
}
