#pragma once

#include <QCheckBox>

namespace norvex {

// A check box whose box is drawn here, ticked in the accent; its title and focus are the desktop
// style's. Some styles fill a ticked box with a colour of their own and mark it in the window's
// highlight text, which is ours and can be as dark as their fill.
class AccentCheckBox : public QCheckBox {
public:
    explicit AccentCheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norvex
