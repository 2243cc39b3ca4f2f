// lone_surrogate_run PROGRAM BEFORE AFTER: runs PROGRAM with one argument,
// BEFORE, the surrogate U+D800 alone, then AFTER, and ends with its exit
// status; the standard handles are its own. Neither a Unix shell nor Wine's
// start of a program from one can give a program such a command line, which
// Windows can; .ci/windows runs the tool through it to check the message.
#include <windows.h>

#include <shellapi.h>

#include <string>

int main()
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count != 4) return 2;
    std::wstring command =
        L"\"" + std::wstring(words[1]) + L"\" \"" + words[2] + L"\xd800" + words[3] + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(words[1], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return 3;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
