#pragma once

#include "support/FakeSite.h"

#include <string>

namespace norvex::test {

// The assistant's chat of session `token` over the meeting of the fake site tried by hand: the
// thread starts empty, and each question gets an answer from what the meeting said, with the turns
// it rests on.
void serveChat(FakeSite& site, const std::string& token);

}  // namespace norvex::test
