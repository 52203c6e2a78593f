/*
 * Shows one tool server as a Disclosure. Its header holds the server name, a sign-in-again note
 * and a count, and its tool list is built through the makeTools factory it is handed. Each tool
 * row pairs a check box, bound to the draft's pick for this server and tool, with a rich-text
 * label. follow() refreshes the boxes and the header on setupChanged. styleLabels() rebuilds the
 * label HTML when the palette or font changes.
 */
#include "settings/agents/ServerPicker.h"

#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/Disclosure.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/RichText.h"
#include "store/SessionStore.h"
#include "views/look/Color.h"
#include "views/look/ViewStyle.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

ServerPicker::ServerPicker(std::shared_ptr<SessionStore> store, ConnServer server, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), server_(std::move(server))
{
    auto* header = new QWidget;
    auto* row = PageParts::row(header);
    name_ = plainLabel(qs(server_.name), TextStyle::callout, Tone::normal, false, header);
    row->addWidget(name_, 0, Qt::AlignVCenter);
    reauth_ = plainLabel(QStringLiteral("sign in again on the account page"), TextStyle::caption2, Tone::orange, false,
                         header);
    row->addWidget(reauth_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    count_ = plainLabel({}, TextStyle::caption2, Tone::accent, false, header);
    row->addWidget(count_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    disclosure_ = new Disclosure(
        header, [this] { return makeTools(); }, serverStartsOpen(server_, store_->draft()), this);
    column->addWidget(disclosure_);
    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    follow();
}

QWidget* ServerPicker::makeTools()
{
    auto* tools = new QWidget;
    // One grid for all rows: a layout per row costs several times as much with 50 wrapped texts.
    auto* grid = new QGridLayout(tools);
    grid->setContentsMargins(4, 3, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    SessionStore* held = store_.get();
    // serverId and each tool name are copied into the lambdas, so the boxes do not refer back to
    // server_.
    const std::string serverId = server_.id;
    boxes_.reserve(server_.tools.size());
    labels_.reserve(server_.tools.size());
    for (const ConnTool& tool : server_.tools) {
        // The row equals the number of boxes made so far. So grid rows, boxes_ and labels_ line up
        // by index with server_.tools, which styleLabels relies on.
        const int row = int(boxes_.size());
        auto* box = new BoundCheckBox(
            {}, [held, serverId, name = tool.name] { return held->draft().picked(serverId, name); },
            [held, serverId, name = tool.name](bool on) {
                // The setter reads the draft at click time, so picks made on other tools since the
                // box was built are kept.
                AgentDraft draft = held->draft();
                draft.pick(serverId, name, on);
                held->setDraft(draft);
            },
            tools);
        grid->addWidget(box, row, 0, Qt::AlignTop);
        auto* label = new RichText(tools);
        // A click on the text ticks its box, as a check box's own title would.
        label->onClick = [box] { box->click(); };
        grid->addWidget(label, row, 1);
        boxes_.push_back(box);
        labels_.push_back(label);
    }
    styleLabels();
    return tools;
}

void ServerPicker::styleLabels()
{
    // Sizes come from the widget's current font, so after a FontChange the labels get new point
    // sizes.
    const QFont base = font();
    const ToolLabelStyle style{styledFont(base, TextStyle::caption).pointSizeF(),
                               styledFont(base, TextStyle::caption2).pointSizeF(), Color::secondary(palette()),
                               Color::orange()};
    // Until makeTools has run, labels_ is empty and this loop does nothing.
    for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->setHtml(toolLabelHtml(toolRuns(server_.tools[i]), style));
}

void ServerPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) styleLabels();
}

void ServerPicker::follow()
{
    // boxes_ stays empty until the tool list is built, so only the header is updated before then.
    for (BoundCheckBox* box : boxes_) box->refresh();
    ServerLabelLook look = serverLabelLook(server_, store_->draft());
    if (look_ == look) return;
    look_ = std::move(look);
    reauth_->setVisible(look_->reauth);
    // A look with no count shows empty text.
    showText(count_, look_->count.value_or(""));
}

}  // namespace norvex
