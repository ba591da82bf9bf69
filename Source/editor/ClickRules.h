// What a click on each switch's button does to the parameters. Each change is wrapped in a host
// gesture of its own, in the order of the rule.
#pragma once

#include "plugin/Parameters.h"

#include <optional>

namespace varnock::clickRules
{
struct ClickRule
{
    Parameter clicked;

    /** The three mode keys act as one selector: the clicked mode goes on whatever the click did to
        its key's own toggle state (the next tick puts that back). Other switches take the toggle
        state the click gave their button. */
    bool alwaysOn;

    /** Turned off inside the clicked parameter's own gesture: a click on TYPE-N nests the NORMAL
        gesture inside its own. */
    std::optional<Parameter> offWithin;

    /** Turned off after it, each in a gesture of its own. */
    std::optional<Parameter> offAfter[2];
};

inline constexpr ClickRule rules[] = {
    {Parameter::enable, false, {}, {}},
    {Parameter::normal, true, {}, {Parameter::typeA, Parameter::typeN}},
    {Parameter::typeA, true, {}, {Parameter::normal, Parameter::typeN}},
    {Parameter::typeN, true, Parameter::normal, {Parameter::typeA}},
    // At most one side is soloed after a click.
    {Parameter::soloL, false, {}, {Parameter::soloR}},
    {Parameter::soloR, false, {}, {Parameter::soloL}},
    {Parameter::invertL, false, {}, {}},
    {Parameter::invertR, false, {}, {}},
};

constexpr const ClickRule* ruleFor(Parameter clicked)
{
    for (const auto& rule : rules)
        if (rule.clicked == clicked)
            return &rule;
    return nullptr;
}
} // namespace varnock::clickRules
