// What a terminal must be given of a text, written from the rules alone, for
// the tests and the fuzz target to hold terminal_text.h against. A value of
// the log: each byte of printable ASCII but the backslash as it is, the
// backslash as `\\`, every other byte as `\xhh`. A path: decode the
// character that starts at each byte the plain way, by shifting its bits out
// of the bytes; pass it whole when it is well-formed (shortest form, no
// surrogate, at most U+10FFFF), no backslash, and not hidden by the table of
// tests/hidden_reference.h, which the suite derives on its own; else write
// that one byte as `\\` or `\xhh` and go on with the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `text`, a value of the log, as a terminal must be given it, in `out`
// (whose room is kept, so that a caller with many texts reuses it).
void reference_value_text(std::string_view text, std::string& out);

// The same for a path; false, and `out` unfinished, when the text holds a
// character that the reference's version of Unicode and the tool's do not
// both assign, where the reference has no answer.
bool reference_path_text(std::string_view text, std::string& out);

// Whether the reference compares `point`: both versions assign it, or
// neither does.
bool reference_compares(std::uint32_t point);
