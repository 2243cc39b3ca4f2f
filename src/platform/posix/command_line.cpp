// The command line as POSIX passes it: bytes, taken as they are.
#include "platform/command_line.h"

const char* first_argument(int argc, char** argv) noexcept
{
    return argc >= 2 ? argv[1] : nullptr;
}
