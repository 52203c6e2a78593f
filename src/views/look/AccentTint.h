#pragma once

class QWidget;

namespace norvex {

// Makes the accent colour the highlight of `root` and everything in it (check boxes, progress,
// selections), and keeps it so when the palette turns light or dark.
void tintWithAccent(QWidget* root);

}  // namespace norvex
