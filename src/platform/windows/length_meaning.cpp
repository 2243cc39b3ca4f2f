// Whether a file's length tells its content, on Windows: a disk file's
// length is that of its bytes; Windows has no files made as they are read.
#include "platform/input_file.h"

bool length_tells_content(input_file /*file*/) noexcept
{
    return true;
}
