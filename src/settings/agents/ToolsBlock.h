#pragma once

#include "settings/look/AgentFormLook.h"
#include "store/records/ConnServer.h"
#include "views/look/KeyedWidgets.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace norvex {

class ServerPicker;
class SessionStore;

// "Tools it can use": a picker per connected server and the limits per agent; or why there are
// none (signed out, nothing connected). A server's picker is made again only when the server changed.
class ToolsBlock : public QWidget {
public:
    explicit ToolsBlock(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    QLabel* signInText() const { return signIn_; }
    QLabel* noneText() const { return none_; }
    QLabel* note() const { return note_; }
    ServerPicker* picker(const std::string& serverId) const;
    std::vector<ServerPicker*> pickers() const;

private:
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<ToolsLook> look_;
    QLabel* signIn_;
    QLabel* none_;
    QWidget* servers_;
    QVBoxLayout* serverColumn_;
    KeyedWidgets<ConnServer> pickers_;
    QLabel* note_;
};

}  // namespace norvex
