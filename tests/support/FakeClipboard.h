#pragma once

#include "platform/desktop/Clipboard.h"

#include <map>
#include <optional>
#include <string>

namespace norvex::test {

class FakeClipboard final : public Clipboard {
public:
    std::optional<std::string> plainText;
    std::map<std::string, std::string> byType;
    std::optional<std::string> text() const override { return plainText; }
    void setText(const std::string& text) override
    {
        byType.clear();
        plainText = text;
    }
    std::optional<std::string> data(const std::string& type) const override
    {
        auto found = byType.find(type);
        if (found == byType.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace norvex::test
