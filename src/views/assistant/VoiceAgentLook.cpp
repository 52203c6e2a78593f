/*
 * Maps the voice agent model's phase to the flags and texts that the bot window's form shows.
 * Fields and buttons stay usable only in the form and failed phases. A person can therefore retry
 * after a failure, but cannot edit while a send is under way or after the agent has joined.
 */
#include "views/assistant/VoiceAgentLook.h"

#include "assistant/VoiceAgentModel.h"

namespace norvex {

VoiceAgentLook voiceAgentLook(const VoiceAgentModel& model)
{
    using Kind = VoiceAgentModel::Phase::Kind;
    const auto& phase = model.phase();
    const bool editable = phase.kind == Kind::form || phase.kind == Kind::failed;

    VoiceAgentLook look;
    look.fieldsEnabled = editable;
    look.pickerVisible = !model.agents().empty();
    look.buttonsVisible = editable;
    look.sendEnabled = !model.agentId().empty();
    // The form phase leaves the status at none, which hides both the progress row and the failure
    // line. The joined and form phases leave statusText empty.
    switch (phase.kind) {
        case Kind::sending:
        case Kind::queued:
            look.status = VoiceAgentLook::Status::progress;
            look.statusText = "Sending…";
            break;
        case Kind::sent:
            look.status = VoiceAgentLook::Status::progress;
            look.statusText = "On its way to the call…";
            break;
        case Kind::joined:
            look.status = VoiceAgentLook::Status::joined;
            look.openPageVisible = model.sessionURL().has_value();
            look.activeRowVisible = model.active().has_value();
            // The text ends in a dash because the view places the Remove button right after this
            // label in the same row.
            if (model.active()) look.activeText = "Voice agent: " + *model.active() + " \u2014";
            break;
        case Kind::failed:
            look.status = VoiceAgentLook::Status::failed;
            look.statusText = phase.message;
            break;
        case Kind::form:
            break;
    }
    return look;
}

}  // namespace norvex
