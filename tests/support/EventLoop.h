#pragma once

// runEventsUntil() lives with the other test-environment helpers.
#include "support/TestEnvironment.h"
