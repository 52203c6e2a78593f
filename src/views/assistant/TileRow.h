#pragma once

#include "assistant/TilePreset.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;

namespace norvex {

class TileCardForm;
class TileSession;
class TileVideoForm;

// The footer row that shows and fills the meeting bot's camera tile; pictures can be dropped on it.
class TileRow : public QWidget {
    Q_OBJECT
public:
    explicit TileRow(TileSession* tile, QWidget* parent = nullptr);

    // A drop of file addresses or pictures; only its first item is used.
    static bool acceptsDrop(const QMimeData& mime);
    void takeDrop(const QMimeData& mime);
    bool targeted() const { return targeted_; }

    QLabel* thumbnail;
    QLabel* statusLine;
    QProgressBar* busyIndicator;
    QWidget* controls;
    QPushButton* imageButton;
    QPushButton* pasteButton;
    QPushButton* presetButton;
    QMenu* presetMenu;
    QPushButton* cardButton;
    QPushButton* videoButton;
    QCheckBox* shareBox;
    QPushButton* clearButton;
    QLabel* errorLine;
    TileCardForm* cardForm;
    TileVideoForm* videoForm;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void setTargeted(bool targeted);

    QPointer<TileSession> tile_;
    bool targeted_ = false;
    std::vector<TilePreset> shownPresets_;
};

}  // namespace norvex
