// Reducing a user agent to an operating-system family and a browser family.
//
// Each family comes from a fixed, ordered list of rules: the first rule whose
// marker occurs in the user agent (an exact, case-sensitive substring) gives
// the label, and the list's fallback when none does. The lists are data, held
// against the manual page by its test; both are applied in one pass over the
// user agent, and a record keeps the rules' one-byte indices, not the labels.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct user_agent_rule {
    std::string_view marker;
    std::string_view label;
};

inline constexpr std::array<user_agent_rule, 7> os_rules{{
    {"Windows NT 10.0", "Windows 10/11"},
    {"Windows NT 6.1", "Windows 7"},
    {"iPhone", "iOS (iPhone)"},
    {"iPad", "iOS (iPad)"},
    {"Android", "Android"},
    {"Macintosh", "macOS"},
    {"Linux", "Linux"},
}};
inline constexpr std::string_view os_fallback = "Unknown OS";

inline constexpr std::array<user_agent_rule, 6> browser_rules{{
    {"Edg/", "Microsoft Edge"},
    {"OPR/", "Opera"},
    {"Chrome/", "Google Chrome"},
    {"Safari/", "Apple Safari"},
    {"Firefox/", "Mozilla Firefox"},
    {"curl/", "curl (CLI Tool)"},
}};
inline constexpr std::string_view browser_fallback = "Unknown Browser/Bot";

// The rules that gave the two labels: an index into each list, the list's
// size standing for its fallback.
struct label_indices {
    std::uint8_t os;
    std::uint8_t browser;
};

constexpr std::string_view os_label(std::uint8_t index) noexcept
{
    return index < os_rules.size() ? os_rules[index].label : os_fallback;
}

constexpr std::string_view browser_label(std::uint8_t index) noexcept
{
    return index < browser_rules.size() ? browser_rules[index].label : browser_fallback;
}

label_indices classify_indices(std::string_view user_agent) noexcept;
