#include "rule_labels.h"

user_agent_labels classify(std::string_view user_agent)
{
    const label_indices rules = classify_indices(user_agent);
    return {.os = os_label(rules.os), .browser = browser_label(rules.browser)};
}

std::string_view classify_os(std::string_view user_agent)
{
    return classify(user_agent).os;
}

std::string_view classify_browser(std::string_view user_agent)
{
    return classify(user_agent).browser;
}
