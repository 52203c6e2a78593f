/*
 * Reads the account check's HTTP answer into an AccountAnswer and derives the log line for an
 * account change. readAccountAnswer runs on each answer, then accountChangeLine compares the
 * result with the account the app already knows.
 */
#include "app/desktop/AccountAnswer.h"

#include "util/Json.h"
#include "util/ShortText.h"

namespace norvex {

namespace {

std::optional<std::string> textAt(const Json::Value* object, const char* key)
{
    const Json::Value* value = Json::at(object, key);
    // A key that is absent or not a string gives nothing.
    if (!value || !value->is_string()) return std::nullopt;
    // Shown on one line: the menu's, the window's footer.
    return oneLine(shortText(value->get_ref<const std::string&>()));
}

}  // namespace

AccountAnswer readAccountAnswer(int status, const std::string& body)
{
    AccountAnswer answer;
    // Any other status, including 0 for no answer, returns unknown without reading the body.
    if (status != 200 && status != 401) return answer;
    const std::optional<Json::Value> parsed = Json::parse(body);
    const Json::Value* object = parsed && parsed->is_object() ? &*parsed : nullptr;
    // The name is read for both 200 and 401; a 401 keeps only the name.
    answer.name = textAt(object, "name");
    if (status == 401) {
        answer.kind = AccountAnswer::Kind::notSignedIn;
        return answer;
    }
    answer.kind = AccountAnswer::Kind::signedIn;
    // A missing e-mail becomes empty, and accountChangeLine still treats that as an account.
    answer.account = textAt(object, "email").value_or("");
    answer.keepAudio = Json::isTrue(Json::at(object, "keepAudio"));
    answer.keepVideo = Json::isTrue(Json::at(object, "keepVideo"));
    return answer;
}

std::optional<std::string> accountChangeLine(const std::optional<std::string>& current, const AccountAnswer& answer)
{
    if (answer.kind == AccountAnswer::Kind::notSignedIn && current) return "not connected to an account";
    // Example: known "a@x" and answered "b@x" gives the connected line; the same address gives
    // nothing. An unknown answer never gives a line.
    if (answer.kind == AccountAnswer::Kind::signedIn && (!current || *current != answer.account)) {
        return "connected to an account";
    }
    return std::nullopt;
}

}  // namespace norvex
