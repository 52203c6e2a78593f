/*
 * Opens a PulseAudio record stream on libpulse's threaded main loop and discards whatever it
 * reads. startRecording connects the context and starts the loop. The state callback creates and
 * connects the stream only once the context reports ready, and it reads the corked choice through
 * a pointer to a static.
 */
#include "support/TestRecording.h"

#include <pulse/pulseaudio.h>

namespace norvex::test {

namespace {

void onContextState(pa_context* context, void* corked)
{
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 24000, 1};
    pa_stream* stream = pa_stream_new(context, "test recorder", &spec, nullptr);
    pa_stream_set_read_callback(
        stream,
        [](pa_stream* s, std::size_t, void*) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            // Each peeked fragment must be dropped to move the read position on; the loop empties
            // all that is readable in one callback.
            while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
                pa_stream_drop(s);
            }
        },
        nullptr);
    const auto flags = *static_cast<bool*>(corked) ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS;
    pa_stream_connect_record(stream, nullptr, nullptr, flags);
}

}  // namespace

bool startRecording(bool corked)
{
    // Lives as long as the process: the recording ends with it.
    static bool startCorked = false;
    startCorked = corked;
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "test recorder");
    pa_context_set_state_callback(context, onContextState, &startCorked);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    return pa_threaded_mainloop_start(loop) == 0;
}

}  // namespace norvex::test
