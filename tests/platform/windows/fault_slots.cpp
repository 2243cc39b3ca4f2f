// Injected faults for the Windows build of the tool under test
// (logreport_faults.exe), linked into that build alone: the shipped tool
// never has this object and reads no environment variable.
//
// A call into a DLL goes through its import slot (__imp_ReadFile and the
// like), the address the loader writes for it; the C runtime's malloc,
// realloc and calloc go through theirs too, by way of their small jump
// stubs. As the program starts, this object saves the real address of each
// slot of the calls the tool makes to the system and puts its own wrapper
// there, so that every call of the program, in the libraries linked in too,
// reaches the wrapper. A wrapper calls the real function, makes it fail with
// an error the system could give, or asks it to move fewer bytes, as
//
//   LOGREPORT_FAULTS="POINT:PROBABILITY,..."  LOGREPORT_FAULTS_SEED=N
//
// decides, POINT one of
//
//   open          CreateFileW fails
//   read          ReadFile fails
//   read/reduce   ReadFile is asked for fewer bytes (1 at least)
//   peek          PeekNamedPipe fails
//   write         WriteFile and WriteConsoleW fail
//   write/reduce  WriteFile and WriteConsoleW are given fewer bytes or units
//   size          GetFileSizeEx fails
//   type          GetFileType fails (FILE_TYPE_UNKNOWN)
//   facts         GlobalMemoryStatusEx, K32GetProcessMemoryInfo and
//                 QueryInformationJobObject fail
//   malloc, realloc, calloc   they return null, errno ENOMEM
//
// and the one rule that is no probability, "size/less:N@K" or
// "size/less:N@K-J": from the K-th call of GetFileSizeEx on (counted from 1
// over the whole run and every handle, failed calls included), up to the
// J-th if given, each call that succeeds tells a length N bytes shorter
// (never below 0), as a file cut while it is read, or one that grew after
// it was opened, would. The draws come from one
// generator seeded with N (0 without the variable), so that a run on a file repeats from its seed.
// The errors drawn leave out those the tool rightly takes as no fault: a
// pipe's end for reads (ERROR_BROKEN_PIPE, ERROR_PIPE_NOT_CONNECTED, and
// ERROR_HANDLE_EOF for a read at an offset past the end), and a reader gone
// for writes (ERROR_NO_DATA, ERROR_BROKEN_PIPE, ERROR_PIPE_NOT_CONNECTED).
// A rule that cannot be read ends the program with status 3, which no run of
// the tool gives, before main.
//
// The slots are filled by a constructor of static storage, so whatever runs
// before it (the C runtime's start-up, constructors that run earlier) sees no
// fault, and a call the tool makes straight to the system, bypassing a slot,
// sees none either: .ci/faults --windows holds each mode's runs at probability
// 1 to the outcome a call failing every time must give, which shows that.
#include <windows.h>

#include <psapi.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The slots, as the import libraries define them; their stubs jump through
// the C runtime's.
extern "C" {
extern decltype(&CreateFileW) __imp_CreateFileW;
extern decltype(&ReadFile) __imp_ReadFile;
extern decltype(&PeekNamedPipe) __imp_PeekNamedPipe;
extern decltype(&WriteFile) __imp_WriteFile;
extern decltype(&WriteConsoleW) __imp_WriteConsoleW;
extern decltype(&GetFileSizeEx) __imp_GetFileSizeEx;
extern decltype(&GetFileType) __imp_GetFileType;
extern decltype(&GlobalMemoryStatusEx) __imp_GlobalMemoryStatusEx;
extern decltype(&K32GetProcessMemoryInfo) __imp_K32GetProcessMemoryInfo;
extern decltype(&QueryInformationJobObject) __imp_QueryInformationJobObject;
extern decltype(&std::malloc) __imp_malloc;
extern decltype(&std::realloc) __imp_realloc;
extern decltype(&std::calloc) __imp_calloc;
}

namespace {

enum class point : unsigned {
    open,
    read,
    read_reduce,
    peek,
    write,
    write_reduce,
    size,
    type,
    facts,
    malloc,
    realloc,
    calloc,
};
constexpr unsigned point_count = static_cast<unsigned>(point::calloc) + 1;

// In the order of `point`.
constexpr const char* point_names[point_count] = {
    "open", "read", "read/reduce", "peek",   "write",   "write/reduce",
    "size", "type", "facts",       "malloc", "realloc", "calloc",
};

struct rules {
    double probability[point_count] = {};
    std::uint64_t shorter_by = 0;   // size/less: N
    std::uint64_t shorter_from = 0; // size/less: K, 0 for never
    std::uint64_t shorter_to = 0;   // size/less: J, 0 for every call from K on
    std::uint64_t size_calls = 0;   // GetFileSizeEx's calls so far
    std::uint64_t state = 0;        // the generator's
} the_rules;

// splitmix64: small, and the same sequence on every system.
std::uint64_t next_draw() noexcept
{
    std::uint64_t z = (the_rules.state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

bool strikes(point at) noexcept
{
    const double probability = the_rules.probability[static_cast<unsigned>(at)];
    if (probability <= 0) return false;
    if (probability >= 1) return true;
    return static_cast<double>(next_draw() >> 11) * 0x1.0p-53 < probability;
}

template <std::size_t n>
DWORD drawn(const DWORD (&errors)[n]) noexcept
{
    return errors[next_draw() % n];
}

// A count of 2 or more made smaller, at least 1.
DWORD reduced(DWORD count) noexcept
{
    if (count < 2) return count;
    return 1 + static_cast<DWORD>(next_draw() % (count - 1));
}

constexpr DWORD open_errors[] = {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND,
                                 ERROR_NOT_ENOUGH_MEMORY};
constexpr DWORD read_errors[] = {ERROR_IO_DEVICE, ERROR_NOT_ENOUGH_MEMORY, ERROR_LOCK_VIOLATION,
                                 ERROR_OPERATION_ABORTED, ERROR_CRC};
constexpr DWORD write_errors[] = {ERROR_DISK_FULL, ERROR_IO_DEVICE, ERROR_NOT_ENOUGH_QUOTA,
                                  ERROR_ACCESS_DENIED, ERROR_OPERATION_ABORTED};
constexpr DWORD query_errors[] = {ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE, ERROR_IO_DEVICE};

// The real functions, saved from the slots.
struct real_calls {
    decltype(&CreateFileW) create_file;
    decltype(&ReadFile) read_file;
    decltype(&PeekNamedPipe) peek_named_pipe;
    decltype(&WriteFile) write_file;
    decltype(&WriteConsoleW) write_console;
    decltype(&GetFileSizeEx) file_size;
    decltype(&GetFileType) file_type;
    decltype(&GlobalMemoryStatusEx) memory_status;
    decltype(&K32GetProcessMemoryInfo) process_memory;
    decltype(&QueryInformationJobObject) job_information;
    decltype(&std::malloc) malloc;
    decltype(&std::realloc) realloc;
    decltype(&std::calloc) calloc;
} real;

HANDLE WINAPI create_file(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model)
{
    if (strikes(point::open)) {
        SetLastError(drawn(open_errors));
        return INVALID_HANDLE_VALUE;
    }
    return real.create_file(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI read_file(HANDLE file, LPVOID into, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (strikes(point::read)) {
        if (got != nullptr) *got = 0;
        SetLastError(drawn(read_errors));
        return FALSE;
    }
    if (strikes(point::read_reduce)) count = reduced(count);
    return real.read_file(file, into, count, got, overlapped);
}

BOOL WINAPI peek_named_pipe(HANDLE pipe, LPVOID into, DWORD size, LPDWORD got, LPDWORD available,
                            LPDWORD left)
{
    if (strikes(point::peek)) {
        SetLastError(drawn(read_errors));
        return FALSE;
    }
    return real.peek_named_pipe(pipe, into, size, got, available, left);
}

BOOL WINAPI write_file(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD put,
                       LPOVERLAPPED overlapped)
{
    if (strikes(point::write)) {
        if (put != nullptr) *put = 0;
        SetLastError(drawn(write_errors));
        return FALSE;
    }
    if (strikes(point::write_reduce)) count = reduced(count);
    return real.write_file(file, bytes, count, put, overlapped);
}

BOOL WINAPI write_console(HANDLE console, const VOID* units, DWORD count, LPDWORD put,
                          LPVOID reserved)
{
    if (strikes(point::write)) {
        if (put != nullptr) *put = 0;
        SetLastError(drawn(write_errors));
        return FALSE;
    }
    if (strikes(point::write_reduce)) count = reduced(count);
    return real.write_console(console, units, count, put, reserved);
}

BOOL WINAPI file_size(HANDLE file, PLARGE_INTEGER length)
{
    const std::uint64_t call = ++the_rules.size_calls;
    if (strikes(point::size)) {
        SetLastError(drawn(query_errors));
        return FALSE;
    }
    const BOOL told = real.file_size(file, length);
    if (told != FALSE && the_rules.shorter_from != 0 && call >= the_rules.shorter_from &&
        (the_rules.shorter_to == 0 || call <= the_rules.shorter_to)) {
        const auto by = static_cast<LONGLONG>(the_rules.shorter_by);
        length->QuadPart = length->QuadPart > by ? length->QuadPart - by : 0;
    }
    return told;
}

DWORD WINAPI file_type(HANDLE file)
{
    if (strikes(point::type)) {
        SetLastError(drawn(query_errors));
        return FILE_TYPE_UNKNOWN;
    }
    return real.file_type(file);
}

BOOL WINAPI memory_status(LPMEMORYSTATUSEX status)
{
    if (strikes(point::facts)) {
        SetLastError(drawn(query_errors));
        return FALSE;
    }
    return real.memory_status(status);
}

BOOL WINAPI process_memory(HANDLE process, PPROCESS_MEMORY_COUNTERS counters, DWORD size)
{
    if (strikes(point::facts)) {
        SetLastError(drawn(query_errors));
        return FALSE;
    }
    return real.process_memory(process, counters, size);
}

BOOL WINAPI job_information(HANDLE job, JOBOBJECTINFOCLASS kind, LPVOID into, DWORD size,
                            LPDWORD length)
{
    if (strikes(point::facts)) {
        SetLastError(drawn(query_errors));
        return FALSE;
    }
    return real.job_information(job, kind, into, size, length);
}

void* fallible_malloc(std::size_t size)
{
    if (strikes(point::malloc)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real.malloc(size);
}

void* fallible_realloc(void* block, std::size_t size)
{
    if (strikes(point::realloc)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real.realloc(block, size);
}

void* fallible_calloc(std::size_t count, std::size_t size)
{
    if (strikes(point::calloc)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real.calloc(count, size);
}

[[noreturn]] void refuse(const char* rule)
{
    std::fprintf(stderr, "fault_slots: cannot read the rule \"%s\" of LOGREPORT_FAULTS\n", rule);
    std::fflush(stderr);
    std::_Exit(3);
}

// A whole unsigned decimal number, or false.
bool read_number(const char* text, std::uint64_t& number)
{
    char* end = nullptr;
    if (*text < '0' || *text > '9') return false;
    number = std::strtoull(text, &end, 10);
    return *end == '\0';
}

// Reads one rule, NAME:VALUE, from `rule` (changed in place).
void read_rule(char* rule)
{
    char copy[128];
    std::snprintf(copy, sizeof copy, "%s", rule);
    char* value = std::strrchr(rule, ':');
    if (value == nullptr) refuse(copy);
    *value++ = '\0';
    if (std::strcmp(rule, "size/less") == 0) {
        char* from = std::strchr(value, '@');
        if (from == nullptr) refuse(copy);
        *from++ = '\0';
        char* to = std::strchr(from, '-');
        if (to != nullptr) *to++ = '\0';
        if (!read_number(value, the_rules.shorter_by) ||
            !read_number(from, the_rules.shorter_from) || the_rules.shorter_from == 0 ||
            (to != nullptr && (!read_number(to, the_rules.shorter_to) ||
                               the_rules.shorter_to < the_rules.shorter_from))) {
            refuse(copy);
        }
        return;
    }
    for (unsigned at = 0; at < point_count; ++at) {
        if (std::strcmp(rule, point_names[at]) != 0) continue;
        char* end = nullptr;
        const double probability = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(probability >= 0 && probability <= 1)) refuse(copy);
        the_rules.probability[at] = probability;
        return;
    }
    refuse(copy);
}

void read_rules()
{
    const char* seed = std::getenv("LOGREPORT_FAULTS_SEED");
    if (seed != nullptr && !read_number(seed, the_rules.state)) refuse(seed);
    const char* given = std::getenv("LOGREPORT_FAULTS");
    if (given == nullptr) return;
    char text[1024];
    if (std::strlen(given) >= sizeof text) refuse(given);
    std::strcpy(text, given);
    for (char* rule = std::strtok(text, ","); rule != nullptr; rule = std::strtok(nullptr, ",")) {
        read_rule(rule);
    }
}

// Saves the address in `slot` as `saved` and puts `wrapper` there. The slots
// lie in the import table, which the loader may leave read-only.
template <class Function>
void fill(Function& slot, Function& saved, Function wrapper)
{
    DWORD was = 0;
    if (VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &was) == FALSE) {
        refuse("(an import slot that cannot be written)");
    }
    saved = slot;
    slot = wrapper;
    VirtualProtect(&slot, sizeof slot, was, &was);
}

struct slots_filled {
    slots_filled()
    {
        read_rules();
        fill(__imp_CreateFileW, real.create_file, &create_file);
        fill(__imp_ReadFile, real.read_file, &read_file);
        fill(__imp_PeekNamedPipe, real.peek_named_pipe, &peek_named_pipe);
        fill(__imp_WriteFile, real.write_file, &write_file);
        fill(__imp_WriteConsoleW, real.write_console, &write_console);
        fill(__imp_GetFileSizeEx, real.file_size, &file_size);
        fill(__imp_GetFileType, real.file_type, &file_type);
        fill(__imp_GlobalMemoryStatusEx, real.memory_status, &memory_status);
        fill(__imp_K32GetProcessMemoryInfo, real.process_memory, &process_memory);
        fill(__imp_QueryInformationJobObject, real.job_information, &job_information);
        fill(__imp_malloc, real.malloc, &fallible_malloc);
        fill(__imp_realloc, real.realloc, &fallible_realloc);
        fill(__imp_calloc, real.calloc, &fallible_calloc);
    }
} const filled;

} // namespace
