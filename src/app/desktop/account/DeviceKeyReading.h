#pragma once

#include "platform/desktop/DeviceKeyStore.h"

#include <memory>

namespace norvex {

class Defaults;

// Reads the device key for the account. A key that an older version left in the "deviceKey"
// default, while the secret store holds none, moves into the store first; the default goes only
// once the store kept it, and until then the key counts as absent, as it does for every other
// request. `done` runs where the key store answers (the main thread).
void readDeviceKey(const std::shared_ptr<DeviceKeyStore>& keys, const std::shared_ptr<Defaults>& defaults,
                   DeviceKeyStore::KeyDone done);

}  // namespace norvex
