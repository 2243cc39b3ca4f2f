// The memory facts of a POSIX system that tells only its physical memory,
// which is what the budget falls back on.
#include "platform/memory_facts.h"
#include "platform/posix/physical_memory.h"

memory_facts read_memory_facts(const char* /*root*/) noexcept
{
    memory_facts facts;
    facts.physical = physical_memory();
    return facts;
}
