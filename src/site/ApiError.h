#pragma once

#include "platform/net/HttpClient.h"

#include <string>
#include <variant>

namespace norvex {

// A site answer that is not a success, or an address that cannot be built. `status` is 0 when
// there was no HTTP status.
struct ApiError {
    std::string message;
    int status = 0;
    bool operator==(const ApiError&) const = default;
};

// What a site request ends with: the body bytes of a 2xx answer, an ApiError, or the transport's
// own error unchanged.
class ApiResult {
public:
    static ApiResult success(std::string body) { return ApiResult(std::move(body)); }
    static ApiResult failure(ApiError error) { return ApiResult(std::move(error)); }
    static ApiResult failure(TransportError error) { return ApiResult(std::move(error)); }

    bool ok() const { return std::holds_alternative<std::string>(value_); }
    const std::string& body() const { return std::get<std::string>(value_); }
    const ApiError* apiError() const { return std::get_if<ApiError>(&value_); }
    const TransportError* transportError() const { return std::get_if<TransportError>(&value_); }

    // The site's text for an ApiError, else `transportText` (e.g. "Could not reach the site.").
    std::string messageOr(const std::string& transportText) const
    {
        if (const ApiError* error = apiError()) return error->message;
        return transportText;
    }
    // The site's text for an ApiError, else the transport's own description.
    std::string description() const
    {
        if (const ApiError* error = apiError()) return error->message;
        if (const TransportError* error = transportError()) return error->description;
        return "";
    }

private:
    template <typename T>
    explicit ApiResult(T value) : value_(std::move(value))
    {
    }
    std::variant<std::string, ApiError, TransportError> value_;
};

// Maps an HTTP answer by the site's rules: 2xx gives its body; any other status an ApiError with
// the trimmed body text (cut short, see shortText()), or "The site answered <status>." when that is
// empty or starts with "<".
ApiResult mapAnswer(const HttpResult& answer);

}  // namespace norvex
