/*
 * Declares the display window's view, its BlockInput (the value that decides whether a block's
 * widget is kept), and accessors that expose each header and body widget.
 */
#pragma once

#include "site/Display.h"
#include "views/ViewContext.h"
#include "views/display/DisplayLook.h"
#include "views/display/DisplayPictures.h"
#include "views/look/KeyedWidgets.h"

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace norvex {

class BlockView;
class DisplayModel;
class SymbolButton;

// The content of an agent display window: title, writer, update line and the stepper through
// revisions, then the shown revision's blocks. It only reads the model and asks it to step.
class DisplayView : public QWidget {
public:
    struct BlockInput {
        Display::Block block;
        std::optional<QUrl> folder;
        // Two inputs are equal only when both the block and the folder are equal.
        bool operator==(const BlockInput&) const = default;
    };

    DisplayView(std::shared_ptr<DisplayModel> model, const ViewContext& context, QWidget* parent = nullptr);

    // The look of the last render. The constructor runs render once, so this is filled from the
    // start.
    const DisplayLook& look() const { return look_; }
    QLabel* title() const { return title_; }
    QWidget* stepper() const { return stepper_; }
    SymbolButton* earlierButton() const { return earlier_; }
    SymbolButton* laterButton() const { return later_; }
    QLabel* counter() const { return counter_; }
    QLabel* agent() const { return agent_; }
    QLabel* updated() const { return updated_; }
    QLabel* olderVersion() const { return older_; }
    QScrollArea* body() const { return scroll_; }
    QLabel* nothingToShow() const { return nothing_; }
    QWidget* failure() const { return failure_; }
    QWidget* loading() const { return loading_; }
    // Built fresh on each call from blocks_' entries, in their order.
    std::vector<BlockView*> blocks() const;

private:
    void render();

    std::shared_ptr<DisplayModel> model_;
    // Declared after model_, so it is initialised second. Each BlockView receives it by reference.
    DisplayPictures pictures_;
    DisplayLook look_;
    bool rendered_ = false;
    QLabel* title_;
    QWidget* stepper_;
    SymbolButton* earlier_;
    QLabel* counter_;
    SymbolButton* later_;
    QLabel* agent_;
    QLabel* updated_;
    QLabel* older_;
    QScrollArea* scroll_;
    QVBoxLayout* content_;
    QLabel* nothing_;
    QWidget* failure_;
    QWidget* loading_;
    // Keyed by block position as a decimal string.
    KeyedWidgets<BlockInput> blocks_;
};

}  // namespace norvex
