#pragma once

#include "platform/net/HttpClient.h"

#include <string>
#include <vector>

namespace norvex::test {

// One way an action's request ends, with the text a failure shows ("" for success).
struct Outcome {
    const char* name;
    HttpResult result;
    std::string failure;
};

inline HttpResult answered(const std::string& body, int status = 200)
{
    return HttpResponse{status, body};
}

// The three failures every action meets: a refusal with the site's text, a bare 500, no answer.
inline const std::vector<Outcome>& failures()
{
    static const std::vector<Outcome> outcomes = {
        {"refused with a text", answered("Not for this account.\n", 403), "Not for this account."},
        {"500 without a text", answered("", 500), "The site answered 500."},
        {"no answer", TransportError{"timed out", true}, "Could not reach the site."},
    };
    return outcomes;
}

}  // namespace norvex::test
