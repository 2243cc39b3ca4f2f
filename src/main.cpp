// logreport FILE: the report of every access-log line in FILE.
//
// This file only wires the pieces together in their phases (read the whole
// file, search every line, write every block) and turns the outcome into the
// exit status: 0 after a complete report, 1 when the file cannot be read or
// the report cannot be written.
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "log_entry.h"
#include "log_file.h"
#include "report.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        write_all(STDERR_FILENO, "usage: logreport FILE\n");
        return 1;
    }
    const char* path = argv[1];

    std::optional<file_bytes> file = load_file(path);
    if (!file) {
        std::string message = "Error loading ";
        message += path;
        message += '\n';
        write_all(STDERR_FILENO, message);
        return 1;
    }

    // The records' texts come from `texts`, declared first so that it outlives them.
    // Its first block is sized for a typical log, whose kept texts take about a
    // third of its bytes.
    std::pmr::monotonic_buffer_resource texts(file->size / 3 + 1);
    std::vector<log_entry> entries = collect_entries(file->text(), texts);
    file.reset();

    if (!write_report(STDOUT_FILENO, entries)) {
        write_all(STDERR_FILENO, "Error writing report\n");
        return 1;
    }
    return 0;
}
