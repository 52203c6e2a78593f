#pragma once

class QWidget;

namespace norvex {

// Of this application's shown windows, the one the window manager stacks highest, or null: off X,
// without a window manager's stacking list, or with none of them shown. Main thread; asks the X
// server on Qt's own connection.
QWidget* windowInFront();

}  // namespace norvex
