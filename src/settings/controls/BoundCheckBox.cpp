/*
 * Keeps a check box in step with a value read and written through two callbacks. A click writes
 * the clicked state, then refresh() shows whatever read() returns now.
 */
#include "settings/controls/BoundCheckBox.h"

#include "views/look/ViewStyle.h"

namespace norvex {

BoundCheckBox::BoundCheckBox(const QString& title, std::function<bool()> read, std::function<void(bool)> write,
                             QWidget* parent)
    : AccentCheckBox(title, parent), read_(std::move(read)), write_(std::move(write))
{
    if (!title.isEmpty()) setFont(ViewStyle::styledFont(font(), ViewStyle::TextStyle::caption));
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        write_(on);
        refresh();
    });
    refresh();
}

void BoundCheckBox::refresh()
{
    const bool on = read_();
    if (isChecked() == on) return;
    // The signals stay blocked while the state is set, so listeners do not see the refresh as a
    // change the person made.
    const QSignalBlocker quiet(this);
    setChecked(on);
}

}  // namespace norvex
