#pragma once

#include <QPushButton>

namespace norvex {

// A push button in the small control size: standard, filled with the accent (prominent), or link
// text in the accent without a bezel. Follows light and dark.
class TextButton : public QPushButton {
public:
    enum class Kind { standard, prominent, link };

    TextButton(const QString& text, Kind kind = Kind::standard, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }

    // As small as the text: the desktop's minimum button width would crowd a narrow window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyKind();
    Kind kind_;
};

}  // namespace norvex
