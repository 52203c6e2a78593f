#pragma once

#include "settings/look/AgentFormLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;

namespace norvex {

class SessionStore;
class SyncedLineEdit;

// "Or describe it in a few words": a field the site designs an agent from (Return designs too),
// or, while signed out, the way to sign in.
class DescribeBlock : public QWidget {
public:
    explicit DescribeBlock(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    QWidget* signedOutRow() const { return signedOut_; }
    QPushButton* signInButton() const { return signIn_; }
    QWidget* fieldRow() const { return fieldRow_; }
    SyncedLineEdit* field() const { return field_; }
    QPushButton* designButton() const { return design_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<DescribeLook> look_;
    QWidget* signedOut_;
    QPushButton* signIn_;
    QWidget* fieldRow_;
    SyncedLineEdit* field_;
    QPushButton* design_;
};

}  // namespace norvex
