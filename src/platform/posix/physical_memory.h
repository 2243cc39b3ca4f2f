// The physical memory of a POSIX system, which Linux's facts use too.
#pragma once

#include <cstdint>
#include <optional>

// The physical memory as sysconf tells it; nothing where it does not.
std::optional<std::uint64_t> physical_memory() noexcept;
