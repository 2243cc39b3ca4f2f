// floor FILE RECORDS [--huge-pages]: the memory work of a run of logreport and
// nothing else.
//
// It reads FILE into a fresh buffer the way the tool does (malloc sized from
// fstat plus one byte, then plain read() calls until the end), then fills
// fresh memory for RECORDS records of sizeof(log_entry) bytes, touching every
// byte. bench/run passes the number of blocks in the report as RECORDS, so
// the time of this program is what the tool's data model costs before any
// line is searched or any block is written: the copy out of the page cache
// and the first touch of every page. log_entry.h is included for its size
// alone; nothing of the tool is linked.
//
// With --huge-pages, both buffers are advised to use transparent huge pages
// (madvise MADV_HUGEPAGE) right after malloc, as the tool at the time of
// writing does for its file buffer and its records' room. Where the system
// gives huge pages only on request, that halves the cost of the first touch
// or better, so the two floors tell apart what the memory costs with and
// without the advice.
//
// The fill byte is not zero, since a compiler may turn malloc and a memset to
// zero into calloc, which hands out fresh pages without touching them; and
// one byte of every page of both buffers is read back into a checksum that is
// printed, so that neither the writes nor the buffers can be left out.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "log_entry.h"

namespace {

constexpr std::size_t page_size = 4096;

// Reads from `fd` until the end into `*data`, which holds `capacity` bytes and
// grows by doubling as the tool's buffer does when the file outgrows its size.
bool read_to_end(int fd, char** data, std::size_t capacity, std::size_t* size)
{
    for (;;) {
        if (*size == capacity) {
            void* moved = std::realloc(*data, capacity * 2);
            if (moved == nullptr) return false;
            *data = static_cast<char*>(moved);
            capacity *= 2;
        }
        ssize_t got = ::read(fd, *data + *size, capacity - *size);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        *size += static_cast<std::size_t>(got);
    }
}

// Transparent huge pages for the whole pages of a buffer, where the system
// has the advice; a refusal changes nothing but the speed.
void advise_huge_pages([[maybe_unused]] void* buffer, [[maybe_unused]] std::size_t size)
{
#ifdef MADV_HUGEPAGE
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t start = (begin + page_size - 1) / page_size * page_size;
    const std::uintptr_t end = begin + size;
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

std::uint64_t sum_of_pages(const char* data, std::size_t size)
{
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < size; at += page_size) sum += static_cast<unsigned char>(data[at]);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    bool huge_pages = false;
    if (argc == 4 && std::string_view{argv[3]} == "--huge-pages") {
        huge_pages = true;
        --argc;
    }
    char* records_end = nullptr;
    unsigned long long records = argc == 3 ? std::strtoull(argv[2], &records_end, 10) : 0;
    if (argc != 3 || *records_end != '\0') {
        std::fputs("usage: floor FILE RECORDS [--huge-pages]\n", stderr);
        return 2;
    }

    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::size_t capacity = std::size_t{1} << 16;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    char* file = static_cast<char*>(std::malloc(capacity));
    if (file != nullptr && huge_pages) advise_huge_pages(file, capacity);
    std::size_t file_size = 0;
    bool complete = file != nullptr && read_to_end(fd, &file, capacity, &file_size);
    ::close(fd);
    if (!complete) {
        std::fputs("floor: cannot read the file\n", stderr);
        return 1;
    }

    const std::size_t record_bytes = static_cast<std::size_t>(records) * sizeof(log_entry);
    char* room = static_cast<char*>(std::malloc(record_bytes + 1));
    if (room == nullptr) {
        std::fputs("floor: out of memory\n", stderr);
        return 1;
    }
    if (huge_pages) advise_huge_pages(room, record_bytes + 1);
    std::memset(room, 0x5a, record_bytes + 1);

    volatile std::uint64_t checksum = sum_of_pages(file, file_size) + sum_of_pages(room, record_bytes + 1);
    std::printf("%zu bytes read, %zu bytes of records, checksum %llu\n", file_size, record_bytes,
                static_cast<unsigned long long>(checksum));
    std::free(room);
    std::free(file);
    return 0;
}
