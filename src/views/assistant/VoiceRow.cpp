/*
 * Builds the voice agent footer row and redraws it from the VoiceSession whenever the session or
 * the palette changes. The row holds the mic icon and three alternative contents, and render shows
 * exactly one of them, as chosen by voiceRowLook. Remove sends a DELETE action and Add sends a
 * POST with the stored agent id, while picking only stores the id. The session is held by a
 * QPointer, so render and the handlers skip once it is gone.
 */
#include "views/assistant/VoiceRow.h"

#include "assistant/VoiceSession.h"
#include "views/assistant/VoiceLook.h"
#include "views/look/Color.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace norvex {

using namespace ViewStyle;

namespace {

// Draws a 7 by 7 antialiased filled circle on a transparent pixmap, used as the speaking
// indicator.
QPixmap dot(const QColor& color)
{
    QPixmap pixmap(7, 7);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 7, 7));
    return pixmap;
}

}  // namespace

VoiceRow::VoiceRow(VoiceSession* voice, QWidget* parent) : QWidget(parent), voice_(voice)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);

    auto* rowBox = new QWidget(this);
    auto* row = bareRow(rowBox);
    icon = new QLabel(rowBox);
    // This text shows only when the session cannot play the agent.
    updateText = plainLabel(QStringLiteral("Update the app to add a voice agent"), TextStyle::caption, Tone::normal,
                            false, rowBox);

    activeBox = new QWidget(rowBox);
    auto* active = bareRow(activeBox);
    speakingDot = new QLabel(activeBox);
    agentName = plainLabel({}, TextStyle::caption, Tone::normal, true, activeBox);
    removeButton = new QPushButton(QStringLiteral("Remove"), activeBox);
    active->addWidget(speakingDot);
    active->addWidget(agentName);
    active->addStretch(1);
    active->addSpacing(4);
    active->addWidget(removeButton);

    pickBox = new QWidget(rowBox);
    auto* pick = bareRow(pickBox);
    agentPicker = new QComboBox(pickBox);
    agentPicker->setMaximumWidth(150);
    addButton = new QPushButton(QStringLiteral("Add"), pickBox);
    pick->addWidget(plainLabel(QStringLiteral("Voice agent"), TextStyle::caption, Tone::normal, true, pickBox));
    pick->addWidget(agentPicker);
    pick->addStretch(1);
    pick->addSpacing(4);
    pick->addWidget(addButton);

    row->addWidget(icon);
    row->addWidget(updateText);
    // The active and pick boxes both take the stretch, but only one of them is visible at a time.
    row->addWidget(activeBox, 1);
    row->addWidget(pickBox, 1);
    stack->addWidget(rowBox);

    hint = plainLabel({}, TextStyle::caption2, Tone::secondary, false, this);
    hint->setWordWrap(true);
    errorLine = plainLabel({}, TextStyle::caption2, Tone::red, false, this);
    errorLine->setWordWrap(true);
    stack->addWidget(hint);
    stack->addWidget(errorLine);

    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (voice_) voice_->act("DELETE", std::nullopt);
    });
    connect(addButton, &QPushButton::clicked, this, [this] {
        // Sends the id stored on the session, which the picker handler keeps current. render keeps
        // Add disabled while that id is empty.
        if (voice_) voice_->act("POST", Json::Value{{"agentId", voice_->agentId()}});
    });
    connect(agentPicker, &QComboBox::activated, this, [this](int index) {
        // This only stores the choice; nothing is added until Add is pressed.
        if (voice_) voice_->setAgentId(agentPicker->itemData(index).toString().toStdString());
    });
    connect(voice, &VoiceSession::changed, this, [this] { render(); });
    render();
}

void VoiceRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are read from the palette at render time, so a theme switch needs a redraw to
    // recolour the icon and the dot.
    if (event->type() == QEvent::PaletteChange) render();
}

void VoiceRow::render()
{
    if (!voice_) return;
    const VoiceRowLook look = voiceRowLook(*voice_);
    // The placeholder colour serves as the muted colour for the idle icon and dot.
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    icon->setPixmap(
        Symbols::pixmap("mic", look.iconAccent ? Color::teal(palette()) : secondary, 12, devicePixelRatioF()));
    updateText->setVisible(look.content == VoiceRowLook::Content::update);
    activeBox->setVisible(look.content == VoiceRowLook::Content::active);
    pickBox->setVisible(look.content == VoiceRowLook::Content::pick);

    // When no one is speaking, the dot is the muted colour at 35 percent opacity, so it stays
    // faint but visible.
    speakingDot->setPixmap(dot(look.speakingDotAccent ? Color::teal(palette()) : Color::withOpacity(secondary, 0.35)));
    // The name is empty when no agent is active; the active box is hidden in that case.
    agentName->setText(qs(voice_->active().value_or("")));
    removeButton->setEnabled(look.removeEnabled);

    // Rebuilt only when the list changes, so an open picker is not pulled from under the person.
    if (shownAgents_ != voice_->agents()) {
        shownAgents_ = voice_->agents();
        agentPicker->clear();
        for (const VoiceAgentChoice& agent : shownAgents_) agentPicker->addItem(qs(agent.name), qs(agent.id));
    }
    // An id missing from the list makes findData return -1, which clears the selection.
    agentPicker->setCurrentIndex(agentPicker->findData(qs(voice_->agentId())));
    addButton->setEnabled(look.addEnabled);

    showText(hint, look.hint);
    showText(errorLine, look.error);
}

}  // namespace norvex
