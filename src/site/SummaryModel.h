#pragma once

#include <string>
#include <vector>

namespace norvex {

struct SummarySection {
    std::string id;
    std::string title;
    std::vector<std::string> items;
    bool checklist = false;  // next steps
    bool operator==(const SummarySection&) const = default;
};

// What the summary tab shows: the final notes, the report or the running notes.
struct SummaryModel {
    std::string title;
    std::vector<SummarySection> sections;
    bool final = false;
    bool operator==(const SummaryModel&) const = default;
};

}  // namespace norvex
