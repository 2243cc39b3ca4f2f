// A file that the loading tests script, served through the calls of
// platform/input_file.h by scripted_input_file.cpp, which a test program
// links in place of the platform's own: what it holds when it is opened, how
// its reads come (short, failing, ending early) and how it changes after a
// given read, as a rotation or a writer would change a log, with no timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A change of the file, made right after its `after_read`-th read returns:
// cut to `cut_to` bytes when given, then `written` written from `written_at`
// on (past its end when that is not given).
struct file_change {
    int after_read = 0;
    std::optional<std::size_t> cut_to;
    std::string written;
    std::optional<std::size_t> written_at;

    file_change cut(std::size_t length) const
    {
        file_change c = *this;
        c.cut_to = length;
        return c;
    }
    file_change write(std::string text, std::optional<std::size_t> at = std::nullopt) const
    {
        file_change c = *this;
        c.written = std::move(text);
        c.written_at = at;
        return c;
    }
};

inline file_change after_read(int read)
{
    file_change c;
    c.after_read = read;
    return c;
}

struct scripted_file {
    std::string bytes;                        // as it is opened
    bool stream = false;                      // has no length, as a pipe
    bool made_as_read = false;                // its length tells nothing of its bytes, as /proc's
    std::optional<std::uint64_t> told_length; // the length it tells, if not its bytes'
    std::size_t most_per_read = 0;            // a read gives no more than this; 0 for what is asked
    int ends_after_read = 0;                  // every read after this many gives 0; 0 for none
    int fails_at_read = 0;                    // this read fails; 0 for none
    bool rereads_fail = false;                // reads at an offset fail
    std::vector<file_change> changes;

    scripted_file read_by(std::size_t most) const
    {
        return with([&](scripted_file& f) { f.most_per_read = most; });
    }
    scripted_file ending_after(int read) const
    {
        return with([&](scripted_file& f) { f.ends_after_read = read; });
    }
    scripted_file failing_at(int read) const
    {
        return with([&](scripted_file& f) { f.fails_at_read = read; });
    }
    scripted_file failing_rereads() const
    {
        return with([](scripted_file& f) { f.rereads_fail = true; });
    }
    scripted_file telling(std::uint64_t length) const
    {
        return with([&](scripted_file& f) { f.told_length = length; });
    }
    scripted_file of_the_kernel() const
    {
        return with([](scripted_file& f) { f.made_as_read = true; });
    }
    scripted_file as_stream() const
    {
        return with([](scripted_file& f) { f.stream = true; });
    }
    scripted_file changed(const file_change& c) const
    {
        return with([&](scripted_file& f) { f.changes.push_back(c); });
    }

private:
    template <class Edit>
    scripted_file with(Edit edit) const
    {
        scripted_file f = *this;
        edit(f);
        return f;
    }
};

inline scripted_file file_of(std::string bytes)
{
    scripted_file f;
    f.bytes = std::move(bytes);
    return f;
}

// The path that opens the scripted file; any other fails to open.
inline constexpr const char* scripted_path = "scripted.log";

// Makes `file` what the next open of `scripted_path` serves.
void serve(const scripted_file& file);
