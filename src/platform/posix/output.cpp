// Writing with POSIX `write`. A reader that goes away raises SIGPIPE, which
// ends the process as it ends other tools; a caller that ignores the signal
// gets EPIPE, a failed write like any other.
#include "platform/output.h"

#include <unistd.h>

#include "platform/posix/posix_write.h"

namespace {

int descriptor_of(output_stream stream) noexcept
{
    return stream == output_stream::standard_output ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

write_result write_all(output_stream stream, std::string_view bytes) noexcept
{
    return write_fully(descriptor_of(stream), bytes, ::write);
}

bool is_terminal(output_stream stream) noexcept
{
    return ::isatty(descriptor_of(stream)) == 1;
}
