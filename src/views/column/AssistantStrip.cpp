/*
 * Builds the assistant strip, one row holding a busy dot, an accent caption and a "Stop Tavik"
 * button. The caller sets and clears the caption through setText, and a click only asks the store
 * to stop the assistant.
 */
#include "views/column/AssistantStrip.h"

#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/TextButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

AssistantStrip::AssistantStrip(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(new BusyDot(Tone::accent, context.motion.get(), this));
    // Starts empty; the text appears only once setText is called.
    text_ = plainLabel({}, TextStyle::caption, Tone::accent, false, this);
    QFont medium = text_->font();
    medium.setWeight(QFont::Medium);
    text_->setFont(medium);
    row->addWidget(text_);
    row->addStretch(1);
    // The click handler captures the shared store by value, so the store lives at least as long as
    // this connection.
    stop_ = new TextButton(QStringLiteral("Stop Tavik"), TextButton::Kind::standard, this);
    row->addWidget(stop_);
    // Nothing changes here: the strip goes when the store says the assistant is done.
    connect(stop_, &QPushButton::clicked, this, [store] { store->stopTavik(); });
}

// Converts the UTF-8 string with qs and replaces the whole caption.
void AssistantStrip::setText(const std::string& text)
{
    text_->setText(qs(text));
}

}  // namespace norvex
