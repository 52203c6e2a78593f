/*
 * Builds the header bar and keeps it in step with the store. Each store change and each scheduler
 * tick calls render, which reads HeaderInputs, turns them into a HeaderLook and applies only looks
 * that differ from the last one. arrange decides whether the status notes fit beside the status
 * text or must stack under it, using the same spacing constants the layouts use. The timer is
 * cancelled in the destructor, and a QPointer guards its callback.
 */
#include "views/column/HeaderBar.h"

#include "store/SessionStore.h"
#include "views/column/MinimizeButton.h"
#include "views/look/Color.h"
#include "views/look/ElidedLabel.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace norvex {

using namespace ViewStyle;

namespace {

// Gray is the fallback: it is returned for gray and for any value outside the enum.
QColor dotColour(HeaderLook::Dot dot)
{
    switch (dot) {
        case HeaderLook::Dot::red:
            return Color::red();
        case HeaderLook::Dot::orange:
            return Color::orange();
        case HeaderLook::Dot::gray:
            break;
    }
    return Color::gray();
}

// Used by the row, by the status layout and by arrange's width estimate; the three must agree or
// the fit test drifts.
constexpr int kRowSpacing = 6;
// The fixed gap after the stretch, which arrange also counts as width the row needs.
constexpr int kLeastStretch = 4;

SymbolButton* controlButton(const std::string& symbol, QWidget* parent)
{
    auto* button = new SymbolButton(symbol, 14, parent);
    button->setTone(Tone::accent);
    return button;
}

}  // namespace

HeaderBar::HeaderBar(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), clock_(context.clock)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 7, 12, 7);
    stack->setSpacing(3);

    auto* row = new QHBoxLayout();
    row->setSpacing(kRowSpacing);
    // The dot's colour is set at each render from the look.
    dot_ = new SymbolLabel("circle.fill", 8, Tone::normal, this);
    statusText_ = mediumLabel({}, TextStyle::caption, Tone::normal, this);
    reconnecting_ =
        plainLabel(QStringLiteral("\u00B7 reconnecting\u2026"), TextStyle::caption, Tone::orange, false, this);
    held_ = plainLabel(QStringLiteral("\u00B7 not sent yet"), TextStyle::caption, Tone::orange, false, this);
    pause_ = controlButton("pause.fill", this);
    mic_ = controlButton("mic.fill", this);
    stop_ = controlButton("stop.fill", this);
    stop_->setColor(Color::red());
    stop_->setToolTip(QStringLiteral("Stop and finish: the notes are written"));
    settings_ = new SymbolButton("gearshape", 14, this);
    settings_->setTone(Tone::normal);
    settings_->setToolTip(QStringLiteral("Setup"));
    // Shares the store, so minimizing goes through the store like the other controls.
    minimize_ = new MinimizeButton(store_, this);

    row->addWidget(dot_);
    // A QBoxLayout rather than an HBox so arrange can flip its direction.
    status_ = new QBoxLayout(QBoxLayout::LeftToRight);
    status_->setSpacing(kRowSpacing);
    for (QWidget* text :
         {static_cast<QWidget*>(statusText_), static_cast<QWidget*>(reconnecting_), static_cast<QWidget*>(held_)})
        status_->addWidget(text);
    row->addLayout(status_);
    row->addStretch(1);
    row->addSpacing(kLeastStretch);
    for (QWidget* button : {static_cast<QWidget*>(pause_), static_cast<QWidget*>(mic_), static_cast<QWidget*>(stop_),
                            static_cast<QWidget*>(settings_), minimize_}) {
        row->addWidget(button);
    }
    stack->addLayout(row);

    title_ = new ElidedLabel(TextStyle::caption, Tone::secondary, Qt::ElideRight, this);
    stack->addWidget(title_);

    connect(pause_, &QToolButton::clicked, this, [this] { store_->onPause(); });
    connect(mic_, &QToolButton::clicked, this, [this] { store_->onMicMute(); });
    connect(stop_, &QToolButton::clicked, this, [this] { store_->onStop(); });
    connect(settings_, &QToolButton::clicked, this, [this] { store_->setShowSettings(true); });
    // These three signals cover rec state, the finished flag and the title; the ticking clock
    // comes from the timer below.
    for (auto signal : {&SessionStore::windowChanged, &SessionStore::finishedChanged, &SessionStore::summaryChanged}) {
        connect(store_.get(), signal, this, [this] { render(); });
    }

    // The QPointer turns a tick that fires after the header is gone into a no-op.
    QPointer<HeaderBar> self(this);
    tick_ = context.main->every(kTick, kTick, Millis(100), [self] {
        if (self) self->render();
    });
    // The first render fills the status text, which render uses to tell the first pass from later
    // ones.
    render();
}

HeaderBar::~HeaderBar()
{
    // Stops the repeating tick so the scheduler no longer calls into this header.
    tick_.cancel();
}

void HeaderBar::render()
{
    const HeaderInputs inputs = HeaderInputs::of(*store_);
    const HeaderLook look = headerLook(inputs, clock_->wallNow());
    // The status text is empty only before the first render, because headerStatus never returns an
    // empty line.
    const bool first = statusText_->text().isEmpty();
    // An unchanged look skips all widget work, so most ticks while paused or ended cost nothing.
    if (look == look_ && !first) return;
    look_ = look;
    dot_->setColor(dotColour(look_.dot));
    statusText_->setText(qs(look_.status));
    // Runs before the visibility changes, so the direction already suits the notes about to show.
    arrange();
    // Hidden first, then shown: showing a widget lays the window out at once, with what shows then.
    const std::vector<std::pair<QWidget*, bool>> parts = rowParts();
    for (const auto& [part, shown] : parts)
        if (!shown) part->setVisible(false);
    for (const auto& [part, shown] : parts)
        if (shown) part->setVisible(true);
    // The buttons are hidden otherwise, so their symbols and tooltips keep the last values they
    // had.
    if (look_.controls) {
        pause_->setSymbol(look_.pauseSymbol);
        pause_->setToolTip(qs(look_.pauseHelp));
        mic_->setSymbol(look_.micSymbol);
        mic_->setToolTip(qs(look_.micHelp));
        // A muted mic gets an explicit orange colour; unmuting sets the accent tone back.
        if (look_.micOrange) {
            mic_->setColor(Color::orange());
        } else {
            mic_->setTone(Tone::accent);
        }
    }
    title_->setText(qs(look_.title));
    title_->setVisible(look_.titleRow);
}

// The order here matters only for arrange's sum; every entry counts its width when shown.
std::vector<std::pair<QWidget*, bool>> HeaderBar::rowParts() const
{
    return {{dot_, true},
            {statusText_, true},
            {reconnecting_, look_.reconnecting},
            {held_, look_.held},
            {pause_, look_.controls},
            {mic_, look_.controls},
            {stop_, look_.controls},
            {settings_, true},
            {minimize_, true}};
}

void HeaderBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change whether the notes fit, so the direction is checked again after Qt's
    // own handling.
    arrange();
}

// Example: dot 8, status 100, reconnecting 90, settings 20 and minimize 20 wide, with five parts
// shown, gives items 6 and wanted 4 + 238 + 36 = 278. A width of 300 less margins of 24 leaves
// 276, so the notes stack under the status text.
void HeaderBar::arrange()
{
    // A note the row cannot hold beside the status text goes under it, whole, rather than being
    // cut or pushing the buttons out of the window.
    int wanted = kLeastStretch;
    int items = 1;  // the stretch
    for (const auto& [part, shown] : rowParts()) {
        if (!shown) continue;
        wanted += part->sizeHint().width();
        ++items;
    }
    wanted += items * kRowSpacing;
    const QMargins margins = layout()->contentsMargins();
    const bool beside = wanted <= width() - margins.left() - margins.right();
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Returns early when the direction is unchanged, so resizes do not relayout the row for
    // nothing.
    if (status_->direction() == direction) return;
    status_->setDirection(direction);
    // Stacked notes sit directly under the text, with no gap.
    status_->setSpacing(beside ? kRowSpacing : 0);
}

}  // namespace norvex
