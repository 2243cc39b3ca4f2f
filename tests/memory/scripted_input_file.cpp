// The calls of platform/input_file.h, served from the file that a test
// scripted (scripted_file.h) instead of the system's.
#include "platform/input_file.h"

#include <algorithm>
#include <cstring>

#include "memory/scripted_file.h"

namespace {

struct served_file {
    scripted_file script;
    std::string bytes;        // as they stand now
    std::size_t position = 0; // where the next read starts
    int reads = 0;
    bool open = false;
};

served_file served;

void change(const file_change& c)
{
    std::string& bytes = served.bytes;
    if (c.cut_to) bytes.resize(std::min(*c.cut_to, bytes.size()));
    const std::size_t at = c.written_at.value_or(bytes.size());
    if (bytes.size() < at + c.written.size()) bytes.resize(at + c.written.size(), '\0');
    bytes.replace(at, c.written.size(), c.written);
}

} // namespace

void serve(const scripted_file& file)
{
    served = served_file{file, file.bytes, 0, 0, false};
}

std::optional<input_file> open_input(const char* path) noexcept
{
    if (std::strcmp(path, scripted_path) != 0 || served.open) return std::nullopt;
    served.open = true;
    return input_file{1};
}

std::optional<std::uint64_t> regular_file_length(input_file /*file*/) noexcept
{
    if (served.script.stream) return std::nullopt;
    return served.script.told_length.value_or(served.bytes.size());
}

bool length_tells_content(input_file /*file*/) noexcept
{
    return !served.script.made_as_read;
}

std::optional<std::size_t> read_input(input_file /*file*/, char* into, std::size_t size) noexcept
{
    const scripted_file& script = served.script;
    const int read = ++served.reads;
    if (read == script.fails_at_read) return std::nullopt;
    std::size_t got = 0;
    if (script.ends_after_read == 0 || read <= script.ends_after_read) {
        got = std::min(size, served.bytes.size() - std::min(served.position, served.bytes.size()));
        if (script.most_per_read != 0) got = std::min(got, script.most_per_read);
        if (got > 0) std::memcpy(into, served.bytes.data() + served.position, got);
        served.position += got;
    }
    for (const file_change& c : script.changes) {
        if (c.after_read == read) change(c);
    }
    return got;
}

std::optional<std::size_t> read_input_at(input_file /*file*/, std::uint64_t offset, char* into,
                                         std::size_t size) noexcept
{
    if (served.script.rereads_fail || served.script.stream) return std::nullopt;
    if (offset >= served.bytes.size()) return 0;
    const auto from = static_cast<std::size_t>(offset);
    const std::size_t got = std::min(size, served.bytes.size() - from);
    std::memcpy(into, served.bytes.data() + from, got);
    return got;
}

void close_input(input_file /*file*/) noexcept
{
    served.open = false;
}
