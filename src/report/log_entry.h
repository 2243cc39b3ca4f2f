// The record of one line that fits the format.
//
// A record holds no text of its own: its fields stay where they are, in the
// log's bytes, which the record list holds with the records in one value
// (`searched_log`), so that no record can outlive its texts. A line that
// fits, read from its address on, has only one reading by the format, so a
// record needs no more than where its address starts and where its status
// starts: every field is found again from those two offsets by a short
// forward scan. The two fields that the report shows, the address and the
// status, also keep their lengths, in the room that the offsets' alignment
// leaves free anyway, so that the report reads them without a scan; a length
// too large for its few bytes is marked as such, and that field is scanned
// like the others (it ends at the first whitespace, or at the first byte
// that is not a digit). The two labels are kept as indices into their rule
// lists. Offsets are `std::size_t`, so that any field of any file that fits
// in memory can be reached: a record is 24 bytes on a 64-bit system and 16
// on a 32-bit one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "heap_array.h"
#include "user_agent_rules.h"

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

// The record of a fit whose address and status lie at `ip` and `status` in
// the log, with `ip_length` and `status_length` bytes, and the labels of its
// user agent.
log_entry make_entry(std::size_t ip, std::size_t ip_length, std::size_t status,
                     std::size_t status_length, label_indices labels) noexcept;

// The log's bytes and the records of its lines that fit, as one value.
struct searched_log {
    heap_array<char> text;         // the log, `text.size` bytes
    heap_array<log_entry> entries; // in line order
};

inline std::string_view log_text(const searched_log& log) noexcept
{
    return {log.text.data.get(), log.text.size};
}

// Every field of a record, as views into the log.
struct entry_fields {
    std::string_view ip;
    std::string_view timestamp;
    std::string_view request;
    std::string_view status;
    std::string_view bytes;
    std::string_view referrer;
    std::string_view os;
    std::string_view browser;
};

// The address of `entry`, a record of a line of `text`.
std::string_view ip_of(std::string_view text, const log_entry& entry) noexcept;

// The status of `entry`, a record of a line of `text`.
std::string_view status_of(std::string_view text, const log_entry& entry) noexcept;

// All fields of `entry`, a record of a line of `text`.
entry_fields fields_of(std::string_view text, const log_entry& entry) noexcept;

// Every field of the record at `index` (< `log.entries.size`).
entry_fields fields_of(const searched_log& log, std::size_t index) noexcept;
