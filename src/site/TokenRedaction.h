#pragma once

#include <string>

namespace norvex {

// `text` with every occurrence of the session token replaced by "…", so that texts which echo a
// session address (site answers, socket close reasons) can go to the log.
std::string withoutToken(std::string text, const std::string& token);

// `text` with every run of 20 or more token characters ("a" to "z", "2" to "7") replaced by "…":
// a token stays out of the log also where junk around it keeps it from being read as one. Runs are
// read after percent-decoding and without tabs and line breaks, as a browser reads an address, so
// neither an escaped letter ("%61" for "a") nor a wrapped line hides a token; what is left keeps its
// escapes as they came.
std::string withoutTokenShapedRuns(const std::string& text);

}  // namespace norvex
