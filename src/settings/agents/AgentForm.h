#pragma once

#include "settings/look/AgentPageLook.h"
#include "views/look/ViewStyle.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace norvex {

class DescribeBlock;
class FieldsBlock;
class InSessionBlock;
class SessionStore;
class StartersBlock;
class ToolsBlock;

// The agent form: the session's agents, the four blocks that fill the draft, the error line and
// the row that adds the agent. Return adds it, except in the description (which designs one) and
// in the instructions (a line break).
class AgentForm : public QWidget {
public:
    explicit AgentForm(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // A block's title: caption, semibold, secondary.
    static ViewStyle::StyledLabel* label(const std::string& title, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return scroll_; }
    InSessionBlock* inSession() const { return inSession_; }
    StartersBlock* starters() const { return starters_; }
    DescribeBlock* describe() const { return describe_; }
    FieldsBlock* fields() const { return fields_; }
    ToolsBlock* tools() const { return tools_; }
    QLabel* errorLine() const { return error_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* addButton() const { return add_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<AddButtonLook> addLook_;
    QScrollArea* scroll_;
    InSessionBlock* inSession_;
    StartersBlock* starters_;
    DescribeBlock* describe_;
    FieldsBlock* fields_;
    ToolsBlock* tools_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* add_;
};

}  // namespace norvex
