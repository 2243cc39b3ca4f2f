// What a terminal must be given of a text, written from the rule alone, for
// the tests and the fuzz target to hold terminal_text.h against: decode the
// character that starts at each byte the plain way, by shifting its bits out
// of the bytes; pass it whole when it is printable ASCII, or a well-formed
// character (shortest form, no surrogate, at most U+10FFFF) past the C1
// controls that is no bidirectional control; else write that one byte as
// `\xhh` and go on with the next.
#pragma once

#include <string>
#include <string_view>

// `text` as a terminal must be given it, in `out` (whose room is kept, so
// that a caller with many texts reuses it).
void reference_terminal_text(std::string_view text, std::string& out);
