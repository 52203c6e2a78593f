/*
 * Builds the bot window's form as a fixed-size column of widgets and keeps it in step with a
 * VoiceAgentModel. Edits, picks and clicks go straight to the model's setters and actions. The
 * model's changed signal calls render, which recomputes a VoiceAgentLook and applies it to the
 * widgets. The handlers never show or hide widgets themselves, so render is the one place where
 * visibility follows the model's phase. The model is held through a QPointer, so render and each
 * handler do nothing once it is gone.
 */
#include "views/assistant/VoiceAgentView.h"

#include "assistant/VoiceAgentModel.h"
#include "views/assistant/VoiceAgentLook.h"
#include "views/look/AccentTint.h"
#include "views/look/ViewStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace {

// Sets the width of the whole form; the stack's SetFixedSize constraint then fits the height to
// whichever rows are visible.
constexpr int kVoiceFormWidth = 400;

// Makes a flat button drawn in the palette's link colour with a pointing cursor, used for "Open
// session page" and "Remove".
QPushButton* linkButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

// Keeps a field in step with the model without moving the cursor while the person types.
void follow(QLineEdit* field, const std::string& text)
{
    const QString value = qs(text);
    // The fields forward textEdited, which fires only for a person's edits, so this setText for a
    // change made by the model does not loop back into setLink or setTitle.
    if (field->text() != value) field->setText(value);
}

}  // namespace

VoiceAgentView::VoiceAgentView(VoiceAgentModel* model, BrowserOpener openBrowser, QWidget* parent)
    : QWidget(parent), model_(model), openBrowser_(std::move(openBrowser))
{
    setFixedWidth(kVoiceFormWidth);
    tintWithAccent(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    // SetFixedSize resizes the widget to its layout's size hint, so hidden rows shrink the form
    // instead of leaving gaps.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    stack->addWidget(plainLabel(QStringLiteral("Send norvex notes to a meeting"), TextStyle::headline));
    linkField = new QLineEdit(this);
    linkField->setPlaceholderText(QStringLiteral("Meeting link (Meet, Zoom or Teams)"));
    stack->addWidget(linkField);

    agentPicker = new QComboBox(this);
    // The picker sits in a row widget of its own, so render can hide the label and the combo box
    // together through the picker's parent.
    auto* pickerRow = new QWidget(this);
    auto* pickerLayout = new QFormLayout(pickerRow);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addRow(QStringLiteral("Voice agent"), agentPicker);
    stack->addWidget(pickerRow);

    titleField = new QLineEdit(this);
    titleField->setPlaceholderText(QStringLiteral("Title (optional)"));
    stack->addWidget(titleField);
    stack->addWidget(plainLabel(QStringLiteral("The agent will say it is an AI and ask before recording."),
                                TextStyle::caption, Tone::secondary));

    progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(6);
    auto* spinner = new QProgressBar(progressRow);
    // A range of 0 to 0 turns the progress bar into an indeterminate busy indicator instead of a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    // render fills this text only while the status is progress.
    progressText = plainLabel({}, TextStyle::caption, Tone::normal, false, progressRow);
    progressLayout->addWidget(spinner);
    progressLayout->addWidget(progressText);
    progressLayout->addStretch(1);
    stack->addWidget(progressRow);

    joinedBox = new QWidget(this);
    auto* joined = new QVBoxLayout(joinedBox);
    joined->setContentsMargins(0, 0, 0, 0);
    joined->setSpacing(6);
    joined->addWidget(
        plainLabel(QStringLiteral("Joined the call."), TextStyle::callout, Tone::normal, false, joinedBox));
    openPageButton = linkButton(QStringLiteral("Open session page"), joinedBox);
    joined->addWidget(openPageButton, 0, Qt::AlignLeft);
    activeRow = new QWidget(joinedBox);
    auto* activeLayout = new QHBoxLayout(activeRow);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeText = plainLabel({}, TextStyle::caption, Tone::normal, false, activeRow);
    removeButton = linkButton(QStringLiteral("Remove"), activeRow);
    removeButton->setFont(styledFont(removeButton->font(), TextStyle::caption));
    activeLayout->addWidget(activeText);
    activeLayout->addWidget(removeButton);
    activeLayout->addStretch(1);
    joined->addWidget(activeRow);
    addAnotherButton = new QPushButton(QStringLiteral("Add another"), joinedBox);
    joined->addWidget(addAnotherButton, 0, Qt::AlignLeft);
    stack->addWidget(joinedBox);

    failureText = plainLabel({}, TextStyle::caption, Tone::red);
    failureText->setWordWrap(true);
    stack->addWidget(failureText);

    buttonRow = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    sendButton = new QPushButton(QStringLiteral("Send"), buttonRow);
    sendButton->setDefault(true);
    sendWithoutVoiceButton = new QPushButton(QStringLiteral("Send norvex notes (no voice)"), buttonRow);
    buttons->addWidget(sendButton);
    buttons->addWidget(sendWithoutVoiceButton);
    buttons->addStretch(1);
    stack->addWidget(buttonRow);

    // The handler listens to textEdited rather than textChanged, so render's own setText calls are
    // not sent back to the model.
    connect(linkField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_) model_->setLink(text.toStdString());
    });
    connect(titleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_) model_->setTitle(text.toStdString());
    });
    // activated fires only for a person's choice, not for render's setCurrentIndex. The item data
    // holds the agent id, not the shown name.
    connect(agentPicker, &QComboBox::activated, this, [this](int index) {
        if (model_) model_->setAgentId(agentPicker->itemData(index).toString().toStdString());
    });
    connect(sendButton, &QPushButton::clicked, this, [this] {
        // true sends the agent with voice; the second button passes false.
        if (model_) model_->send(true);
    });
    connect(sendWithoutVoiceButton, &QPushButton::clicked, this, [this] {
        if (model_) model_->send(false);
    });
    connect(addAnotherButton, &QPushButton::clicked, this, [this] {
        if (model_) model_->reset();
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (model_) model_->remove();
    });
    connect(openPageButton, &QPushButton::clicked, this, [this] {
        // sessionURL is checked again at click time, since the model may no longer have one when
        // the button is pressed.
        if (model_ && model_->sessionURL()) openWebAddress(*model_->sessionURL(), openBrowser_);
    });
    // The initial render below fills the widgets before the first change arrives.
    connect(model, &VoiceAgentModel::changed, this, [this] { render(); });
    render();
}

void VoiceAgentView::render()
{
    // Without a model, the widgets keep whatever they last showed.
    if (!model_) return;
    const VoiceAgentLook look = voiceAgentLook(*model_);
    follow(linkField, model_->link());
    follow(titleField, model_->title());
    linkField->setEnabled(look.fieldsEnabled);
    titleField->setEnabled(look.fieldsEnabled);

    // Rebuilt only when the list changes, so an open picker is not pulled from under the person.
    if (shownAgents_ != model_->agents()) {
        shownAgents_ = model_->agents();
        agentPicker->clear();
        for (const VoiceAgentChoice& agent : shownAgents_) agentPicker->addItem(qs(agent.name), qs(agent.id));
    }
    // findData returns -1 for an id that is not in the list or is empty, which clears the
    // selection instead of keeping an older pick.
    agentPicker->setCurrentIndex(agentPicker->findData(qs(model_->agentId())));
    // The picker's parent is pickerRow, so this hides the whole "Voice agent" row, label included.
    agentPicker->parentWidget()->setVisible(look.pickerVisible);

    progressRow->setVisible(look.status == VoiceAgentLook::Status::progress);
    joinedBox->setVisible(look.status == VoiceAgentLook::Status::joined);
    // While hidden, the progress text keeps its last value, since it is set only in the progress
    // state.
    if (look.status == VoiceAgentLook::Status::progress) progressText->setText(qs(look.statusText));
    openPageButton->setVisible(look.openPageVisible);
    activeRow->setVisible(look.activeRowVisible);
    activeText->setText(qs(look.activeText));
    // The failure line is passed empty text in every state except failed.
    showText(failureText, look.status == VoiceAgentLook::Status::failed ? look.statusText : std::string());

    buttonRow->setVisible(look.buttonsVisible);
    sendButton->setEnabled(look.sendEnabled);
}

}  // namespace norvex
