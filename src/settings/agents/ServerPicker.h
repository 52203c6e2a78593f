#pragma once

#include "settings/look/ServerPickerLook.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace norvex {

class BoundCheckBox;
class Disclosure;
class RichText;
class SessionStore;

// One connected tool server: its name, a warning when it needs signing in again and how many of
// its tools the draft takes, over a check box and a rich text per tool (built the first time it
// opens). It starts
// open when the draft already takes tools from it. Ticking a tool changes the store's draft.
class ServerPicker : public QWidget {
public:
    ServerPicker(std::shared_ptr<SessionStore> store, ConnServer server, QWidget* parent = nullptr);

    const ConnServer& server() const { return server_; }
    Disclosure* disclosure() const { return disclosure_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* reauthLabel() const { return reauth_; }
    QLabel* countLabel() const { return count_; }
    // Empty until the picker was first opened.
    const std::vector<BoundCheckBox*>& toolBoxes() const { return boxes_; }
    const std::vector<RichText*>& toolLabels() const { return labels_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeTools();
    void follow();
    void styleLabels();

    std::shared_ptr<SessionStore> store_;
    ConnServer server_;
    std::optional<ServerLabelLook> look_;
    Disclosure* disclosure_;
    QLabel* name_;
    QLabel* reauth_;
    QLabel* count_;
    std::vector<BoundCheckBox*> boxes_;
    std::vector<RichText*> labels_;
};

}  // namespace norvex
