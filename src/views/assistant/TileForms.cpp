/*
 * Builds two small pop-up forms for the camera tile, one for a text card and one for a video
 * address, on a shared base. The base sets up a fixed-width pop-up frame with a column layout;
 * each form adds its fields to that column and ends with a "Show" button. The button is gated by a
 * check on one field's text, and on click it sends the trimmed field values to the tile session.
 */
#include "views/assistant/TileForms.h"

#include "assistant/TileSession.h"
#include "util/TextTrim.h"
#include "views/assistant/TileRowLook.h"
#include "views/look/ViewStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace {

constexpr int kTileFormWidth = 260;

QCheckBox* smallSwitch(const QString& text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    return box;
}

}  // namespace

TilePopupForm::TilePopupForm(TileSession* tile, QWidget* parent) : QFrame(parent), tile_(tile)
{
    // A Popup window closes itself when the user clicks outside it.
    setWindowFlags(Qt::Popup);
    // The colours of the window it belongs to, placeholders and accent included.
    setAttribute(Qt::WA_WindowPropagation);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kTileFormWidth);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(12, 12, 12, 12);
    layout_->setSpacing(8);
    layout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TilePopupForm::addShowButton(QLineEdit* gate, std::function<bool(const std::string&)> canShow,
                                  std::function<void()> show)
{
    showButton = new QPushButton(QStringLiteral("Show"), this);
    showButton->setDefault(true);
    // Starts disabled, as the check only runs on a text change; text already in the gate field is
    // not checked until it is edited.
    showButton->setEnabled(false);
    layout_->addWidget(showButton);
    connect(gate, &QLineEdit::textChanged, this,
            [this, canShow](const QString& text) { showButton->setEnabled(canShow(text.toStdString())); });
    connect(showButton, &QPushButton::clicked, this, [this, show] {
        // The tile is re-checked through its guarded pointer at click time; the form hides either
        // way.
        if (tile_) show();
        // The fields are not cleared, so the typed values are still there when the form is shown
        // again.
        hide();
    });
}

TileCardForm::TileCardForm(TileSession* tile, QWidget* parent) : TilePopupForm(tile, parent)
{
    titleField = new QLineEdit(this);
    titleField->setPlaceholderText(QStringLiteral("Title"));
    linesEditor = new QPlainTextEdit(this);
    linesEditor->setFixedHeight(70);
    linesEditor->setFont(styledFont(linesEditor->font(), TextStyle::caption));
    accentSwitch = smallSwitch(QStringLiteral("Accent colour"), false, this);
    layout_->addWidget(titleField);
    layout_->addWidget(linesEditor);
    layout_->addWidget(
        plainLabel(QStringLiteral("One line per row (optional)."), TextStyle::caption2, Tone::secondary, false, this));
    layout_->addWidget(accentSwitch);
    addShowButton(titleField, canShowCard, [this] {
        // The title is trimmed of blanks, and the editor's text is split into card lines by
        // `cardLines`; the lines may be empty.
        tile_->card(trimBlanks(titleField->text().toStdString()), cardLines(linesEditor->toPlainText().toStdString()),
                    accentSwitch->isChecked());
    });
}

TileVideoForm::TileVideoForm(TileSession* tile, QWidget* parent) : TilePopupForm(tile, parent)
{
    urlField = new QLineEdit(this);
    urlField->setPlaceholderText(QStringLiteral("https://… .mp4"));
    loopSwitch = smallSwitch(QStringLiteral("Loop"), true, this);
    soundSwitch = smallSwitch(QStringLiteral("Sound"), false, this);
    layout_->addWidget(urlField);
    layout_->addWidget(loopSwitch);
    layout_->addWidget(soundSwitch);
    addShowButton(urlField, canShowVideo, [this] {
        // The address is trimmed of whitespace before sending; loop starts on and sound off, as
        // set above.
        tile_->video(trimWhitespace(urlField->text().toStdString()), loopSwitch->isChecked(), soundSwitch->isChecked());
    });
}

}  // namespace norvex
