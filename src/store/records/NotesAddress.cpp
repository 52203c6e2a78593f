/*
 * Decides the notes address after an account change and shows it in an empty field.
 */
#include "store/records/NotesAddress.h"

namespace norvex {

NotesAddress notesAddressAfterAccountChange(const NotesAddressInputs& inputs)
{
    NotesAddress result{inputs.savedAddress, inputs.fieldText};
    const bool mayFillIn = inputs.savedAddress.empty() && !inputs.editedByPerson && !inputs.finished;
    if (mayFillIn && inputs.ownedByAccount) result.savedAddress = inputs.accountEmail;
    // A non-empty field keeps its text.
    if (!result.savedAddress.empty() && result.fieldText.empty()) result.fieldText = result.savedAddress;
    return result;
}

}  // namespace norvex
