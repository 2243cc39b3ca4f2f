#include "block_text.h"

#include <algorithm>
#include <span>

#include "records/user_agent_rules.h"
#include "report/report_layout.h"

namespace {

// `text` in double quotes.
std::string in_quotes(std::string_view text)
{
    return std::string(1, '"').append(text).append(1, '"');
}

bool is_label_of(std::span<const user_agent_rule> rules, std::string_view fallback,
                 std::string_view value)
{
    return value == fallback ||
           std::any_of(rules.begin(), rules.end(),
                       [value](const user_agent_rule& rule) { return rule.label == value; });
}

// Empty when `value` may stand in the row of `field`; otherwise why not.
std::string value_difference(block_field field, std::string_view value)
{
    const bool known = field == block_field::os ? is_label_of(os_rules, os_fallback, value)
                       : field == block_field::browser
                           ? is_label_of(browser_rules, browser_fallback, value)
                           : true;
    return known ? "" : in_quotes(value) + " is no label of its rule list";
}

} // namespace

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string block_difference(const std::vector<std::string_view>& lines, std::size_t at,
                             std::string_view indent)
{
    for (const block_line& row : block_lines) {
        if (at == lines.size()) return "the block ends before " + in_quotes(row.label);
        std::string_view line = lines[at++];
        if (line.substr(std::min(indent.size(), line.size())) == "..." &&
            line.starts_with(indent)) {
            return ""; // the rest left out
        }
        if (!line.starts_with(indent) || !line.substr(indent.size()).starts_with(row.label) ||
            !line.ends_with(row.after) ||
            line.size() <= indent.size() + row.label.size() + row.after.size()) {
            return in_quotes(line) + " is not a line " +
                   in_quotes(
                       std::string(indent).append(row.label).append("VALUE").append(row.after));
        }
        line.remove_prefix(indent.size() + row.label.size());
        line.remove_suffix(row.after.size());
        if (std::string difference = value_difference(row.field, line); !difference.empty()) {
            return difference;
        }
    }
    if (at < lines.size() && lines[at].size() > indent.size() && !lines[at].starts_with('.') &&
        !lines[at].starts_with("```")) {
        return "the block goes on with " + in_quotes(lines[at]);
    }
    return "";
}

std::string example_block_difference(std::string_view text, std::string_view indent)
{
    const std::vector<std::string_view> lines = split(text, '\n');
    const std::string first = std::string(indent) + std::string(block_lines.front().label);
    bool any = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (!lines[at].starts_with(first)) continue;
        any = true;
        if (std::string difference = block_difference(lines, at, indent); !difference.empty()) {
            return "line " + std::to_string(at + 1) + ": " + difference;
        }
    }
    return any ? "" : "no line begins with " + in_quotes(first);
}
