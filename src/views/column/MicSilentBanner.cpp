/*
 * Shows a red banner with a warning triangle and a wrapping white sentence, above a filled Fix
 * button and an outlined Dismiss button. Each button sends its menu action to the session store.
 * On every windowChanged signal the banner recomputes its look from the store's microphone prefs
 * through micBannerLook. It then updates the sentence and whether Fix shows, but only when that
 * look differs from the last one. paintEvent fills the whole rectangle with a fixed red that does
 * not follow the palette.
 */
#include "views/column/MicSilentBanner.h"

#include "store/SessionStore.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace norvex {

using namespace ViewStyle;

namespace {

// Fixed colours rather than palette roles, so the banner and the dark-red text on the white Fix
// button look the same under any palette.
const QColor kBannerRed = QColor::fromRgbF(0.8f, 0.2f, 0.1f);
const QColor kFixText = QColor::fromRgbF(0.7f, 0.15f, 0.05f);

// Plain text keeps the sentence from being read as rich text; the colour goes into the label's own
// palette as WindowText.
QLabel* fixedColourLabel(const QString& text, const QColor& colour, bool semibold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(styledFont(label->font(), TextStyle::callout, semibold));
    QPalette own = label->palette();
    own.setColor(QPalette::WindowText, colour);
    label->setPalette(own);
    return label;
}

// A filled button has a white fill and a semibold label; an outlined one has a white outline and a
// regular-weight label.
PillButton* capsuleButton(const QString& text, const QColor& textColour, bool filled, QWidget* parent)
{
    auto* button = new PillButton(parent);
    button->row()->setContentsMargins(14, 4, 14, 4);
    button->addToRow(fixedColourLabel(text, textColour, filled, button));
    if (filled) {
        button->setFill(Tint::color(Qt::white));
    } else {
        button->setOutline(Tint::color(Qt::white));
    }
    return button;
}

}  // namespace

MicSilentBanner::MicSilentBanner(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);

    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    auto* symbol = new SymbolLabel("exclamationmark.triangle.fill", 13, Tone::normal, this);
    symbol->setColor(Qt::white);
    line->addWidget(symbol, 0, Qt::AlignTop);
    sentence_ = fixedColourLabel({}, Qt::white, false, this);
    QFont medium = sentence_->font();
    medium.setWeight(QFont::Medium);
    sentence_->setFont(medium);
    sentence_->setWordWrap(true);
    line->addWidget(sentence_, 1);
    stack->addLayout(line);

    auto* buttons = new QHBoxLayout();
    fix_ = capsuleButton(QStringLiteral("Fix"), kFixText, true, this);
    dismiss_ = capsuleButton(QStringLiteral("Dismiss"), Qt::white, false, this);
    buttons->addWidget(fix_);
    buttons->addWidget(dismiss_);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    connect(fix_, &PillButton::clicked, this, [this] { store_->onMenuAction(MenuAction::fixMic); });
    connect(dismiss_, &PillButton::clicked, this, [this] { store_->onMenuAction(MenuAction::dismissMic); });
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { render(); });
    render();
}

void MicSilentBanner::render()
{
    const MicBannerLook look = micBannerLook(store_->prefs().mic);
    // The empty-text check forces the first call through: look_ starts default-constructed and
    // could equal the first computed look, which would leave the sentence blank.
    if (look == look_ && !sentence_->text().isEmpty()) return;
    look_ = look;
    sentence_->setText(qs(look_.text));
    fix_->setVisible(look_.fix);
}

void MicSilentBanner::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBannerRed);
}

}  // namespace norvex
