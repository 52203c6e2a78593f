#pragma once

namespace norvex {

// The whole application in a dark or a light palette, whatever the desktop's is.
void applyAppearance(bool dark);

}  // namespace norvex
