// The command line as Windows keeps it: UTF-16, turned into WTF-8.
//
// The `argv` that the C runtime hands to `main` is in the ANSI code page,
// where a character the page lacks becomes `?`: a file named in Chinese or
// Cyrillic on a Western system could be neither found nor named in the
// message. So the first argument is taken from the wide command line
// (GetCommandLineW), split by the system's rules for it (CommandLineToArgvW:
// quotes group, backslashes escape a quote), and turned into WTF-8 once, in
// memory kept until the program ends: UTF-8 for any valid name, and a lone
// surrogate kept as well, so that opening the file gets back the very UTF-16
// that was typed. Should the system fail to split it or memory run out, the
// runtime's narrow argument is better than none.
#include "platform/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/windows/wtf8.h"

const char* first_argument(int argc, char** argv) noexcept
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return argc >= 2 ? argv[1] : nullptr;
    heap_array<char> first;
    if (count >= 2) first = wtf8_of(words[1]);
    LocalFree(words);
    if (count < 2) return nullptr;
    if (!first.data) return argc >= 2 ? argv[1] : nullptr;
    return first.data.release(); // kept until the program ends
}
