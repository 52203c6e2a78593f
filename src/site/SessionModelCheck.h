#pragma once

#include "site/SessionModel.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// How the check hands an event to a model; a test can swap it to prove that a broken rule is caught.
using ApplyEvent = std::function<void(SessionModel&, std::string_view event, std::string_view data)>;

// Judges the cases of the built-in check: a failed case writes "session model: " + its label.
class ModelCheckReport {
public:
    explicit ModelCheckReport(std::ostream& out) : out_(out) {}
    void expect(bool condition, const std::string& label);
    bool passed() const { return passed_; }

private:
    std::ostream& out_;
    bool passed_ = true;
};

// "[1, 2, -1]" and "[\"a\", \"b\"]", as check labels write lists.
std::string listText(const std::vector<std::int64_t>& values);
std::string listText(const std::vector<std::string>& texts);

// The cases of the pure rules, in the order the check runs them between the model's cases.
void checkTranslationCases(ModelCheckReport& report);
void checkAliasTextCases(ModelCheckReport& report);
void checkDisplayDocumentCases(ModelCheckReport& report);

bool runSessionModelCheck(std::ostream& out, const ApplyEvent& apply);

}  // namespace norvex
