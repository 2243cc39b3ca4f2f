// load_file against a file that changes while it is read, on every system:
// the file is scripted (scripted_file.h) and served by a fake of the
// platform's reading calls, so that each change comes right after a given
// read, with no preload library, no timing and no file system of its own.
// What was read loads when the file only grew, and fails to load when the
// read ended before the file's length at the open, when the file is then
// shorter than the bytes read, or when its first bytes or those that end at
// its length at the open are no longer those read; the files whose length
// tells nothing of their content, and streams, load as read.
#include "memory/log_file.h"
#include "memory/scripted_file.h"

#include "file_bytes_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

// The stretches read again, as the documents give them.
constexpr std::size_t window = std::size_t{32} << 10;

// A log read whole by its first read, as one piece takes it.
constexpr std::size_t log_size = 120000;
static_assert(log_size < read_piece_bytes && log_size > 3 * window);

// Other lines than the log's, as another log written in its place holds.
std::string other_lines(std::size_t size)
{
    std::string text;
    while (text.size() < size) text += "other " + std::to_string(text.size()) + " written later\n";
    text.resize(size);
    return text;
}

// The byte at `at` of `text` replaced by another.
file_change rewritten_byte(const std::string& text, std::size_t at)
{
    return after_read(1).write(std::string(1, text[at] == 'x' ? 'y' : 'x'), at);
}

struct change_case {
    const char* what;
    scripted_file file;
    std::optional<std::string> loads; // the bytes it loads, or nothing when it fails
};

TEST(LoadFileChanges, WhatWasReadLoadsOnlyIfTheFileStillHoldsIt)
{
    const std::string log = numbered_lines(log_size);
    const std::string more = "a line written meanwhile\n";
    const std::string other = other_lines(130028);
    const std::string short_log = numbered_lines(1000);
    const std::string proc_text = "Linux version 6.1.0 (a kernel)\n";
    const std::string proc_text_later = "Linux version 6.1.0 (a kernel), later\n";
    const std::string more_than_a_window = other.substr(0, window + 1000);
    const scripted_file the_log = file_of(log);
    const change_case cases[] = {
        {"unchanged", the_log, log},
        {"unchanged, in short reads", the_log.read_by(1000), log},
        {"empty", file_of(""), ""},
        {"grown during the read", the_log.read_by(window).changed(after_read(1).write(more)),
         log + more},
        {"grown once its read ended", the_log.changed(after_read(2).write(more)), log},
        {"cut to half, then written past its old length",
         the_log.changed(after_read(1).cut(60000).write(other.substr(60000))), std::nullopt},
        // Ahead of the read nothing tells the change from growth: what is
        // read is the file as it became.
        {"cut to half ahead of the read, then written past its old length",
         the_log.read_by(window).changed(after_read(1).cut(60000).write(other.substr(60000))),
         log.substr(0, 60000) + other.substr(60000)},
        {"cut by one byte, then 3 appended",
         the_log.changed(after_read(1).cut(log_size - 1).write("abc")), std::nullopt},
        {"emptied, then rewritten to exactly its opening length",
         the_log.changed(after_read(1).cut(0).write(other.substr(0, log_size))), std::nullopt},
        {"rewritten to its opening length past its first bytes",
         the_log.changed(after_read(1).cut(window).write(other.substr(window, log_size - window))),
         std::nullopt},
        {"emptied", the_log.changed(after_read(1).cut(0)), std::nullopt},
        {"cut ahead of the read", the_log.read_by(window).changed(after_read(1).cut(50000)),
         std::nullopt},
        {"a short read, then the end before the opening length",
         the_log.read_by(1000).ending_after(1), std::nullopt},
        {"grown, then cut to its opening length",
         the_log.changed(after_read(1).write(more)).changed(after_read(3).cut(log_size)),
         std::nullopt},
        // The bytes read again are the first `window` and the `window`
        // that end at the length at the open; a byte rewritten in place
        // just outside them goes unseen, and one just inside fails.
        {"rewritten at the first stretch's last byte",
         the_log.changed(rewritten_byte(log, window - 1)), std::nullopt},
        {"rewritten right after the first stretch", the_log.changed(rewritten_byte(log, window)),
         log},
        {"rewritten at the last stretch's first byte",
         the_log.changed(rewritten_byte(log, log_size - window)), std::nullopt},
        {"rewritten right before the last stretch",
         the_log.changed(rewritten_byte(log, log_size - window - 1)), log},
        {"rewritten at its last byte, once it had grown past a stretch",
         the_log.changed(after_read(1).write(more_than_a_window))
             .changed(rewritten_byte(log, log_size - 1)),
         std::nullopt},
        {"shorter than a stretch, rewritten at its last byte",
         file_of(short_log).changed(rewritten_byte(short_log, short_log.size() - 1)), std::nullopt},
        {"a read that fails", the_log.read_by(1000).failing_at(3), std::nullopt},
        {"bytes that cannot be read again", the_log.failing_rereads(), std::nullopt},
        {"telling a page while holding less", file_of(proc_text).telling(4096), std::nullopt},
        {"telling 0 while holding bytes", file_of(proc_text).telling(0), std::nullopt},
        // /proc's files tell 0 and /sys's a page, and hold other bytes at
        // each read; they load as read.
        {"/proc-like",
         file_of(proc_text).of_the_kernel().telling(0).read_by(10).changed(
             after_read(1).cut(0).write(proc_text_later)),
         proc_text.substr(0, 10) + proc_text_later.substr(10)},
        {"/sys-like", file_of("0-3\n").of_the_kernel().telling(4096).failing_rereads(), "0-3\n"},
        {"a stream cut while it is read",
         the_log.as_stream().read_by(4096).failing_rereads().changed(after_read(2).cut(10000)),
         log.substr(0, 10000)},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.file);
        memory_budget budget = unlimited_memory;
        const std::optional<file_bytes> file = load_file(scripted_path, budget);
        ASSERT_EQ(file.has_value(), c.loads.has_value());
        if (file) {
            EXPECT_TRUE(content(*file) == *c.loads) << "the bytes differ";
        }
    }
}

} // namespace
