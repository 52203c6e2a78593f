#pragma once

#include "views/ViewContext.h"
#include "views/column/ColumnLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace norvex {

class AssistantStrip;
class Empty;
class FooterView;
class HeaderBar;
class MeetingRow;
class MicSilentBanner;
class PageSlot;
class SameCallBanner;
class SessionStore;
class TabBar;
class TavikModeRow;
class ToastOverlay;
class TurnHeights;

// The session window's content while a live session shows: banners, header, meeting, the
// assistant's rows, the tabs with the chosen page, the footer, and the toast over it all. A session
// being deleted keeps only the header, over a sentence that says so. The rows keep their whole
// height and the page gives way to them, so the column's height for a width is the least it needs
// there.
class MainColumn : public QWidget {
public:
    MainColumn(std::shared_ptr<SessionStore> store, ViewContext context, QWidget* parent = nullptr);
    ~MainColumn() override;

    const ColumnLook& look() const { return look_; }
    MicSilentBanner* micBanner() const { return micBanner_; }
    HeaderBar* header() const { return header_; }
    MeetingRow* meetingRow() const { return meetingRow_; }
    SameCallBanner* sameCallBanner() const { return sameCall_; }
    TavikModeRow* modeRow() const { return modeRow_; }
    AssistantStrip* strip() const { return strip_; }
    TabBar* tabBar() const { return tabBar_; }
    // The page of the chosen tab, made anew at every choice, and its place.
    QWidget* page() const { return page_; }
    PageSlot* pageSlot() const { return pageSlot_; }
    FooterView* footer() const { return footer_; }
    ToastOverlay* toast() const { return toast_; }
    // Everything of the session below the header, from the meeting row to the footer.
    QWidget* session() const { return session_; }
    // What stands in its place while the session is being deleted and once it is.
    Empty* deletion() const { return deletion_; }

private:
    void render();
    void showPage();
    void showMeeting();

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    // Row heights of the transcript, kept while its page comes and goes.
    std::shared_ptr<TurnHeights> heights_;
    ColumnLook look_;
    std::optional<SessionStore::Tab> pageTab_;
    std::optional<MeetingInfo> shownMeeting_;

    QVBoxLayout* stack_;
    MicSilentBanner* micBanner_;
    HeaderBar* header_;
    QWidget* session_;
    QVBoxLayout* rows_;  // the session's rows
    Empty* deletion_;
    MeetingRow* meetingRow_ = nullptr;
    SameCallBanner* sameCall_;
    TavikModeRow* modeRow_;
    AssistantStrip* strip_;
    TabBar* tabBar_;
    PageSlot* pageSlot_;
    QWidget* page_ = nullptr;
    FooterView* footer_;
    ToastOverlay* toast_;
};

}  // namespace norvex
