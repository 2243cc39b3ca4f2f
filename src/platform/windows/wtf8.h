// WTF-8 and UTF-16, the two ways the Windows parts of the tool hold text.
//
// The tool keeps every text as bytes, and a path as its user typed it;
// Windows names files and takes its command line in UTF-16, where a name may
// hold a surrogate without its pair (NTFS allows it). UTF-8 cannot hold one,
// and the system's converter turns it into U+FFFD, which names another file.
// So a path crosses from UTF-16 to bytes as WTF-8: UTF-8 where the UTF-16 is
// valid, and a lone surrogate written as UTF-8 would write its code point
// (three bytes, ED A0 80 to ED BF BF). Read back, those bytes give the same
// UTF-16, unit for unit, so the name that reaches CreateFileW is the one
// that was typed, and the message names it byte for byte as UTF-8 does
// wherever the name is valid UTF-16. Both conversions are done here, into
// heap arrays, so that running out of memory is an empty result and no
// exception.
#pragma once

#include <cstddef>

#include "base/heap_array.h"

// The WTF-8 of the NUL-terminated UTF-16 `text`, NUL-terminated (`size`
// counts the NUL); no data when memory runs out.
heap_array<char> wtf8_of(const wchar_t* text) noexcept;

// The UTF-16 of the NUL-terminated `text`, read as WTF-8 (UTF-8 that may
// hold surrogates without their pairs), NUL-terminated (`size` counts the
// NUL); no data when memory runs out. Bytes that are no such text become
// U+FFFD, one for each longest piece that begins a character but is cut
// short, and one for each other byte. A surrogate pair written as two
// three-byte forms is no WTF-8, which writes a pair as the four bytes of its
// character: its six bytes become six U+FFFD, as UTF-8's reading gives them.
heap_array<wchar_t> utf16_of(const char* text) noexcept;
