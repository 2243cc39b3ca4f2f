// Standard output swapped with SetStdHandle, which is what GetStdHandle then
// gives.
#include "standard_output.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Standard output as `handle` while `write` runs.
write_result with_standard_output(HANDLE handle, const std::function<write_result()>& write)
{
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
    const write_result result = write();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    return result;
}

} // namespace

std::string through_a_pipe(const std::function<write_result()>& write, write_result& result)
{
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    EXPECT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    std::string got;
    std::thread reader([&got, read_end] {
        char chunk[65536];
        DWORD n = 0;
        while (ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) && n > 0) got.append(chunk, n);
    });
    result = with_standard_output(write_end, write);
    CloseHandle(write_end);
    reader.join();
    CloseHandle(read_end);
    return got;
}

write_result with_refusing_output(const std::function<write_result()>& write)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "logreport-refusing-output.txt";
    std::ofstream(path) << "x";
    const HANDLE read_only = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(read_only, INVALID_HANDLE_VALUE);
    const write_result result = with_standard_output(read_only, write);
    CloseHandle(read_only);
    std::filesystem::remove(path);
    return result;
}
