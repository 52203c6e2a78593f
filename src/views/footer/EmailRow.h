#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace norvex {

class ElidedLabel;
class SessionStore;
class SymbolLabel;
class TrailingButtons;

// The footer's row for the address that gets the session's notes: the saved address with
// "Change" and "Turn off", or a field to enter one.
class EmailRow : public QWidget {
public:
    explicit EmailRow(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // Whether the field looks like an address: trimmed of blanks, it holds "@" and "." and no space.
    static bool plausible(const std::string& field);

    QWidget* savedRow() const { return savedRow_; }
    ElidedLabel* savedText() const { return savedText_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* turnOffButton() const { return turnOff_; }
    QWidget* entryRow() const { return entryRow_; }
    QLineEdit* field() const { return field_; }
    QPushButton* setButton() const { return set_; }
    QLabel* message() const { return message_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void arrange();
    void submit();

    std::shared_ptr<SessionStore> store_;
    QWidget* savedRow_;
    QBoxLayout* savedLine_;
    SymbolLabel* envelope_;
    ElidedLabel* savedText_;
    TrailingButtons* savedButtons_;
    QPushButton* change_;
    QPushButton* turnOff_;
    QWidget* entryRow_;
    QLineEdit* field_;
    QPushButton* set_;
    QLabel* message_;
};

}  // namespace norvex
