/*
 * Binds each field of the store's draft to a control. Each edit copies the store's draft, changes
 * one field through edit(), and writes the whole draft back. follow() runs on every setupChanged
 * and does one of two things in a call. It either cuts an overlong name or instructions and writes
 * the cut draft back, returning at once, or it refreshes every control from the draft. The model
 * list is rebuilt only when its look changes.
 */
#include "settings/agents/FieldsBlock.h"

#include "settings/agents/AgentForm.h"
#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/SegmentedChoice.h"
#include "settings/controls/SyncedText.h"
#include "settings/look/TextLimit.h"
#include "store/SessionStore.h"
#include "views/look/FlowLayout.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace {

// The minimum height given to the FramedEditor around the instructions.
constexpr int kEditorMinimumHeight = 120;

}  // namespace

FieldsBlock::FieldsBlock(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    QVBoxLayout* column = PageParts::column(this, 10);

    auto* name = new QWidget(this);
    QVBoxLayout* nameColumn = PageParts::column(name, 3);
    nameColumn->addWidget(AgentForm::label("Name", name));
    name_ = new SyncedLineEdit(QStringLiteral("e.g. Skeptic"), name);
    name_->onEdited = [this](const QString& text) {
        // Capturing text by reference works because edit() calls the change before it returns.
        edit([&](AgentDraft& draft) { draft.name = text.toStdString(); });
    };
    nameColumn->addWidget(name_);
    nameColumn->addWidget(PageParts::explanation("Anyone in the meeting can speak to it by this name.", name));
    column->addWidget(name);

    auto* instructions = new QWidget(this);
    QVBoxLayout* instructionsColumn = PageParts::column(instructions, 3);
    auto* heading = new QWidget(instructions);
    auto* headingRow = PageParts::row(heading);
    headingRow->addWidget(AgentForm::label("What it does", heading), 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    counter_ = plainLabel({}, TextStyle::caption2, Tone::secondary, false, heading);
    QFont digits = counter_->font();
    // A fixed-width font keeps the counter's digits the same width as the count changes, so the
    // heading does not shift.
    digits.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    counter_->setFont(digits);
    headingRow->addWidget(counter_, 0, Qt::AlignVCenter);
    instructionsColumn->addWidget(heading);
    instructions_ = new SyncedTextEdit();
    instructions_->setFont(styledFont(instructions_->font(), TextStyle::callout));
    instructions_->onEdited = [this](const QString& text) {
        edit([&](AgentDraft& draft) { draft.instructions = text.toStdString(); });
    };
    instructionsColumn->addWidget(new FramedEditor(instructions_, kEditorMinimumHeight, instructions));
    column->addWidget(instructions);

    // Side by side where both fit, else the model under the pace.
    auto* pickers = new QWidget(this);
    auto* pickerRow = new FlowLayout(14, pickers);
    auto* pace = new QWidget(pickers);
    QVBoxLayout* paceColumn = PageParts::column(pace, 3);
    paceColumn->addWidget(AgentForm::label("How often it speaks", pace));
    pace_ = new SegmentedChoice(choiceLabels(paceChoices()), pace);
    pace_->onChosen = [this](int index) {
        // The index maps into paceChoices() in the same order the segments were built from
        // choiceLabels(paceChoices()).
        const std::string value = paceChoices()[size_t(index)].value;
        edit([&](AgentDraft& draft) { draft.pace = value; });
    };
    paceColumn->addWidget(pace_);
    pickerRow->addWidget(pace, 0, Qt::AlignTop);
    auto* model = new QWidget(pickers);
    QVBoxLayout* modelColumn = PageParts::column(model, 3);
    modelColumn->addWidget(AgentForm::label("Model", model));
    model_ = new ChoiceBox(model);
    model_->onChosen = [this](int row) {
        // Before the first follow() builds modelLook_, or for a row out of range, nothing is
        // written. Rows without a value also write nothing.
        if (!modelLook_ || row < 0 || row >= int(modelLook_->rows.size())) return;
        const std::optional<std::string> value = modelLook_->rows[size_t(row)].value;
        if (value) edit([&](AgentDraft& draft) { draft.model = *value; });
    };
    modelColumn->addWidget(model_);
    pickerRow->addWidget(model, 1, Qt::AlignTop);
    column->addWidget(pickers);

    SessionStore* held = store_.get();
    web_ = new BoundCheckBox(
        QStringLiteral("May look things up on the web"), [held] { return held->draft().web; },
        [this](bool on) { edit([&](AgentDraft& draft) { draft.web = on; }); }, this);
    column->addWidget(web_);

    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    follow();
}

void FieldsBlock::edit(const std::function<void(AgentDraft&)>& change)
{
    // edit() works on a copy of the whole draft, so each control changes only its own field and
    // the store always receives a complete draft.
    AgentDraft draft = store_->draft();
    change(draft);
    store_->setDraft(draft);
}

void FieldsBlock::follow()
{
    // The limits are read from the setup on every call, so new limits also apply to a draft that
    // was already within the old ones.
    const AgentLimits limits = AgentLimits::of(store_->setup());
    // A draft set from elsewhere (a chip, a designed agent, new limits) is held to the limits too.
    const AgentDraft& draft = store_->draft();
    const auto name = cutToLimit(draft.name, limits.nameMax);
    const auto instructions = cutToLimit(draft.instructions, limits.instructionsMax);
    // For example, with nameMax 20 and a 25-character name, name holds the cut text. The draft is
    // written back and no control is touched in this call.
    if (name || instructions) {
        AgentDraft cut = draft;
        if (name) cut.name = *name;
        if (instructions) cut.instructions = *instructions;
        store_->setDraft(cut);  // reports again, and the next round finds it within the limits
        return;
    }
    name_->setLimit(limits.nameMax);
    instructions_->setLimit(limits.instructionsMax);
    name_->showText(qs(draft.name));
    instructions_->showText(qs(draft.instructions));
    // The counter is computed from the draft, not from the editor, so it matches what the store
    // holds.
    counter_->setText(qs(instructionsCounter(draft.instructions, limits.instructionsMax)));
    pace_->setSelected(choiceIndex(paceChoices(), draft.pace));
    // refresh() lets the check box read the draft's web flag again through the getter it was
    // given.
    web_->refresh();

    ModelPickerLook look = modelPickerLook(store_->setup(), draft.model);
    // With an unchanged look, the box's rows and selection are left as they are, and only a
    // changed look calls setRows and setSelected.
    if (modelLook_ == look) return;
    modelLook_ = std::move(look);
    std::vector<ChoiceBox::Row> rows;
    for (const ModelRow& row : modelLook_->rows) rows.push_back({row.label, !row.value.has_value()});
    model_->setRows(rows);
    model_->setSelected(modelLook_->selected);
}

}  // namespace norvex
