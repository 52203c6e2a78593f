#pragma once

#include <optional>
#include <string>

namespace norvex {

// The account check's answer, read from its HTTP status and body.
struct AccountAnswer {
    enum class Kind {
        signedIn,     // 200: the key is bound
        notSignedIn,  // 401
        unknown,      // any other status, or no answer: changes nothing
    };
    Kind kind = Kind::unknown;
    std::string account;              // signedIn: the e-mail address, empty when the account gave none
    std::optional<std::string> name;  // the account's display name
    bool keepAudio = false;
    bool keepVideo = false;
    bool operator==(const AccountAnswer&) const = default;
};

// `status` 0 when no HTTP answer came. A body that is not a JSON object counts as an empty one.
AccountAnswer readAccountAnswer(int status, const std::string& body);

// The log line when the answer changes the account: "connected to an account" for a new or
// different account, "not connected to an account" when a known one is gone.
std::optional<std::string> accountChangeLine(const std::optional<std::string>& current, const AccountAnswer& answer);

}  // namespace norvex
