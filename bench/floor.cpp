// floor FILE RECORDS [--huge-pages] [--read=HOW]: the memory work of a run of
// logreport and nothing else.
//
// It does what the tool does with memory, in the same order and with the same
// sizes, but searches nothing and formats nothing:
//   - FILE is read into one fresh malloc buffer of its fstat length and the
//     tool's padding (text_padding, log_file.h) as the tool reads it: read()
//     calls of the tool's piece (read_piece_bytes) straight into the file
//     buffer while it has room, and once it has none, one into a staging
//     buffer of the same size, copied into the file buffer after it has
//     grown (a file that grows meanwhile gets the tool's growth rule: by
//     min(capacity, 1 MiB) at least, and to its new length);
//   - RECORDS records of sizeof(log_entry) bytes (log_entry.h: 24 on a 64-bit
//     system) are written one after the other into memory grown by realloc,
//     from room for 1024 records, each growth to capacity + capacity / 2 +
//     1024 records, as in the tool;
//   - a 1 MiB output buffer is allocated and filled once, when there is a
//     record to write.
// bench/run passes the number of blocks in the report as RECORDS, so the time
// of this program is what the tool's data model costs before any line is
// searched or any block is written: the copy out of the page cache, the first
// touch of every page of the file buffer, the records and the output buffer,
// and the growth of the records. The tool copies no field: a record is two
// offsets into the file buffer, so nothing else is moved.
// Left out as too small to show: the memo of user agents (about 0.5 MB).
// From the tool it takes the size of a record (log_entry.h), the piece size
// and the growth step of the file buffer (log_file.h) and the huge-page
// advice (large_buffers.h), nothing else.
//
// --read=HOW reads the file another way, for the probe of how bytes best
// arrive (bench/probe): `tool` is the default above, `staged:N` every read()
// through a buffer of N bytes, copied into the file buffer (the tool's way
// before its reads went straight into the buffer, with N of 32 KiB),
// `direct:N` with read() calls of N bytes straight into the file buffer,
// `whole` with one read() for the whole file (as the tool did before it
// staged its reads), `touched` with one read() after every page of the file
// buffer has been written once. The last three give the file buffer one byte
// beyond the length, to see the end without growing it.
//
// With --huge-pages, the file buffer is advised to use transparent huge pages
// right after malloc, as the tool does. Where the system gives huge pages
// only on request, that makes the first touch of the file buffer far cheaper,
// so the two floors tell apart what the memory costs with and without the
// advice; the tool's own floor is the one with it.
//
// The fill byte is not zero, since a compiler may turn malloc and a memset to
// zero into calloc, which hands out fresh pages without touching them; and
// one byte of every page of the buffers is read back into a checksum that is
// printed, so that neither the writes nor the buffers can be left out.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "memory/log_file.h"
#include "platform/large_buffers.h"
#include "records/log_entry.h"

namespace {

constexpr std::size_t page_size = 4096;
constexpr std::size_t first_stream_capacity = std::size_t{1} << 16;
constexpr std::size_t first_record_capacity = 1024;
constexpr std::size_t output_bytes = std::size_t{1} << 20;
constexpr unsigned char fill = 0x5a;

struct buffer {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

bool set_capacity(buffer& memory, std::size_t capacity)
{
    void* moved = std::realloc(memory.data, capacity);
    if (moved == nullptr) return false;
    memory.data = static_cast<char*>(moved);
    memory.capacity = capacity;
    return true;
}

// The length of a regular file as it stands, or -1 for any other kind.
long long regular_file_length(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return -1;
    return static_cast<long long>(info.st_size);
}

// How the bytes arrive (see --read above).
struct read_way {
    enum { tool, staged, direct, whole, touched } kind = tool;
    std::size_t piece = read_piece_bytes;
};

// Makes room in `file` for `more` bytes beyond its size, growing it as the
// tool does: by its capacity up to the step, then by the step where realloc
// moves pages and by half where it copies, and at least to the file's length.
bool make_room(int fd, buffer& file, std::size_t more)
{
    if (more <= file.capacity - file.size) return true;
    std::size_t step = std::min(file.capacity, growth_step);
    if (!realloc_moves_pages()) step = std::max(step, file.capacity / 2);
    std::size_t grown = std::max(file.capacity + step, file.size + more);
    const long long length = regular_file_length(fd);
    if (length >= 0) grown = std::max(grown, static_cast<std::size_t>(length));
    return set_capacity(file, grown);
}

// Reads from `fd` until the end into `file`, the way `way` says.
bool read_to_end(int fd, buffer& file, const read_way& way)
{
    buffer staging;
    const bool stages = way.kind == read_way::staged || way.kind == read_way::tool;
    if (stages && !set_capacity(staging, way.piece)) return false;
    if (way.kind == read_way::touched) {
        for (std::size_t at = 0; at < file.capacity; at += page_size)
            file.data[at] = static_cast<char>(fill);
    }
    bool complete = true;
    for (;;) {
        ssize_t got = 0;
        if (way.kind == read_way::tool && file.capacity - file.size > text_padding) {
            const std::size_t room = file.capacity - file.size - text_padding;
            got = ::read(fd, file.data + file.size, std::min(room, way.piece));
        } else if (way.kind == read_way::tool) {
            got = ::read(fd, staging.data, staging.capacity);
            if (got > 0 && !make_room(fd, file, static_cast<std::size_t>(got) + text_padding))
                complete = false;
            else if (got > 0)
                std::memcpy(file.data + file.size, staging.data, static_cast<std::size_t>(got));
        } else if (way.kind == read_way::staged) {
            got = ::read(fd, staging.data, staging.capacity);
            if (got > 0 && !make_room(fd, file, static_cast<std::size_t>(got)))
                complete = false;
            else if (got > 0)
                std::memcpy(file.data + file.size, staging.data, static_cast<std::size_t>(got));
        } else if (!make_room(fd, file,
                              1)) { // a full buffer grows; a short room takes a short read
            complete = false;
        } else {
            const std::size_t room = file.capacity - file.size;
            got = ::read(fd, file.data + file.size,
                         way.kind == read_way::direct ? std::min(room, way.piece) : room);
        }
        if (!complete || got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            complete = false;
            break;
        }
        file.size += static_cast<std::size_t>(got);
    }
    std::free(staging.data);
    return complete;
}

bool parse_read_way(std::string_view text, read_way& way)
{
    const auto piece_of = [&way](std::string_view digits) {
        std::size_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<std::size_t>(c - '0');
        }
        way.piece = value;
        return value > 0;
    };
    if (text == "tool")
        way.kind = read_way::tool;
    else if (text == "whole")
        way.kind = read_way::whole;
    else if (text == "touched")
        way.kind = read_way::touched;
    else if (text.starts_with("staged:"))
        return way.kind = read_way::staged, piece_of(text.substr(7));
    else if (text.starts_with("direct:"))
        return way.kind = read_way::direct, piece_of(text.substr(7));
    else
        return false;
    return true;
}

// Writes `count` records into `records`, growing it as the tool does.
bool fill_records(buffer& records, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (records.size == records.capacity) {
            const std::size_t room = records.capacity / sizeof(log_entry);
            if (!set_capacity(records,
                              (room + room / 2 + first_record_capacity) * sizeof(log_entry)))
                return false;
        }
        std::memset(records.data + records.size, fill, sizeof(log_entry));
        records.size += sizeof(log_entry);
    }
    return true;
}

std::uint64_t sum_of_pages(const char* data, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < size; at += page_size)
        sum += static_cast<unsigned char>(data[at]);
    return sum;
}

bool parse_count(const char* text, std::size_t& count)
{
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0) return false;
    count = static_cast<std::size_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool huge_pages = false;
    read_way way;
    bool options_ok = true;
    while (argc > 3) {
        const std::string_view option{argv[argc - 1]};
        if (option == "--huge-pages")
            huge_pages = true;
        else if (option.starts_with("--read="))
            options_ok = options_ok && parse_read_way(option.substr(7), way);
        else
            options_ok = false;
        --argc;
    }
    std::size_t records_count = 0;
    if (!options_ok || argc != 3 || !parse_count(argv[2], records_count)) {
        std::fputs("usage: floor FILE RECORDS [--huge-pages] "
                   "[--read=tool|staged:N|direct:N|whole|touched]\n",
                   stderr);
        return 2;
    }

    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    long long length = regular_file_length(fd);
    buffer file;
    // The tool's buffer holds its padding past the length; reads straight into the file buffer
    // need a byte beyond the length to see the end without growing.
    const std::size_t end_byte = way.kind == read_way::tool     ? text_padding
                                 : way.kind == read_way::staged ? 0
                                                                : 1;
    bool complete = set_capacity(file, length > 0 ? static_cast<std::size_t>(length) + end_byte
                                                  : first_stream_capacity);
    if (complete) {
        if (huge_pages) advise_huge_pages(file.data, file.capacity);
        complete = read_to_end(fd, file, way);
    }
    ::close(fd);
    if (!complete) {
        std::fputs("floor: cannot read the file\n", stderr);
        return 1;
    }

    buffer records;
    buffer output;
    if (records_count > 0 &&
        (!fill_records(records, records_count) || !set_capacity(output, output_bytes))) {
        std::fputs("floor: out of memory\n", stderr);
        return 1;
    }
    if (output.data != nullptr) std::memset(output.data, fill, output.capacity);

    volatile std::uint64_t checksum = sum_of_pages(file.data, file.size) +
                                      sum_of_pages(records.data, records.size) +
                                      sum_of_pages(output.data, output.capacity);
    std::printf("%zu bytes read, %zu records (%zu bytes), checksum %llu\n", file.size,
                records_count, records.size, static_cast<unsigned long long>(checksum));
    std::free(output.data);
    std::free(records.data);
    std::free(file.data);
    return 0;
}
