// logreport FILE: the report of every access-log line in FILE.
//
// This file only wires the pieces together in their phases (read the whole
// file, search every line, write every block) and turns the outcome into the
// exit status: 0 after a complete report, 1 when the file cannot be read or
// the report cannot be written. Running out of memory, or out of the memory
// budget the run keeps, is one of those failures, never a crash: every piece
// reports it as a result, and the message is the one of the phase it happens in.
#include <optional>
#include <span>
#include <unistd.h>

#include "log_entry.h"
#include "log_file.h"
#include "memory_budget.h"
#include "report.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        write_all(STDERR_FILENO, "usage: logreport FILE\n");
        return 1;
    }
    const char* path = argv[1];

    // What the machine can give as the run starts bounds the file's buffer and
    // the records together: past it, the run fails with the loading message
    // instead of leaving the kernel to kill a process for the memory.
    memory_budget budget = startup_budget();
    // The file's buffer holds the records' texts once it has been searched, so
    // it is declared first and outlives the records.
    std::optional<file_bytes> file = load_file(path, budget);
    std::optional<entry_list> entries;
    if (file) entries = collect_entries(std::span<char>(file->data.get(), file->size), budget);
    if (!entries) {
        write_all(STDERR_FILENO, "Error loading ");
        write_all(STDERR_FILENO, path);
        write_all(STDERR_FILENO, "\n");
        return 1;
    }

    if (!write_report(STDOUT_FILENO,
                      std::span<const log_entry>(entries->data.get(), entries->size))) {
        write_all(STDERR_FILENO, "Error writing report\n");
        return 1;
    }
    return 0;
}
