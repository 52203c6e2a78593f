/*
 * Lays the form out as one scrolling column. The column holds five blocks that each follow the
 * store on their own, then the error line, then a bottom row with a note and the Cancel and Add
 * buttons. The form itself listens only to setupChanged, through follow(), to show the setup error
 * and restyle the Add button. follow() runs once at the end of construction because it writes to
 * error_ and add_, which must exist by then. Return reaches keyPressEvent only after the focused
 * field has passed it on.
 */
#include "settings/agents/AgentForm.h"

#include "settings/agents/AgentSetupView.h"
#include "settings/agents/DescribeBlock.h"
#include "settings/agents/FieldsBlock.h"
#include "settings/agents/InSessionBlock.h"
#include "settings/agents/StartersBlock.h"
#include "settings/agents/ToolsBlock.h"
#include "settings/controls/PageParts.h"
#include "store/SessionStore.h"
#include "views/look/TextButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

StyledLabel* AgentForm::label(const std::string& title, QWidget* parent)
{
    return plainLabel(qs(title), TextStyle::caption, Tone::secondary, true, parent);
}

AgentForm::AgentForm(std::shared_ptr<SessionStore> store, QWidget* parent) : QWidget(parent), store_(std::move(store))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    // A resizable content widget tracks the viewport's width, and with horizontal scrolling off,
    // wrapping labels break lines at the viewport instead of widening the page.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(scroll_);

    auto* content = new QWidget(scroll_);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(16, 16, 16, 16);
    blocks->setSpacing(16);
    inSession_ = new InSessionBlock(store_, content);
    blocks->addWidget(inSession_);
    starters_ = new StartersBlock(store_, content);
    blocks->addWidget(starters_);
    describe_ = new DescribeBlock(store_, content);
    blocks->addWidget(describe_);
    fields_ = new FieldsBlock(store_, content);
    blocks->addWidget(fields_);
    tools_ = new ToolsBlock(store_, content);
    blocks->addWidget(tools_);
    // The error line starts empty; follow() fills it from the store's setup error.
    error_ = PageParts::wrapped({}, TextStyle::callout, Tone::red, content);
    makeSelectable(error_);
    blocks->addWidget(error_);

    auto* bottom = new QWidget(content);
    auto* row = PageParts::row(bottom);
    row->addWidget(PageParts::wrapped("Pasted tool servers (with a token) are set up on the website.",
                                      TextStyle::caption, Tone::secondary, bottom),
                   1);
    cancel_ = new TextButton(QStringLiteral("Cancel"), TextButton::Kind::standard, bottom);
    // Cancel shares AgentSetupView::leave with the header's Back and Done buttons.
    connect(cancel_, &QPushButton::clicked, this, [this] { AgentSetupView::leave(*store_); });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    add_ = new TextButton(QStringLiteral("Add to this session"), TextButton::Kind::prominent, bottom);
    connect(add_, &QPushButton::clicked, this, [this] { store_->addAgent(); });
    row->addWidget(add_, 0, Qt::AlignVCenter);
    blocks->addWidget(bottom);
    // The trailing stretch keeps the blocks at the top when the content is shorter than the
    // viewport.
    blocks->addStretch(1);
    scroll_->setWidget(content);

    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    follow();
}

void AgentForm::keyPressEvent(QKeyEvent* event)
{
    // Return that no field took: the form's default action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return is accepted even while Add is disabled, so the key stops here and does not go on
        // to the parent.
        if (add_->isEnabled()) add_->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AgentForm::follow()
{
    showText(error_, store_->setupError());
    AddButtonLook look = addButtonLook(store_->adding(), store_->draftProblem());
    // addLook_ is empty before the first call, so the first follow() always applies a look. Later
    // calls leave the button alone when its look is unchanged, while the error line is refreshed
    // on every call.
    if (addLook_ == look) return;
    addLook_ = std::move(look);
    add_->setText(qs(addLook_->label));
    add_->setEnabled(addLook_->enabled);
    add_->setToolTip(tooltipText(addLook_->tooltip));
}

}  // namespace norvex
