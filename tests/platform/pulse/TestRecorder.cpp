// A separate recording process for the capture-client tests: records from the default source,
// paused from the start when "--corked" is given, until it is killed.
#include "support/TestRecording.h"

#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    bool corked = false;
    for (int i = 1; i < argc; ++i) corked = corked || std::strcmp(argv[i], "--corked") == 0;
    if (!norvex::test::startRecording(corked)) return 1;
    for (;;) pause();
}
