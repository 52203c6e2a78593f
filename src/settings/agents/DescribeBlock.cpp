/*
 * Shows one of two rows. While no account is present it shows a sign-in prompt; otherwise it shows
 * the description field with its design button. Each edit goes straight to the store's describe
 * text. Designing is asked of the store either by the button or by Return in the field, which the
 * event filter catches before the line edit sees it. follow() runs on setup and window changes. It
 * copies the store's text into the field, then lets describeLook decide which row shows and how
 * the button reads.
 */
#include "settings/agents/DescribeBlock.h"

#include "settings/agents/AgentForm.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/SyncedText.h"
#include "store/SessionStore.h"
#include "views/look/TextButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

DescribeBlock::DescribeBlock(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 6);
    column->addWidget(AgentForm::label("Or describe it in a few words", this));

    signedOut_ = new QWidget(this);
    auto* outRow = PageParts::row(signedOut_);
    outRow->addWidget(PageParts::wrapped("Describing an agent in plain words needs you to be signed in.",
                                         TextStyle::caption, Tone::secondary, signedOut_),
                      1);
    signIn_ = new TextButton(QStringLiteral("Sign in"), TextButton::Kind::standard, signedOut_);
    connect(signIn_, &QPushButton::clicked, this, [this] { store_->onSignIn(); });
    outRow->addWidget(signIn_, 0, Qt::AlignVCenter);
    column->addWidget(signedOut_);

    fieldRow_ = new QWidget(this);
    auto* inRow = PageParts::row(fieldRow_);
    field_ =
        new SyncedLineEdit(QStringLiteral("e.g. push back when someone gives a number without a source"), fieldRow_);
    // Every edit is written to the store at once; follow() later shows the store's text through
    // showText.
    field_->onEdited = [this](const QString& text) { store_->setDescribe(text.toStdString()); };
    // Return here designs, whatever the button's state; the store checks its own conditions.
    field_->installEventFilter(this);
    inRow->addWidget(field_, 1);
    design_ = new TextButton(QStringLiteral("Set it up"), TextButton::Kind::standard, fieldRow_);
    connect(design_, &QPushButton::clicked, this, [this] { store_->designAgent(); });
    inRow->addWidget(design_, 0, Qt::AlignVCenter);
    column->addWidget(fieldRow_);

    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { follow(); });
    follow();
}

bool DescribeBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            store_->designAgent();
            // Returning true consumes the key, so neither the field nor AgentForm's keyPressEvent
            // receives it. Otherwise the same Return would also add the agent.
            return true;
        }
    }
    // Other events, and keys on objects other than the field, go on as usual.
    return false;
}

void DescribeBlock::follow()
{
    // The text is shown before the look is compared, so the field follows the store even when the
    // look stays the same.
    field_->showText(qs(store_->describe()));
    DescribeLook look = describeLook(store_->account().has_value(), store_->describe(), store_->designing());
    // look_ is empty before the first call, so the first follow() always sets both rows'
    // visibility and the button.
    if (look_ == look) return;
    look_ = std::move(look);
    signedOut_->setVisible(look_->signedOut);
    fieldRow_->setVisible(!look_->signedOut);
    design_->setText(qs(look_->buttonLabel));
    design_->setEnabled(look_->buttonEnabled);
}

}  // namespace norvex
