// pipe_feed PIPE LOG PROGRAM: serves the bytes of LOG through the named pipe
// PIPE (\\.\pipe\NAME) to PROGRAM, started with PIPE as its one argument
// and given this program's standard handles, and ends with PROGRAM's exit
// status; when it cannot do its own part, it says which on standard error,
// as "pipe_feed: STEP failed (error N)", and ends with status 2. The log's bytes go out in
// writes of 64 KiB, and the pipe is closed after the last one, which the
// reader sees as the pipe's end. A Unix pipe given to a program under Wine
// is no pipe that a path names, so .ci/faults --windows reads the tool's
// input from a pipe through this. A reader that stops early, as it does when
// a fault ends its run, only ends the serving: each wait is also a wait for
// the program's end.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

int failed(const char* step)
{
    std::fprintf(stderr, "pipe_feed: %s failed (error %lu)\n", step, GetLastError());
    return 2;
}

// Waits for `operation`'s event or for `process` to end: true when the
// operation has completed, having moved `done` bytes.
bool completes(HANDLE pipe, OVERLAPPED& operation, HANDLE process, DWORD& done)
{
    const HANDLE waited[] = {operation.hEvent, process};
    if (WaitForMultipleObjects(2, waited, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &operation, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &operation, &done, FALSE) != FALSE;
}

void serve(HANDLE pipe, HANDLE log, HANDLE process)
{
    OVERLAPPED operation{};
    operation.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (operation.hEvent == nullptr) return;
    DWORD done = 0;
    const bool connected =
        ConnectNamedPipe(pipe, &operation) != FALSE || GetLastError() == ERROR_PIPE_CONNECTED ||
        (GetLastError() == ERROR_IO_PENDING && completes(pipe, operation, process, done));
    static char piece[65536];
    DWORD got = 0;
    while (connected && ReadFile(log, piece, sizeof piece, &got, nullptr) != FALSE && got > 0) {
        for (DWORD at = 0; at < got; at += done) {
            ResetEvent(operation.hEvent);
            done = 0;
            if (WriteFile(pipe, piece + at, got - at, nullptr, &operation) == FALSE &&
                GetLastError() != ERROR_IO_PENDING) {
                CloseHandle(operation.hEvent);
                return;
            }
            if (!completes(pipe, operation, process, done) || done == 0) {
                CloseHandle(operation.hEvent);
                return;
            }
        }
    }
    if (connected) FlushFileBuffers(pipe);
    CloseHandle(operation.hEvent);
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count != 4) return failed("reading the command line");
    const std::wstring name = words[1];
    const HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return failed("CreateNamedPipeW");
    const HANDLE log = CreateFileW(words[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return failed("opening the log");
    std::wstring command = L"\"" + std::wstring(words[3]) + L"\" \"" + name + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(words[3], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return failed("CreateProcessW");
    }
    serve(pipe, log, child.hProcess);
    CloseHandle(pipe);
    CloseHandle(log);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(child.hProcess, &status) == FALSE) return failed("GetExitCodeProcess");
    return static_cast<int>(status);
}
