// The documents that tell a user how much memory a run takes and how a file
// is read, held to the code that decides it: the size of a record, the
// budget's margin, the figure of /proc/meminfo that Linux's budget starts
// from, and how much of a file is read again at the end. A platform part
// or a record that changes one of them fails here, with the document named,
// until the text says the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "memory/log_file.h"
#include "memory/memory_budget.h"
#include "records/log_entry.h"

namespace {

const std::filesystem::path source_dir = LOGREPORT_SOURCE_DIR;

std::string read_source(const std::filesystem::path& path)
{
    std::ifstream in(source_dir / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` with each run of spaces and line ends as one space, as lines wrap
// anywhere in a text.
std::string flattened(std::string_view text)
{
    std::string flat;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\r';
        if (!space)
            flat += c;
        else if (flat.empty() || flat.back() != ' ')
            flat += ' ';
    }
    return flat;
}

// The budget's margin as budget_for applies it to two amounts, read back as
// the part it keeps (a sixteenth) and the fixed bytes besides.
struct margin {
    std::uint64_t divisor;
    std::uint64_t fixed_mib;
};

// What budget_for keeps back of `physical` bytes, the system's only fact.
std::uint64_t kept_of(std::uint64_t physical)
{
    return physical -
           budget_for(memory_facts{
               .available = {}, .swap_free = {}, .group_room = {}, .physical = physical});
}

margin margin_of_budget()
{
    constexpr std::uint64_t small = std::uint64_t{1} << 30;
    const std::uint64_t keep_small = kept_of(small);
    const std::uint64_t divisor = small / (kept_of(small * 2) - keep_small);
    return {divisor, (keep_small - small / divisor) >> 20};
}

std::string fraction_name(std::uint64_t divisor)
{
    switch (divisor) {
    case 8:
        return "an eighth";
    case 16:
        return "a sixteenth";
    case 32:
        return "a thirty-second";
    default:
        return "a 1/" + std::to_string(divisor);
    }
}

struct memory_document {
    const char* path;
    bool names_linux_figure; // it describes Linux's budget too
    bool tells_32_bit_size;  // it gives the record's size on a 32-bit system
};

const memory_document memory_documents[] = {
    {"README.md", true, false},
    {"man/logreport.1.in", true, true},
    {"packaging/windows/README.txt.in", false, false},
    {"packaging/windows/MANUAL.in", false, false},
};

} // namespace

TEST(MemoryDocuments, StateTheRecordSizeAndTheMarginOfTheCode)
{
    const margin kept = margin_of_budget();
    ASSERT_GT(kept.divisor, 1U);
    const std::string margin_text = fraction_name(kept.divisor);
    const std::string fixed_text = std::to_string(kept.fixed_mib) + " MiB";
    // A 64-bit build checks the figure that the documents give first; a
    // 32-bit build, the one they give for a 32-bit system.
    const std::string record = std::to_string(sizeof(log_entry));
    const std::string record_text =
        sizeof(void*) == 8 ? record + " bytes" : record + " on a 32-bit";
    const std::string linux_source = read_source("src/platform/linux/memory_text.cpp");
    for (const memory_document& d : memory_documents) {
        SCOPED_TRACE(d.path);
        const std::string text = read_source(d.path);
        ASSERT_FALSE(text.empty()) << "cannot read " << (source_dir / d.path);
        const std::string flat = flattened(text);
        if (sizeof(void*) == 8 || d.tells_32_bit_size) {
            EXPECT_NE(flat.find(record_text), std::string::npos)
                << "says no record of \"" << record_text << "\": the record is " << record
                << " bytes";
        }
        EXPECT_NE(flat.find(margin_text), std::string::npos)
            << "says no margin of \"" << margin_text << "\"";
        EXPECT_NE(flat.find(fixed_text), std::string::npos)
            << "says no margin of \"" << fixed_text << "\"";
        if (d.names_linux_figure) {
            EXPECT_NE(flat.find("MemAvailable"), std::string::npos);
            EXPECT_NE(linux_source.find("\"MemAvailable\""), std::string::npos)
                << "the document names a figure that Linux's part no longer reads";
        }
    }
}

TEST(MemoryDocuments, StateHowMuchOfAFileIsReadAgain)
{
    // The two stretches read again at the end.
    ASSERT_EQ(reread_window_bytes % 1024, 0U);
    const std::string window = std::to_string(reread_window_bytes / 1024) + " KiB";
    const std::string flat = flattened(read_source("man/logreport.1.in"));
    const std::string stretches =
        "its first " + window + ", and the " + window + " that end at its length";
    EXPECT_NE(flat.find(stretches), std::string::npos)
        << "the manual page does not say \"" << stretches << "\"";
}
