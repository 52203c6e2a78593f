#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norvex {

class TileSession;

// The tile row's small pop-up forms. Each keeps what was typed while the row stays shown.
class TileCardForm : public QFrame {
    Q_OBJECT
public:
    TileCardForm(TileSession* tile, QWidget* parent);
    void popUpBelow(QWidget* anchor);

    QLineEdit* titleField;
    QPlainTextEdit* linesEditor;
    QCheckBox* accentSwitch;
    QPushButton* showButton;

private:
    void showCard();
    TileSession* tile_;
};

class TileVideoForm : public QFrame {
    Q_OBJECT
public:
    TileVideoForm(TileSession* tile, QWidget* parent);
    void popUpBelow(QWidget* anchor);

    QLineEdit* urlField;
    QCheckBox* loopSwitch;
    QCheckBox* soundSwitch;
    QPushButton* showButton;

private:
    void showVideo();
    TileSession* tile_;
};

}  // namespace norvex
