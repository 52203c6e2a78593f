#pragma once

namespace norvex {

// The built-in check of the records' rules (the notes address, connected servers, agent drafts),
// reported as the live model's check reports its own; silent when every case passes.
bool storeRecordsSelfCheck();

}  // namespace norvex
