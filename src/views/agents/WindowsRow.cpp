/*
 * Keeps a sideways-scrolling row of chips in step with the session store: one chip per display
 * window, plus a non-clickable chip for the research worker while it is busy. Each change to the
 * store's displays, busy workers or seen revision rebuilds the chip looks and hands them, keyed by
 * id, to a keyed widget list that updates the layout. The row is sized to its content's height and
 * claims no width of its own. Display chips are buttons that ask the store to open their window.
 */
#include "views/agents/WindowsRow.h"

#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/CapsuleBox.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace norvex {

using namespace ViewStyle;

namespace {

constexpr double kChipFill = 0.14;

// The dot and "working…" of a chip whose worker is at work.
void addWorking(QHBoxLayout* row, const ViewContext& context, QWidget* parent, bool mouseThrough)
{
    // Built the same way for a busy chip and for the working part of a window button;
    // `mouseThrough` decides whether the dot and text let mouse events through.
    auto* dot = new BusyDot(Tone::accent, context.motion.get(), parent);
    auto* text = plainLabel(QStringLiteral("working\u2026"), TextStyle::caption2, Tone::accent, false, parent);
    // Both widgets get the same mouse setting and are appended in order: dot first, then text.
    for (QWidget* widget : {static_cast<QWidget*>(dot), static_cast<QWidget*>(text)}) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, mouseThrough);
        row->addWidget(widget);
    }
}

}  // namespace

WindowsRow::WindowsRow(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QScrollArea(parent), store_(std::move(store)), context_(context)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* content = new QWidget(this);
    row_ = new QHBoxLayout(content);
    row_->setContentsMargins(12, 6, 12, 6);
    row_->setSpacing(6);
    auto* icon = new SymbolLabel("rectangle.on.rectangle", 11, Tone::secondary, content);
    row_->addWidget(icon);
    // The stretch after the icon keeps the chips packed to the left when they are narrower than
    // the view.
    row_->addStretch(1);
    setWidget(content);

    // Any of these three store signals rebuilds the whole row, so a chip's busy, unread and label
    // state never lags the store.
    for (auto signal : {&SessionStore::displaysChanged, &SessionStore::busyChanged, &SessionStore::seenRevChanged}) {
        connect(store_.get(), signal, this, [this] { render(); });
    }
    render();
}

QSize WindowsRow::sizeHint() const
{
    // A width of 0 lets the row shrink in any layout, since content beyond the view scrolls
    // instead; the height is the content's, as vertical scrolling is off.
    return {0, widget()->sizeHint().height()};
}

QSize WindowsRow::minimumSizeHint() const
{
    // The minimum equals the hint, so the layout can never squash the row below one chip's height.
    return sizeHint();
}

void WindowsRow::wheelEvent(QWheelEvent* event)
{
    // The row only goes sideways: a mouse's wheel, which turns vertically, moves it too.
    QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

QWidget* WindowsRow::busyChip(const std::string& label, const std::string& startedISO, const ViewContext& context,
                              QWidget* parent)
{
    auto* chip = new CapsuleBox(parent);
    chip->setFill(Tint::of(Tone::accent, kChipFill));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(mediumLabel(qs(label), TextStyle::caption, Tone::normal, chip));
    addWorking(row, context, chip, false);
    // The tooltip shows the start time in the context's zone; an empty start string is still
    // passed through to `clockOfISO`.
    chip->setToolTip(tooltipText("Started " + clockOfISO(startedISO, context.zone)));
    return chip;
}

QWidget* WindowsRow::chip(const WindowChipLook& look)
{
    QWidget* parent = widget();
    // An empty id marks the research worker's chip; its start time comes from the store's busy map
    // under "research", or an empty string if that key is missing.
    if (look.id.empty()) {
        return busyChip(look.label, store_->busy().count("research") ? store_->busy().at("research") : "", context_,
                        parent);
    }
    auto* button = new PillButton(parent);
    button->setFill(Tint::of(Tone::accent, kChipFill));
    button->row()->setContentsMargins(8, 3, 8, 3);
    button->addToRow(mediumLabel(qs(look.label), TextStyle::caption, Tone::normal, button));
    if (look.working) {
        // The working dot and text sit in their own container so that it can carry its own
        // tooltip, separate from the button's.
        auto* working = new QWidget(button);
        auto* workingRow = new QHBoxLayout(working);
        workingRow->setContentsMargins(0, 0, 0, 0);
        workingRow->setSpacing(4);
        addWorking(workingRow, context_, working, true);
        working->setToolTip(tooltipText(look.workingTooltip));
        button->row()->addWidget(working);
    }
    if (look.unread) button->addToRow(new SymbolLabel("circle.fill", 7, Tone::accent, button));
    button->setToolTip(tooltipText(look.tooltip));
    const std::string id = look.id;
    // The click handler holds only a weak pointer, so a live button neither keeps the store alive
    // nor calls it after it is gone.
    std::weak_ptr<SessionStore> weak = store_;
    connect(button, &PillButton::clicked, button, [weak, id] {
        if (auto store = weak.lock()) store->onOpenDisplay(id);
    });
    return button;
}

void WindowsRow::render()
{
    std::map<std::string, bool> unread;
    // Unread state is looked up once per display and passed in as a map keyed by display id.
    for (const DisplayMeta& display : store_->displays()) unread[display.id] = store_->unread(display.id);
    std::vector<std::pair<std::string, WindowChipLook>> items;
    for (WindowChipLook& look : windowChips(store_->busy(), store_->displays(), unread, context_.zone)) {
        // Each look is moved out of the returned list; its id is copied first, as the key the
        // keyed list matches chips by.
        items.emplace_back(look.id, std::move(look));
    }
    chips_.reconcile(
        items, [this](const WindowChipLook& look) { return chip(look); }, row_, 1);
}

}  // namespace norvex
