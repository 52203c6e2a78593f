#pragma once

#include <string>
#include <vector>

namespace norvex {

// Collects the texts of failed cases of a built-in check, which keeps going after a failure.
class CheckReport {
public:
    // Adds `failure` unless `passed`.
    void expect(bool passed, std::string failure);

    bool passed() const { return failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }

    // The failures as a list: ["first", "second"].
    std::string listText() const;

    // On a failure prints "<prefix>" + the list as one line to standard output. Returns passed().
    bool finish(const std::string& prefix) const;

private:
    std::vector<std::string> failures_;
};

}  // namespace norvex
