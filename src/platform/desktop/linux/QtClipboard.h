#pragma once

#include "platform/desktop/Clipboard.h"

namespace norvex {

// The application's clipboard through Qt.
class QtClipboard final : public Clipboard {
public:
    std::optional<std::string> text() const override;
    std::optional<std::string> data(const std::string& mimeType) const override;
    void setText(const std::string& text) override;
};

}  // namespace norvex
