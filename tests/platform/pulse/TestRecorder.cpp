// A separate recording process for the capture-client tests: records from the default source,
// paused from the start when "--corked" is given, until it is killed.
#include <pulse/pulseaudio.h>

#include <cstring>

namespace {

bool corked = false;

void onContextState(pa_context* context, void*)
{
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 24000, 1};
    pa_stream* stream = pa_stream_new(context, "test recorder", &spec, nullptr);
    pa_stream_set_read_callback(
        stream,
        [](pa_stream* s, std::size_t, void*) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
                pa_stream_drop(s);
            }
        },
        nullptr);
    const auto flags = corked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS;
    pa_stream_connect_record(stream, nullptr, nullptr, flags);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) corked = corked || std::strcmp(argv[i], "--corked") == 0;
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "test recorder");
    pa_context_set_state_callback(context, onContextState, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return 1;
    int result = 0;
    pa_mainloop_run(loop, &result);
    return result;
}
