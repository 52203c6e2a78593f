#pragma once

#include "views/ViewContext.h"
#include "views/look/Empty.h"
#include "views/transcript/FollowRule.h"
#include "views/transcript/TranslateBar.h"
#include "views/transcript/TurnListModel.h"

#include <QListView>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPropertyAnimation;

namespace norvex {

class PillButton;
class SessionStore;
class TurnDelegate;
class TurnHeights;

// The transcript's list: selected lines copy as plain text.
class TurnList : public QListView {
public:
    explicit TurnList(QWidget* parent);
    // The selected lines' text, in the list's order.
    QString selectedText() const;
    void copySelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The Transcript tab: every line as the site hears it, with its translation, under the language
// menu. It follows the newest line while the person stays at the end and offers "Latest" once
// they scroll up.
class TranscriptView : public QWidget {
public:
    // Rows whose heights a batch makes exact after a width change.
    static constexpr int kRefineBatch = 150;

    TranscriptView(std::shared_ptr<SessionStore> store, const ViewContext& context,
                   std::shared_ptr<TurnHeights> heights, QWidget* parent = nullptr);
    ~TranscriptView() override;

    TurnList* list() const { return list_; }
    const TurnListModel& model() const { return model_; }
    TurnDelegate* delegate() const { return delegate_; }
    TranslateBar* translateBar() const { return translateBar_; }
    Empty* placeholder() const { return placeholder_; }
    PillButton* latestButton() const { return latest_; }
    bool following() const { return follow_.following; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // With `compareAll` every kept line is compared, as after new translations; otherwise only the
    // turns the live model changed since the last render.
    void renderLines(bool compareAll);
    std::optional<std::vector<std::int64_t>> turnsChangedSinceRender();
    void scrolled();
    void showLatest();
    void glideToEnd();
    void toEnd();
    void widthChanged();
    void refine();
    void makeVisibleRowsExact();
    void placeLatest();

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    TurnListModel model_;
    TurnList* list_;
    TurnDelegate* delegate_;
    QPointer<TranslateBar> translateBar_;
    QPointer<Empty> placeholder_;
    PillButton* latest_;
    QPropertyAnimation* glide_;
    FollowState follow_;
    bool adjusting_ = false;  // a scroll of our own, not the person's
    bool shownOnce_ = false;
    bool rendered_ = false;
    std::uint64_t renderedRevision_ = 0;
    int laidOutWidth_ = 0;
    int refineFrom_ = 0;
    TimerHandle refineTimer_;
};

}  // namespace norvex
