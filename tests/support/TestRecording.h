#pragma once

namespace norvex::test {

// Test programs that must look like an application taking audio input: records from the default
// source and throws the samples away, on a thread of libpulse's own, until the process ends.
// `corked`: the stream starts paused. False when the sound server cannot be reached.
bool startRecording(bool corked);

}  // namespace norvex::test
