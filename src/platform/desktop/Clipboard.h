#pragma once

#include <optional>
#include <string>

namespace norvex {

// The desktop's clipboard as the models use it. Main thread.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The plain text on the clipboard, or nothing.
    virtual std::optional<std::string> text() const = 0;
    // The clipboard's data of one MIME type, or nothing when it offers none.
    virtual std::optional<std::string> data(const std::string& mimeType) const = 0;
    // Replaces whatever the clipboard held by `text` as plain text.
    virtual void setText(const std::string& text) = 0;
};

}  // namespace norvex
