/*
 * Builds the language menu's state from the store and shows it. translateBarLook turns the offered
 * languages, the chosen language, the server default and the paused flag into a plain, comparable
 * value. render computes that value and compares it with the last one shown, touching the combo
 * box and the paused label only when something differs. Picking an entry sends its tag to the
 * store, and the store's translationChanged signal calls render again.
 */
#include "views/transcript/TranslateBar.h"

#include "store/SessionStore.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

// Entries start with "off", and each language shows its native name, or its name when the native
// one is empty. The selected index is the last entry whose tag equals the language in effect
// ("off" when that is empty), and it stays -1 on no match. For example, options es and fr with
// "fr" in effect give the entries off, es, fr and a selected index of 2.
TranslateBarLook translateBarLook(const std::vector<TranslateLanguage>& options, const std::string& choice,
                                  const std::optional<std::string>& serverDefault, bool paused)
{
    TranslateBarLook look;
    look.entries.push_back({"off", "Off"});
    for (const TranslateLanguage& language : options) {
        look.entries.push_back({language.code, language.native.empty() ? language.name : language.native});
    }
    const std::string effective = Translation::effective(choice, serverDefault);
    const std::string selected = effective.empty() ? "off" : effective;
    for (size_t i = 0; i < look.entries.size(); ++i)
        if (look.entries[i].tag == selected) look.selected = int(i);
    // The note shows only when translation is paused and a language is actually in effect.
    look.pausedNote = paused && !effective.empty();
    return look;
}

TranslateBar::TranslateBar(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel("character.bubble", 11, Tone::secondary, this));
    picker_ = new QComboBox(this);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setFont(styledFont(picker_->font(), TextStyle::caption));
    picker_->setToolTip(QStringLiteral("Translate the transcript"));
    picker_->setAccessibleName(QStringLiteral("Translate"));
    row->addWidget(picker_);
    paused_ =
        plainLabel(QStringLiteral("Translation paused for today"), TextStyle::caption2, Tone::secondary, false, this);
    row->addWidget(paused_);
    row->addStretch(1);

    connect(picker_, &QComboBox::activated, this, [this](int index) {
        // The index is checked against look_, which always describes the items the picker holds,
        // since render rebuilds both together.
        if (index < 0 || index >= int(look_.entries.size())) return;
        store_->chooseTranslate(look_.entries[size_t(index)].tag);
    });
    connect(store_.get(), &SessionStore::translationChanged, this, [this] { render(); });
    // Computed looks never have -2, so the first comparison in render differs and the widgets are
    // filled.
    look_.selected = -2;  // renders the first time
    render();
}

void TranslateBar::render()
{
    const TranslateBarLook look = translateBarLook(store_->translateOptions(), store_->translateChoice(),
                                                   store_->translateDefault(), store_->translatePaused());
    if (look == look_) return;
    // Rebuilt only when the entries change, so an open menu is not pulled from under the person.
    if (look.entries != look_.entries) {
        picker_->clear();
        for (const auto& entry : look.entries) picker_->addItem(qs(entry.title), qs(entry.tag));
    }
    // An index of -1 leaves the picker with no current item when the language in effect is not
    // offered.
    picker_->setCurrentIndex(look.selected);
    paused_->setVisible(look.pausedNote);
    look_ = look;
}

}  // namespace norvex
