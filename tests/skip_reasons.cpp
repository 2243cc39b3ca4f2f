// Every test program of the suite notes why it skipped a test: a file for
// each skipped test under LOGREPORT_SKIP_REASONS, holding "NAME: reason".
// ctest shows a test's output only when it fails, so the reason of a skip
// would otherwise be seen only with ctest -V; the suite's post-test command
// (skip_reasons.cmake, which CTestCustom.cmake runs) prints the files at the
// end of every run, and its pre-test command clears them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

class skip_reasons final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& result = *test.result();
        if (!result.Skipped()) return;
        std::string reason;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.skipped()) reason += part.message();
        }
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        for (char& c : reason) {
            if (c == '\n') c = ' ';
        }
        // CTest's name for it: with the prefix that a second run of the same
        // tests on another build of the tool carries (BasePath.).
        const char* prefix = std::getenv("LOGREPORT_TEST_PREFIX");
        const std::string name = std::string(prefix != nullptr ? prefix : "") +
                                 test.test_suite_name() + "." + test.name();
        // A parameterized test's name holds slashes; the file's name holds none.
        std::string file = name;
        for (char& c : file) {
            if (c == '/' || c == '\\' || c == ':') c = '_';
        }
        const std::filesystem::path folder = LOGREPORT_SKIP_REASONS;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::ofstream out(folder / (file + ".txt"));
        out << name << ": " << (reason.empty() ? "(no reason given)" : reason) << "\n";
    }
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new skip_reasons);
    return true;
}();

} // namespace
