// The quick path of the search: a line of the usual form, matched in one
// forward pass that also finds where the line ends, and its record written
// in place.
//
// Nearly every line of a real log fits at its first token with one space
// between fields. For such a line the general matcher's first attempt is
// its answer, and that attempt touches each byte once; so this path runs
// that attempt on the text itself, before the line is cut, each search
// stopping at a line feed as well as at its byte. Any other line, one that
// fits otherwise or not at all, goes the general way: cut, then
// `match_line`. The path gives a fit only where `match_line` gives the same.
//
// The path is built for the build's vector unit and, on x86-64 with GCC or
// Clang on Linux, once more for AVX2 (usual_line_avx2.cpp); the first fit of
// a run takes the AVX2 build where the processor runs it. One call fits a
// run of lines, so the choice costs an indirect call per run, not per line.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/line_matcher.h"
#include "records/log_entry.h"
#include "records/user_agent_memo.h"

// Where the quick path writes the records of the lines it fits, whole: room
// for `room` records, and the labels of each agent by `classify` from
// `memo`. Each agent is classified as its line is fitted, so that the two
// chains of work overlap; the caller hands `classify_remembered` in, so that
// the matcher's library links none of the searcher's.
struct usual_records {
    log_entry* entries;
    std::size_t room;
    user_agent_memo& memo;
    label_indices (*classify)(user_agent_memo& memo, std::string_view user_agent) noexcept;
};

// What a call fitted: `count` records, and the start of the first line not
// taken (one of another form, or the text's end when the text ran out).
struct usual_run {
    const char* next;
    std::size_t count;
};

// Fits the lines of `text`, a padded text, from `line`, the start of one of
// them, while they have the usual form and `out` has room, each record's
// offsets counted from the text's start.
usual_run fit_usual_lines(std::string_view text, const char* line, usual_records out) noexcept;

// The fit of the one line that starts at `line`, in a padded text that ends
// at `end`, in `fit`, when the line has the usual form: returns the line's
// end, its line feed or the text's end; null when the line must go the
// general way. For the tests and the fuzzer, which compare every group.
const char* match_usual_line(const char* line, const char* end, line_match& fit) noexcept;

// The builds of the quick path.
enum class quick_path { base, avx2 };

// The build that the quick path takes: the widest that this build has and
// the processor runs, unless the tests chose another.
quick_path current_quick_path() noexcept;

// For the tests: makes the quick path take `path` from now on; false, with
// nothing changed, where the build has no such path or the processor does
// not run it.
bool take_quick_path(quick_path path) noexcept;
