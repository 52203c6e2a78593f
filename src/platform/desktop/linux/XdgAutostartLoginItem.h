#pragma once

#include "platform/desktop/LoginItem.h"

#include <string>

namespace norvex {

// The login item as an XDG autostart entry: on while the file exists and does not say
// Hidden=true. The entry starts the program with "--login-item", so it knows how it was launched.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `filePath`: the entry's file; `programPath`: the program it starts.
    XdgAutostartLoginItem(std::string filePath, std::string programPath);

    bool enabled() override;
    std::optional<std::string> enable() override;
    std::optional<std::string> disable() override;

    // $XDG_CONFIG_HOME/autostart/norvex-audio.desktop.
    static std::string standardPath();
    // The entry's Exec value: the program quoted by the entry format's rules, then "--login-item".
    // Nothing when the path holds a control character, which no entry line can carry.
    static std::optional<std::string> execLine(const std::string& programPath);

private:
    std::string filePath_;
    std::string programPath_;
};

}  // namespace norvex
