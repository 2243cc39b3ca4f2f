// UTF-8 and UTF-16, the two ways Windows parts of the tool hold text.
//
// The tool keeps every text as bytes, and a path as the UTF-8 its user typed;
// Windows names files and takes its command line in UTF-16. These two
// conversions are the only crossing between them, done by the system's own
// converter (WideCharToMultiByte and MultiByteToWideChar with CP_UTF8), into
// heap arrays, so that running out of memory is an empty result and no
// exception. A text that is no valid UTF-8 or UTF-16 has U+FFFD in place of
// each invalid piece: a name with a lone surrogate, which no UTF-8 can hold,
// comes out as another name.
#pragma once

#include <cstddef>

#include "heap_array.h"

// The UTF-16 of the NUL-terminated UTF-8 `text`, NUL-terminated (`size`
// counts the NUL); no data when the system refuses or memory runs out.
heap_array<wchar_t> utf16_of(const char* text) noexcept;

// The UTF-8 of the NUL-terminated UTF-16 `text`, NUL-terminated (`size`
// counts the NUL); no data when the system refuses or memory runs out.
heap_array<char> utf8_of(const wchar_t* text) noexcept;
