// logreport FILE: the report of every access-log line in FILE.
//
// Only the wiring of the phases (load the whole file, search every line,
// write every block) and the exit status: 0 after a complete report, 1 when
// the file cannot be read or the report cannot be written, running out of
// memory or budget included. Where the system ends no process for a reader
// that went away, the run ends quietly with `reader_gone_status`, as the
// signal would end it.
#include <optional>
#include <string_view>
#include <utility>

#include "memory/log_file.h"
#include "memory/memory_budget.h"
#include "platform/command_line.h"
#include "platform/output.h"
#include "records/searcher.h"
#include "report/printer.h"
#include "report/terminal_text.h"

namespace {

// 128 + 13, what a shell shows for a process that SIGPIPE ended.
constexpr int reader_gone_status = 141;

void complain(std::string_view text)
{
    write_all(output_stream::standard_error, text);
}

// The path as it was given; on a terminal, where whoever named it may not be
// whoever reads the message (a script's argument, a name in a folder), its
// characters that a terminal would act on or that show nothing are escaped
// (terminal_text.h).
void complain_about(std::string_view path)
{
    if (is_terminal(output_stream::standard_error)) {
        put_terminal_path(path, complain);
    } else {
        complain(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = first_argument(argc, argv);
    if (path == nullptr) {
        complain("usage: logreport FILE\n");
        return 1;
    }

    // What the machine can give as the run starts bounds the file's buffer and
    // the records together: past it, the run fails with the loading message
    // instead of leaving the kernel to kill a process for the memory.
    memory_budget budget = startup_budget();
    std::optional<searched_log> log;
    if (std::optional<file_bytes> file = load_file(path, budget)) {
        log = search_log(std::move(*file), budget);
    }
    if (!log) {
        complain("Error loading ");
        complain_about(path);
        complain("\n");
        return 1;
    }

    switch (write_report(output_stream::standard_output, *log)) {
    case write_result::written:
        return 0;
    case write_result::reader_gone:
        return reader_gone_status;
    case write_result::failed:
        break;
    }
    complain("Error writing report\n");
    return 1;
}
