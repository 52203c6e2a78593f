#pragma once

#include <string>
#include <vector>

namespace norvex {

// Texts as a list: ["first", "second"].
std::string quotedList(const std::vector<std::string>& texts);

// Collects the texts of failed cases of a built-in check, which keeps going after a failure.
class CheckReport {
public:
    // Adds `failure` unless `passed`.
    void expect(bool passed, std::string failure);

    bool passed() const { return failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }

    // On a failure prints "<prefix>" + the list as one line to standard output. Returns passed().
    bool finish(const std::string& prefix) const;

private:
    std::vector<std::string> failures_;
};

}  // namespace norvex
