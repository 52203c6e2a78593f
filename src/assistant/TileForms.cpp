/*
 * Builds the tile row's two pop-up forms, one for a text card and one for a video. Each is a Popup
 * window laid out by formLayout and placed under an anchor by popUp. Its Show button stays
 * disabled until the typed title or address passes its check. Show hands the trimmed values to the
 * TileSession and only hides the form, so the widgets and their text stay for the next pop-up.
 */
#include "assistant/TileForms.h"

#include "assistant/TextTrim.h"
#include "assistant/TileRowLook.h"
#include "assistant/TileSession.h"
#include "assistant/ViewStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace {

constexpr int kFormWidth = 260;

QVBoxLayout* formLayout(QFrame* form)
{
    // As a Qt::Popup the frame is its own top-level window, which Qt closes when the person clicks
    // outside it.
    form->setWindowFlags(Qt::Popup);
    form->setFrameShape(QFrame::StyledPanel);
    form->setFixedWidth(kFormWidth);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return layout;
}

QCheckBox* smallSwitch(const QString& text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    return box;
}

void popUp(QFrame* form, QWidget* anchor)
{
    // The form's top-left corner goes to the anchor's bottom-left corner in screen coordinates, so
    // it opens right under the anchor.
    form->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    form->show();
}

}  // namespace

TileCardForm::TileCardForm(TileSession* tile, QWidget* parent) : QFrame(parent), tile_(tile)
{
    auto* layout = formLayout(this);
    titleField = new QLineEdit(this);
    titleField->setPlaceholderText(QStringLiteral("Title"));
    linesEditor = new QPlainTextEdit(this);
    linesEditor->setFixedHeight(70);
    linesEditor->setFont(styledFont(linesEditor->font(), TextStyle::caption));
    accentSwitch = smallSwitch(QStringLiteral("Accent colour"), false, this);
    showButton = new QPushButton(QStringLiteral("Show"), this);
    showButton->setDefault(true);
    // Starts disabled; the textChanged hook below enables it once canShowCard accepts the title.
    showButton->setEnabled(false);
    layout->addWidget(titleField);
    layout->addWidget(linesEditor);
    layout->addWidget(
        plainLabel(QStringLiteral("One line per row (optional)."), TextStyle::caption2, Tone::secondary, false, this));
    layout->addWidget(accentSwitch);
    layout->addWidget(showButton);
    connect(titleField, &QLineEdit::textChanged, this,
            [this](const QString& text) { showButton->setEnabled(canShowCard(text.toStdString())); });
    connect(showButton, &QPushButton::clicked, this, [this] { showCard(); });
}

void TileCardForm::popUpBelow(QWidget* anchor)
{
    popUp(this, anchor);
}

void TileCardForm::showCard()
{
    // The title goes through trimBlanks and the editor text through cardLines before the card is
    // sent.
    tile_->card(trimBlanks(titleField->text().toStdString()), cardLines(linesEditor->toPlainText().toStdString()),
                accentSwitch->isChecked());
    hide();
}

TileVideoForm::TileVideoForm(TileSession* tile, QWidget* parent) : QFrame(parent), tile_(tile)
{
    auto* layout = formLayout(this);
    urlField = new QLineEdit(this);
    urlField->setPlaceholderText(QStringLiteral("https://… .mp4"));
    // Each new form starts with Loop on and Sound off.
    loopSwitch = smallSwitch(QStringLiteral("Loop"), true, this);
    soundSwitch = smallSwitch(QStringLiteral("Sound"), false, this);
    showButton = new QPushButton(QStringLiteral("Show"), this);
    showButton->setDefault(true);
    // Stays disabled until canShowVideo accepts the typed address.
    showButton->setEnabled(false);
    layout->addWidget(urlField);
    layout->addWidget(loopSwitch);
    layout->addWidget(soundSwitch);
    layout->addWidget(showButton);
    connect(urlField, &QLineEdit::textChanged, this,
            [this](const QString& text) { showButton->setEnabled(canShowVideo(text.toStdString())); });
    connect(showButton, &QPushButton::clicked, this, [this] { showVideo(); });
}

void TileVideoForm::popUpBelow(QWidget* anchor)
{
    popUp(this, anchor);
}

void TileVideoForm::showVideo()
{
    // Surrounding whitespace is trimmed from the address before the video is sent.
    tile_->video(trimWhitespace(urlField->text().toStdString()), loopSwitch->isChecked(), soundSwitch->isChecked());
    hide();
}

}  // namespace norvex
