// The record of one line that fits the format.
//
// A record holds no text: it keeps where the address and the status start in
// the log's bytes, their lengths in the room that the offsets' alignment
// leaves free (a length too large for it is marked, and that field is found
// again by a scan), and the rule indices of the two labels. The log's bytes
// and the records are one value, `searched_log`, so that no record outlives
// its texts. 24 bytes on a 64-bit system, 16 on a 32-bit one.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/heap_array.h"
#include "records/user_agent_rules.h"
#include "records/vector_variant.h"

struct log_entry {
    std::size_t at;              // the address's first byte in the log
    std::size_t status_at;       // the status's first byte in the log
    std::uint32_t ip_length;     // `long_ip` for an address that long or longer
    std::uint16_t status_length; // `long_status` for a status that long or longer
    label_indices labels;
};

inline constexpr std::uint32_t long_ip = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint16_t long_status = std::numeric_limits<std::uint16_t>::max();

static_assert(sizeof(log_entry) == 2 * sizeof(std::size_t) + 8,
              "a record is two offsets, two short lengths and two indices");

// The log's bytes and the records of its lines that fit, as one value.
struct searched_log {
    heap_array<char> text;         // the log, `text.size` bytes
    heap_array<log_entry> entries; // in line order
};

// The address and the status of a record whose length is marked as too
// large, found again by a scan.
std::string_view long_ip_of(std::string_view text, const log_entry& entry) noexcept;
std::string_view long_status_of(std::string_view text, const log_entry& entry) noexcept;

// The quick path builds records for each vector unit, and so these inline
// functions are built in each (records/vector_variant.h).
inline namespace LOGREPORT_SIMD_VARIANT {

// The record of a fit whose address and status lie at `ip` and `status` in
// the log, with `ip_length` and `status_length` bytes, and the labels of its
// user agent.
inline log_entry make_entry(std::size_t ip, std::size_t ip_length, std::size_t status,
                            std::size_t status_length, label_indices labels) noexcept
{
    return {ip, status, ip_length < long_ip ? static_cast<std::uint32_t>(ip_length) : long_ip,
            status_length < long_status ? static_cast<std::uint16_t>(status_length) : long_status,
            labels};
}

inline std::string_view log_text(const searched_log& log) noexcept
{
    return {log.text.data.get(), log.text.size};
}

// The address of `entry`, a record of a line of `text`.
inline std::string_view ip_of(std::string_view text, const log_entry& entry) noexcept
{
    assert(entry.at < text.size());
    assert(entry.ip_length == long_ip || entry.ip_length <= text.size() - entry.at);
    if (entry.ip_length != long_ip) return {text.data() + entry.at, entry.ip_length};
    return long_ip_of(text, entry);
}

// The status of `entry`, a record of a line of `text`.
inline std::string_view status_of(std::string_view text, const log_entry& entry) noexcept
{
    assert(entry.status_at < text.size());
    assert(entry.status_length == long_status ||
           entry.status_length <= text.size() - entry.status_at);
    if (entry.status_length != long_status) {
        return {text.data() + entry.status_at, entry.status_length};
    }
    return long_status_of(text, entry);
}

} // namespace LOGREPORT_SIMD_VARIANT
