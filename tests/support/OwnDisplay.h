#pragma once

namespace norvex::test {

// Runs this test program again with the same arguments on an X server of its own, small unless the
// program asks for another size, with the openbox window manager, and returns the run's exit status;
// the server ends with the run. Without a server the run has no DISPLAY, so its tests report the
// missing service.
int rerunOnOwnDisplay(int argc, char** argv);

// Defined once at namespace scope by a test program whose screen must be of another size (one
// whose tests change it, say).
struct OwnDisplaySize {
    OwnDisplaySize(int width, int height);
};

// Whether this process is that run.
bool onOwnDisplay();

}  // namespace norvex::test
