#include "site/ApiError.h"

#include "util/Utf8.h"

namespace norvex {

namespace {

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

ApiResult mapAnswer(const HttpResult& answer)
{
    if (const auto* error = std::get_if<TransportError>(&answer)) return ApiResult::failure(*error);
    const auto& response = std::get<HttpResponse>(answer);
    if (response.status >= 200 && response.status <= 299) return ApiResult::success(response.body);
    const std::string text = trimmed(validUtf8(response.body));
    if (!text.empty() && text[0] != '<') return ApiResult::failure(ApiError{text, response.status});
    return ApiResult::failure(ApiError{"The site answered " + std::to_string(response.status) + ".", response.status});
}

}  // namespace norvex
