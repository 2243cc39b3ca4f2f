// The memory facts of a POSIX system that reads no files.
#include "platform/memory_facts.h"
#include "platform/posix/physical_memory.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(MemoryFacts, AreThePhysicalMemoryAloneWhereNoFilesAreRead)
{
    const memory_facts facts = read_memory_facts("");
    EXPECT_EQ(facts.available, std::nullopt);
    EXPECT_EQ(facts.swap_free, std::nullopt);
    EXPECT_EQ(facts.group_room, std::nullopt);
    EXPECT_EQ(facts.physical, physical_memory());
}

} // namespace
