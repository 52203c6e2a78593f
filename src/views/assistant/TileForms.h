#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace norvex {

class TileSession;

// A small pop-up form of the tile row, ending in a "Show" button that one field enables. It keeps
// what was typed while the row stays shown.
class TilePopupForm : public QFrame {
    Q_OBJECT
public:
    QPushButton* showButton;

protected:
    TilePopupForm(TileSession* tile, QWidget* parent);
    // Adds the "Show" button: enabled while `canShow` holds for the text of `gate`.
    void addShowButton(QLineEdit* gate, std::function<bool(const std::string&)> canShow, std::function<void()> show);

    QVBoxLayout* layout_;
    QPointer<TileSession> tile_;  // the forms act only while the tile exists
};

class TileCardForm : public TilePopupForm {
    Q_OBJECT
public:
    TileCardForm(TileSession* tile, QWidget* parent);

    QLineEdit* titleField;
    QPlainTextEdit* linesEditor;
    QCheckBox* accentSwitch;
};

class TileVideoForm : public TilePopupForm {
    Q_OBJECT
public:
    TileVideoForm(TileSession* tile, QWidget* parent);

    QLineEdit* urlField;
    QCheckBox* loopSwitch;
    QCheckBox* soundSwitch;
};

}  // namespace norvex
