// floor FILE RECORDS KEPT_BYTES [--huge-pages]: the memory work of a run of
// logreport and nothing else.
//
// It does what the tool does with memory, in the same order and with the same
// sizes, but searches nothing and formats nothing:
//   - FILE is read into one fresh malloc buffer of its fstat length plus one
//     byte, with plain read() calls until the end (a file that grows meanwhile
//     gets max(capacity + 1 MiB, its new length + 1), as in the tool);
//   - RECORDS records of sizeof(log_entry) bytes are written one after the
//     other into memory grown by realloc, from room for 1024 records, each
//     growth to capacity + capacity / 2 + 1024 records, as in the tool;
//   - beside each record, its share of KEPT_BYTES is moved leftwards inside
//     the file buffer by one memmove, from the record's place in the file to
//     the front, where the tool keeps the records' texts; the shares are even
//     and each source lies at or after its destination, as in the tool;
//   - a 1 MiB output buffer is allocated and filled once.
// bench/run passes the number of blocks in the report as RECORDS and the
// bytes the tool keeps of the lines (from the address to the end of the
// referrer, one piece a line) as KEPT_BYTES, so the time of
// this program is what the tool's data model costs before any line is
// searched or any block is written: the copy out of the page cache, the first
// touch of every page, the growth of the records and the moves of their texts.
// Left out as too small to show: the memo of user agents (about 0.6 MB).
// From the tool it takes the size of a record (log_entry.h) and the huge-page
// advice (huge_pages.cpp), nothing else.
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

#include "huge_pages.h"
#include "log_entry.h"

namespace {

constexpr std::size_t page_size = 4096;
constexpr std::size_t first_stream_capacity = std::size_t{1} << 16;
constexpr std::size_t regular_file_step = std::size_t{1} << 20;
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

// Reads from `fd` until the end into `file`, growing it as the tool does.
bool read_to_end(int fd, buffer& file)
{
    for (;;) {
        if (file.size == file.capacity) {
            long long length = regular_file_length(fd);
            std::size_t grown = length < 0 ? file.capacity * 2
                                           : std::max(file.capacity + regular_file_step,
                                                      static_cast<std::size_t>(length) + 1);
            if (!set_capacity(file, grown)) return false;
        }
        ssize_t got = ::read(fd, file.data + file.size, file.capacity - file.size);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        file.size += static_cast<std::size_t>(got);
    }
}

// Writes `count` records into `records`, growing it as the tool does, and
// moves each record's share of `kept` bytes of `file` to the front of it.
bool fill_records(buffer& records, std::size_t count, buffer& file, std::size_t kept)
{
    std::size_t moved = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (records.size == records.capacity) {
            const std::size_t room = records.capacity / sizeof(log_entry);
            if (!set_capacity(records, (room + room / 2 + first_record_capacity) * sizeof(log_entry))) return false;
        }
        std::memset(records.data + records.size, fill, sizeof(log_entry));
        records.size += sizeof(log_entry);

        // The texts of record i: its share of the kept bytes, taken from where
        // its line would start in an even file and moved to the front.
        const std::size_t share = kept * (i + 1) / count - moved;
        const std::size_t from = std::max(moved, file.size / count * i);
        std::memmove(file.data + moved, file.data + from, std::min(share, file.size - from));
        moved += share;
    }
    return true;
}

std::uint64_t sum_of_pages(const char* data, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < size; at += page_size) sum += static_cast<unsigned char>(data[at]);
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
    if (argc == 5 && std::string_view{argv[4]} == "--huge-pages") {
        huge_pages = true;
        --argc;
    }
    std::size_t records_count = 0;
    std::size_t kept = 0;
    if (argc != 4 || !parse_count(argv[2], records_count) || !parse_count(argv[3], kept)) {
        std::fputs("usage: floor FILE RECORDS KEPT_BYTES [--huge-pages]\n", stderr);
        return 2;
    }

    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    long long length = regular_file_length(fd);
    buffer file;
    bool complete = set_capacity(file, length > 0 ? static_cast<std::size_t>(length) + 1 : first_stream_capacity);
    if (complete) {
        if (huge_pages) advise_huge_pages(file.data, file.capacity);
        complete = read_to_end(fd, file);
    }
    ::close(fd);
    if (!complete) {
        std::fputs("floor: cannot read the file\n", stderr);
        return 1;
    }
    if (kept > file.size) {
        std::fputs("floor: KEPT_BYTES is more than the file holds\n", stderr);
        return 2;
    }

    buffer records;
    buffer output;
    if (records_count > 0 &&
        (!fill_records(records, records_count, file, kept) || !set_capacity(output, output_bytes))) {
        std::fputs("floor: out of memory\n", stderr);
        return 1;
    }
    if (output.data != nullptr) std::memset(output.data, fill, output.capacity);

    volatile std::uint64_t checksum = sum_of_pages(file.data, file.size) + sum_of_pages(records.data, records.size) +
                                      sum_of_pages(output.data, output.capacity);
    std::printf("%zu bytes read, %zu records (%zu bytes), %zu bytes moved, checksum %llu\n", file.size,
                records_count, records.size, kept, static_cast<unsigned long long>(checksum));
    std::free(output.data);
    std::free(records.data);
    std::free(file.data);
    return 0;
}
