/*
 * Builds the notes-address row as a view of the SessionStore. Buttons and edits write to the
 * store, and each emailChanged signal calls render. render shows either the saved row or the entry
 * row, copies the store's field text back and enables the buttons. arrange gives the trailing
 * buttons the width the saved line wants and the width it has, so they can stay beside the address
 * or move under it. It runs after each render and resize.
 */
#include "views/footer/EmailRow.h"

#include "store/SessionStore.h"
#include "util/TextTrim.h"
#include "views/look/ElidedLabel.h"
#include "views/look/Symbols.h"
#include "views/look/TextButton.h"
#include "views/look/TrailingButtons.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace norvex {

using namespace ViewStyle;

bool EmailRow::plausible(const std::string& field)
{
    const std::string trimmed = trimBlanks(field);
    return trimmed.find('@') != std::string::npos && trimmed.find('.') != std::string::npos &&
           trimmed.find(' ') == std::string::npos;
}

EmailRow::EmailRow(std::shared_ptr<SessionStore> store, QWidget* parent) : QWidget(parent), store_(std::move(store))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);

    // The address is cut only when it cannot show whole even on a line of its own.
    savedRow_ = new QWidget(this);
    savedLine_ = new QBoxLayout(QBoxLayout::LeftToRight, savedRow_);
    savedLine_->setContentsMargins(0, 0, 0, 0);
    savedLine_->setSpacing(6);
    auto* saved = new QHBoxLayout();
    saved->setSpacing(6);
    envelope_ = new SymbolLabel("envelope.badge", 11, Tone::accent, savedRow_);
    saved->addWidget(envelope_);
    savedText_ = new ElidedLabel(TextStyle::caption, Tone::normal, Qt::ElideMiddle, savedRow_);
    saved->addWidget(savedText_, 1);
    savedLine_->addLayout(saved, 1);
    savedButtons_ = new TrailingButtons(savedRow_);
    change_ = new TextButton(QStringLiteral("Change"), TextButton::Kind::link, savedButtons_);
    turnOff_ = new TextButton(QStringLiteral("Turn off"), TextButton::Kind::link, savedButtons_);
    savedButtons_->addButton(change_);
    savedButtons_->addButton(turnOff_);
    savedLine_->addWidget(savedButtons_);
    stack->addWidget(savedRow_);

    entryRow_ = new QWidget(this);
    auto* entry = bareRow(entryRow_);
    field_ = new QLineEdit(entryRow_);
    field_->setPlaceholderText(QStringLiteral("Email me the notes when it ends"));
    field_->setFont(styledFont(field_->font(), TextStyle::caption));
    set_ = new TextButton(QStringLiteral("Set"), TextButton::Kind::standard, entryRow_);
    entry->addWidget(field_, 1);
    entry->addWidget(set_);
    stack->addWidget(entryRow_);

    message_ = plainLabel({}, TextStyle::caption2, Tone::red, false, this);
    message_->setWordWrap(true);
    stack->addWidget(message_);

    // Change puts the saved address back into the field and clears the saved one, so render swaps
    // to the entry row with the old address ready to edit.
    connect(change_, &QPushButton::clicked, this, [this] {
        const std::string address = store_->emailSaved().value_or("");
        store_->setEmailField(address);
        store_->setEmailSaved(std::nullopt);
        store_->setEmailTouched();
    });
    // Turn off sends an empty address through setEmail; the row changes only when the store
    // signals back.
    connect(turnOff_, &QPushButton::clicked, this, [this] { store_->setEmail(""); });
    // Each edit goes to the store; the store's text comes back only when it differs.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { store_->setEmailField(text.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(set_, &QPushButton::clicked, this, [this] { submit(); });
    connect(store_.get(), &SessionStore::emailChanged, this, [this] { render(); });
    render();
}

void EmailRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void EmailRow::arrange()
{
    // The wanted width is the line unbroken: envelope, the 6-pixel spacing and the whole address
    // text.
    savedButtons_->placeIn(savedLine_, envelope_->sizeHint().width() + 6 + savedText_->sizeHint().width(), width());
}

void EmailRow::submit()
{
    // Like "Set", Return waits for a change in flight: two changes could answer out of order.
    if (store_->emailBusy() || !plausible(store_->emailField())) return;
    // The field goes to the store as typed; plausible only gates whether it is sent.
    store_->setEmail(store_->emailField());
}

void EmailRow::render()
{
    const auto& saved = store_->emailSaved();
    // Exactly one of the two rows shows: the saved row when the store holds an address, otherwise
    // the entry row.
    savedRow_->setVisible(saved.has_value());
    entryRow_->setVisible(!saved.has_value());
    if (saved) savedText_->setText(QStringLiteral("Notes will be emailed to "), qs(*saved));
    arrange();
    turnOff_->setEnabled(!store_->emailBusy());
    const QString text = qs(store_->emailField());
    // Comparing first avoids a setText, which would move the cursor, while the user types text the
    // store already has.
    if (field_->text() != text) field_->setText(text);
    // Set is disabled under the same two conditions that make submit return early.
    set_->setEnabled(!store_->emailBusy() && plausible(store_->emailField()));
    showText(message_, store_->emailMessage());
}

}  // namespace norvex
