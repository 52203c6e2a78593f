/*
 * Declares the footer widget and getters for its child widgets and for the look it last applied.
 * look_ and rendered_ let render skip repeated looks. status_ and buttonsBox_ are the row that
 * arrange reflows.
 */
#pragma once

#include "views/ViewContext.h"
#include "views/footer/FooterLook.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace norvex {

class EmailRow;
class SessionStore;
class SymbolLabel;
class TileRow;
class TrailingButtons;
class VoiceRow;

// The bottom of the column: where the session lives and what becomes of it, with the actions that
// fit; the notes e-mail, voice agent and camera tile rows; the microphone line.
class FooterView : public QWidget {
public:
    FooterView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);

    // Holds what render last applied, which can lag the store until its next signal.
    const FooterLook& look() const { return look_; }
    SymbolLabel* symbol() const { return symbol_; }
    QLabel* headline() const { return headline_; }
    QLabel* subline() const { return subline_; }
    QPushButton* copyLinkButton() const { return copyLink_; }
    QPushButton* whiteboardButton() const { return whiteboard_; }
    QPushButton* documentButton() const { return document_; }
    QPushButton* openInBrowserButton() const { return openInBrowser_; }
    QPushButton* signInButton() const { return signIn_; }
    EmailRow* emailRow() const { return email_; }
    VoiceRow* voiceRow() const { return voice_; }
    TileRow* tileRow() const { return tile_; }
    QWidget* micLine() const { return micLine_; }
    QLabel* micText() const { return micText_; }
    SymbolLabel* micSymbol() const { return micSymbol_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void arrange();

    std::shared_ptr<SessionStore> store_;
    // Compared with each freshly computed look so render can return early.
    FooterLook look_;
    // False until the first render, which applies its look unconditionally.
    bool rendered_ = false;
    // The status row's layout, kept so arrange can hand it to placeIn.
    QBoxLayout* status_;
    TrailingButtons* buttonsBox_;
    SymbolLabel* symbol_;
    QLabel* headline_;
    QLabel* subline_;
    QPushButton* copyLink_;
    QPushButton* whiteboard_;
    QPushButton* document_;
    QPushButton* openInBrowser_;
    QPushButton* signIn_;
    EmailRow* email_;
    VoiceRow* voice_;
    TileRow* tile_;
    QWidget* micLine_;
    QLabel* micText_;
    SymbolLabel* micSymbol_;
};

}  // namespace norvex
