#include "site/ApiError.h"

#include "util/Utf8.h"

#include <QString>

namespace norvex {

namespace {

// Unicode white space and line breaks, not only ASCII: a page of no-break spaces is still blank.
std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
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
