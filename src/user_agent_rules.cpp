#include "user_agent_rules.h"

namespace {

template <std::size_t N>
std::string_view first_hit(const std::array<user_agent_rule, N>& rules,
                           std::string_view fallback, std::string_view user_agent)
{
    for (const user_agent_rule& rule : rules) {
        if (user_agent.find(rule.marker) != std::string_view::npos) return rule.label;
    }
    return fallback;
}

} // namespace

std::string_view classify_os(std::string_view user_agent)
{
    return first_hit(os_rules, os_fallback, user_agent);
}

std::string_view classify_browser(std::string_view user_agent)
{
    return first_hit(browser_rules, browser_fallback, user_agent);
}
