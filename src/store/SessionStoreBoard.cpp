/*
 * Opens and shares a session's whiteboard and opens its documents page, only for a signed-in owner
 * (mayOpenBoard). boardCall creates the board with POST or reads it with GET on the session's
 * board path. Before passing the result on, it turns any 404 other than the site's "no board"
 * reply into the generic unavailable message. openWhiteboard opens the returned web address in the
 * browser. copyWhiteboardLink reads the board's token, then asks the account API for the board's
 * share state and copies the link only when sharing is on and not repairing.
 */
#include "store/SessionStore.h"

#include "site/Display.h"

#include <QString>

namespace norvex {

namespace {

const char* const kBoardUnavailable = "The whiteboard is not available.";

// The site's way of saying that the session has no whiteboard yet.
bool isNoBoard(const ApiError* error)
{
    // Example: a 404 whose message starts with "No board" matches after lowercasing; a 404 with
    // any other message, or any other status, does not.
    return error && error->status == 404 &&
           QString::fromStdString(error->message).toLower().startsWith(QLatin1String("no board"));
}

}  // namespace

bool SessionStore::mayOpenBoard() const
{
    // An account and ownership of the session are both needed; each entry point below returns
    // silently otherwise.
    return window_.account.has_value() && window_.info.owned;
}

void SessionStore::boardCall(bool create, Answer done)
{
    // POST sends an empty JSON object as its body; GET sends none.
    const std::optional<Json::Value> body = create ? std::optional<Json::Value>(Json::Value::object()) : std::nullopt;
    send(Hold::strong, api(), create ? "POST" : "GET", "/api/runs/" + window_.info.token + "/board", body,
         kTimeoutSeconds, [done = std::move(done)](SessionStore& store, ApiResult result) {
             const ApiError* error = result.apiError();
             // A 404 that is not "no board" is replaced by a failure with status 0, so isNoBoard
             // can no longer match it and callers see only kBoardUnavailable. The "no board" 404
             // passes through unchanged so copyWhiteboardLink can recognise it.
             if (error && error->status == 404 && !isNoBoard(error))
                 result = ApiResult::failure(ApiError{kBoardUnavailable, 0});
             done(store, std::move(result));
         });
}

void SessionStore::openWhiteboard()
{
    if (!mayOpenBoard()) return;
    boardCall(true, [](SessionStore& store, ApiResult result) {
        if (!result.ok()) {
            store.flash(failureText(result));
            return;
        }
        const auto board = answerObject(result);
        const std::string address = board ? Json::str(Json::at(*board, "url")) : "";
        // Only http and https addresses go to the browser; an empty url, one with another scheme,
        // or a failed open shows the unavailable message.
        const bool web = address.starts_with("https://") || address.starts_with("http://");
        if (!web || !openWebAddress(address, store.services_.browser)) store.flash(kBoardUnavailable);
    });
}

void SessionStore::copyWhiteboardLink()
{
    if (!mayOpenBoard()) return;
    boardCall(false, [](SessionStore& store, ApiResult result) {
        // Checked before ok(), because the "no board" 404 arrives as a failed result.
        if (isNoBoard(result.apiError())) {
            store.flash("This session has no whiteboard yet. Choose Whiteboard to start one.");
            return;
        }
        if (!result.ok()) {
            store.flash(failureText(result));
            return;
        }
        const auto board = answerObject(result);
        const std::string boardToken = board ? Json::str(Json::at(*board, "token")) : "";
        // The token names a path segment of its own; anything else would send the read elsewhere.
        if (!isPlainPathSegment(boardToken)) {
            store.flash(kBoardUnavailable);
            return;
        }
        // The share state is read through accountApi, while the board itself was read through the
        // session's api().
        store.send(
            Hold::strong, store.accountApi(), "GET", "/api/board/" + boardToken + "/share", std::nullopt,
            kTimeoutSeconds, [](SessionStore& store, ApiResult result) {
                if (!result.ok()) {
                    store.flash(failureText(result));
                    return;
                }
                const auto share = answerObject(result);
                const Json::Value* link = share ? Json::at(*share, "url") : nullptr;
                // Sharing counts as on only when on is true, repairing is not true, and url is a
                // string.
                const bool shared = share && Json::isTrue(Json::at(*share, "on")) &&
                                    !Json::isTrue(Json::at(*share, "repairing")) && link && link->is_string();
                if (!shared) {
                    store.flash("Sharing is off for this whiteboard. Turn it on from the whiteboard's Share button.");
                    return;
                }
                if (store.services_.clipboard) store.services_.clipboard->setText(Json::str(link));
                store.flash("Whiteboard link copied");
            });
    });
}

void SessionStore::openDocuments()
{
    if (!mayOpenBoard()) return;
    send(Hold::strong, api(), "GET", "/api/runs/" + window_.info.token + "/doc", std::nullopt, kTimeoutSeconds,
         [](SessionStore& store, ApiResult result) {
             if (!result.ok()) {
                 const ApiError* error = result.apiError();
                 store.flash(error && error->status == 404 ? "Documents are not available." : failureText(result));
                 return;
             }
             // The documents endpoint only has to answer without failing; what opens is the
             // window's page address with its fragment set to "documents".
             QUrl page = store.window_.info.page;
             page.setFragment(QStringLiteral("documents"));
             const bool opened = page.isValid() && openWebAddress(page.toString(QUrl::FullyEncoded).toStdString(),
                                                                  store.services_.browser);
             if (!opened) store.flash("Documents are not available.");
         });
}

}  // namespace norvex
