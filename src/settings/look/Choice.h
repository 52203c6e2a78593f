#pragma once

#include <string>
#include <vector>

namespace norvex {

// One entry of a picker: the text shown and the value it stands for.
template <typename Value>
struct Choice {
    std::string label;
    Value value;
    bool operator==(const Choice&) const = default;
};

// The position of the entry that stands for `value`; -1 when none does, so the picker shows no
// selection.
template <typename Value>
int choiceIndex(const std::vector<Choice<Value>>& choices, const Value& value)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value == value) return int(i);
    return -1;
}

// The labels alone, in order.
template <typename Value>
std::vector<std::string> choiceLabels(const std::vector<Choice<Value>>& choices)
{
    std::vector<std::string> labels;
    labels.reserve(choices.size());
    for (const auto& choice : choices) labels.push_back(choice.label);
    return labels;
}

}  // namespace norvex
