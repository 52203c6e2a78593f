#pragma once

#include "views/look/ElidedLabel.h"

#include <functional>

namespace norvex {

// One line of link text in the accent colour; a click hands its address to `open`.
class LinkLabel : public ElidedLabel {
public:
    LinkLabel(const QString& text, std::string address, std::function<void(const std::string&)> open,
              ViewStyle::TextStyle style = ViewStyle::TextStyle::caption, QWidget* parent = nullptr);
    const std::string& address() const { return address_; }
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string address_;
    std::function<void(const std::string&)> open_;
};

}  // namespace norvex
