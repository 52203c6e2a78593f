/*
 * Turns a snapshot of store fields into a plain description of the footer, which the view can
 * compare with the last one. Ownership decides first, then whether the claim is held, then saving
 * and whether there is an account.
 */
#include "views/footer/FooterLook.h"

namespace norvex {

FooterInputs FooterInputs::of(const SessionStore& store)
{
    // claimed records only whether a claim exists; the claim itself is not part of the inputs.
    return {store.info().owned, store.info().claim.has_value(), store.account(),   store.saving(), store.rec(),
            store.prefs().mic,  store.voice().enabled(),        store.tile().can()};
}

FooterLook footerLook(const FooterInputs& in)
{
    using Last = FooterLook::LastButton;
    FooterLook look;
    look.symbol = in.owned ? "checkmark.icloud" : "tray.and.arrow.down";
    look.symbolAccent = in.owned;

    if (in.owned) {
        look.headline = "Saved to your account";
    } else if (!in.claimed) {
        look.headline = "On the page that started it";
    } else if (in.saving) {
        look.headline = "Saving to your account\u2026";
    } else if (in.account) {
        look.headline = "Signed in";
    } else {
        look.headline = "Save this session";
    }

    if (in.owned) {
        if (in.account && !in.account->empty()) look.subline = *in.account;
    } else if (!in.claimed) {
        look.subline = "Open it in the browser to manage it.";
    } else if (!in.account) {
        look.subline = "Sign in to keep it, or email yourself the notes.";
    } else {
        // An empty account name reads "Saving this session to your sessions."
        look.subline =
            "Saving this session to " + (in.account->empty() ? std::string("your sessions") : *in.account) + ".";
    }

    look.accountButtons = in.account.has_value() && in.owned;
    // A claimed, unowned session with an account gets no last button.
    if (in.owned || !in.claimed) {
        look.lastButton = Last::openInBrowser;
    } else if (!in.account) {
        look.lastButton = Last::signIn;
    }
    look.emailRow = in.claimed || in.owned;
    // The voice and tile rows hide once recording has ended, whatever their sessions allow.
    const bool live = in.rec != SessionStore::Rec::ended;
    look.voiceRow = in.voiceEnabled && live;
    look.tileRow = in.tileCan && live;
    look.micLine = in.mic.line();
    if (look.micLine) {
        // Any mic state but working turns the line orange with the slashed symbol.
        look.micOrange = in.mic.kind != MicState::Kind::working;
        look.micSymbol = look.micOrange ? "mic.slash" : "mic";
    }
    return look;
}

}  // namespace norvex
