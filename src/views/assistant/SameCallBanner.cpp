/*
 * Shows a tinted banner while a voice session reports the meeting bot in this call, with a button
 * to stop recording here and one to ask the bot to leave. Each `changed` signal from the session
 * recomputes a look and applies its visibility, texts and error to the widgets; stopping is left
 * entirely to the `onStop` callback. Leaving first runs the confirm callback, which defaults to a
 * modal warning box, and calls `removeBot` only on a yes. While that question is open,
 * `confirmingLeave` reports true. The banner tolerates being destroyed while the question is open.
 */
#include "views/assistant/SameCallBanner.h"

#include "assistant/VoiceSession.h"
#include "views/assistant/VoiceLook.h"
#include "views/look/Color.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace norvex {

using namespace ViewStyle;

SameCallBanner::SameCallBanner(VoiceSession* voice, std::function<void()> onStop, Confirm confirmLeave, QWidget* parent)
    : QWidget(parent), voice_(voice), onStop_(std::move(onStop)), confirm_(std::move(confirmLeave))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Hidden content leaves the banner without size, so it takes no space.
    content = new QWidget(this);
    outer->addWidget(content);
    // 12 outside left and right and 6 below, plus 8 inside on every side.
    auto* stack = new QVBoxLayout(content);
    // Example: at 400 wide, the tint painted in paintEvent runs from x 12 to 388, and the text
    // starts at x 20, 8 inside it.
    stack->setContentsMargins(12 + 8, 8, 12 + 8, 6 + 8);
    stack->setSpacing(5);
    title = plainLabel({}, TextStyle::caption, Tone::normal, true, content);
    title->setWordWrap(true);
    textOnlyLine = plainLabel(QStringLiteral("Tavik answers here in text only; the bot speaks. This recording keeps "
                                             "the transcript and the Tavik chat."),
                              TextStyle::caption2, Tone::secondary, false, content);
    textOnlyLine->setWordWrap(true);
    stack->addWidget(title);
    stack->addWidget(textOnlyLine);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    stopButton = new QPushButton(QStringLiteral("Stop recording on this computer"), content);
    QPalette red = stopButton->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    stopButton->setPalette(red);
    leaveButton = new QPushButton(content);
    buttons->addWidget(stopButton);
    buttons->addWidget(leaveButton);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    errorLine = plainLabel({}, TextStyle::caption2, Tone::red, false, content);
    errorLine->setWordWrap(true);
    stack->addWidget(errorLine);

    connect(stopButton, &QPushButton::clicked, this, [this] {
        // With no stop callback set, the button does nothing.
        if (onStop_) onStop_();
    });
    connect(leaveButton, &QPushButton::clicked, this, [this] { leave(); });
    connect(voice, &VoiceSession::changed, this, [this] { render(); });
    render();
}

bool SameCallBanner::askToRemoveTavik(QWidget* parent)
{
    // On the heap: a banner that goes while the question is open takes its child box with it.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove Tavik from the call?"),
                        QStringLiteral("Remove Tavik from the call?"), QMessageBox::NoButton, parent);
    box->setInformativeText(
        QStringLiteral("The meeting bot says goodbye and leaves the call. Its notes are finished "
                       "as usual; this computer keeps recording."));
    QPushButton* remove = box->addButton(QStringLiteral("Remove Tavik"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->exec();
    // The box is null here if its parent was destroyed during `exec`; that counts as a refusal.
    if (!box) return false;
    // Cancel, Escape or closing the window all leave some other button clicked, so only "Remove
    // Tavik" yields true.
    const bool confirmed = box->clickedButton() == remove;
    // Deleted now rather than left as a child of `parent` until that parent goes.
    delete box;
    return confirmed;
}

void SameCallBanner::leave()
{
    QPointer<SameCallBanner> self(this);
    // A local copy keeps the callable alive even if the banner, and its `confirm_` member, is
    // destroyed during the question.
    const Confirm confirm = confirm_;
    confirmLeave_ = true;
    // An empty confirm callback counts as a refusal, so the bot is never removed unasked.
    const bool confirmed = confirm && confirm(this);
    // Stops here if the banner was destroyed during the question, before touching any member.
    if (!self) return;
    confirmLeave_ = false;
    // `voice_` is re-checked, as the session may also have gone while the question was open.
    if (confirmed && voice_) voice_->removeBot();
}

void SameCallBanner::render()
{
    // With the session gone, the widgets keep whatever they last showed.
    if (!voice_) return;
    const SameCallBannerLook look = sameCallBannerLook(*voice_);
    content->setVisible(look.visible);
    title->setText(qs(look.title));
    textOnlyLine->setVisible(look.textOnlyLineVisible);
    leaveButton->setVisible(look.leaveVisible);
    leaveButton->setText(qs(look.leaveText));
    leaveButton->setEnabled(look.leaveEnabled);
    showText(errorLine, look.error);
}

void SameCallBanner::paintEvent(QPaintEvent*)
{
    // Nothing is drawn while the content is hidden, so the empty banner leaves no tinted strip.
    if (content->isHidden()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(Color::teal(palette()), 0.12));
    painter.drawRoundedRect(QRectF(rect()).adjusted(12, 0, -12, -6), 6, 6);
}

}  // namespace norvex
