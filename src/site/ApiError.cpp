#include "site/ApiError.h"

#include "util/ShortText.h"
#include "util/TextTrim.h"
#include "util/Utf8.h"

#include <QString>

namespace norvex {

// Turns one HTTP answer into an ApiResult. A transport error passes through unchanged, and 2xx
// gives the raw body.
ApiResult mapAnswer(const HttpResult& answer)
{
    if (const auto* error = std::get_if<TransportError>(&answer)) return ApiResult::failure(*error);
    const auto& response = std::get<HttpResponse>(answer);
    if (response.status >= 200 && response.status <= 299) return ApiResult::success(response.body);
    const std::string text = trimWhitespace(validUtf8(response.body));
    // Shown and logged by every caller: never whole, however much the site wrote.
    if (!text.empty() && text[0] != '<') return ApiResult::failure(ApiError{shortText(text), response.status});
    // For example, a 503 whose body is empty or starts with "<html>" gives "The site answered
    // 503.".
    return ApiResult::failure(ApiError{"The site answered " + std::to_string(response.status) + ".", response.status});
}

}  // namespace norvex
