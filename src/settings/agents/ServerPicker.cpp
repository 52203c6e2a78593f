#include "settings/agents/ServerPicker.h"

#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/Disclosure.h"
#include "store/SessionStore.h"
#include "views/look/Color.h"
#include "views/look/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

ServerPicker::ServerPicker(std::shared_ptr<SessionStore> store, ConnServer server, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), server_(std::move(server))
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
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
    auto* column = new QVBoxLayout(tools);
    column->setContentsMargins(4, 3, 0, 0);
    column->setSpacing(3);
    SessionStore* held = store_.get();
    const std::string serverId = server_.id;
    boxes_.reserve(server_.tools.size());
    labels_.reserve(server_.tools.size());
    for (const ConnTool& tool : server_.tools) {
        auto* line = new QWidget(tools);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* box = new BoundCheckBox(
            {}, [held, serverId, name = tool.name] { return held->draft().picked(serverId, name); },
            [held, serverId, name = tool.name](bool on) {
                AgentDraft draft = held->draft();
                draft.pick(serverId, name, on);
                held->setDraft(draft);
            },
            line);
        row->addWidget(box, 0, Qt::AlignTop);
        auto* label = new QLabel(line);
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        // A click on the label ticks its box, as a check box's own title would.
        label->installEventFilter(this);
        row->addWidget(label, 1);
        column->addWidget(line);
        boxes_.push_back(box);
        labels_.push_back(label);
    }
    styleLabels();
    return tools;
}

void ServerPicker::styleLabels()
{
    const QFont base = font();
    const ToolLabelStyle style{styledFont(base, TextStyle::caption).pointSizeF(),
                               styledFont(base, TextStyle::caption2).pointSizeF(), Color::secondary(palette()),
                               Color::orange()};
    for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->setText(toolLabelHtml(toolRuns(server_.tools[i]), style));
}

bool ServerPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < labels_.size(); ++i)
            if (labels_[i] == watched) {
                boxes_[i]->click();
                return true;
            }
    }
    return false;
}

void ServerPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) styleLabels();
}

void ServerPicker::follow()
{
    for (BoundCheckBox* box : boxes_) box->refresh();
    ServerLabelLook look = serverLabelLook(server_, store_->draft());
    if (look_ == look) return;
    look_ = std::move(look);
    reauth_->setVisible(look_->reauth);
    showText(count_, look_->count.value_or(""));
}

}  // namespace norvex
