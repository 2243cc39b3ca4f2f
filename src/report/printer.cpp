#include "printer.h"

#include <cstring>

#include "heap_array.h"

namespace {

constexpr std::size_t buffer_bytes = std::size_t{1} << 20;

struct buffered_output {
    output_stream stream;
    heap_array<char> buffer;
    write_result result = write_result::written;
};

bool ok(const buffered_output& out) noexcept
{
    return out.result == write_result::written;
}

void write_out(buffered_output& out, std::string_view bytes)
{
    if (ok(out)) out.result = write_all(out.stream, bytes);
}

bool flush(buffered_output& out)
{
    write_out(out, std::string_view(out.buffer.data.get(), out.buffer.size));
    out.buffer.size = 0;
    return ok(out);
}

// A piece that does not fit in what is left of the buffer: the buffer goes
// out first, and a piece as large as the buffer goes out straight.
void put_past_buffer(buffered_output& out, std::string_view piece)
{
    if (!flush(out)) return;
    if (piece.size() >= out.buffer.capacity) {
        write_out(out, piece);
        return;
    }
    std::memcpy(out.buffer.data.get(), piece.data(), piece.size());
    out.buffer.size = piece.size();
}

inline void put(buffered_output& out, std::string_view piece)
{
    if (piece.size() > out.buffer.capacity - out.buffer.size) {
        put_past_buffer(out, piece);
        return;
    }
    std::memcpy(out.buffer.data.get() + out.buffer.size, piece.data(), piece.size());
    out.buffer.size += piece.size();
}

// What the block of `entry`, a record of a line of `text`, shows.
block_values block_values_of(std::string_view text, const log_entry& entry) noexcept
{
    return {ip_of(text, entry), os_label(entry.labels.os), browser_label(entry.labels.browser),
            status_of(text, entry)};
}

} // namespace

write_result write_report(output_stream stream, const searched_log& log)
{
    if (log.entries.size == 0) return write_result::written;
    buffered_output out{stream, {}};
    if (!set_capacity(out.buffer, buffer_bytes)) return write_result::failed;
    const std::string_view text = log_text(log);
    const log_entry* entries = log.entries.data.get();
    for (std::size_t i = 0; i < log.entries.size; ++i) {
        const block_values values = block_values_of(text, entries[i]);
        // A block that surely fits goes in without a check per piece.
        std::size_t most = layout_bytes + number_digits;
        for (const block_line& line : block_lines) most += value_of(values, line.field).size();
        if (most <= out.buffer.capacity - out.buffer.size) {
            char* at = out.buffer.data.get() + out.buffer.size;
            put_entry_block(i + 1, values, [&at](std::string_view piece) {
                std::memcpy(at, piece.data(), piece.size());
                at += piece.size();
            });
            out.buffer.size = static_cast<std::size_t>(at - out.buffer.data.get());
            continue;
        }
        put_entry_block(i + 1, values, [&out](std::string_view piece) { put(out, piece); });
        if (!ok(out)) return out.result;
    }
    flush(out);
    return out.result;
}
