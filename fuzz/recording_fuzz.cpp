// Feeds arbitrary bytes to the recording reader. A refusal must be a RecordingError; a recording
// that is accepted must come out of the writer again as a recording with the same header, ending
// and inputs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/recording_file.h"
#include "fuzz/fuzz_input_file.h"

namespace {

// Runs of empty polls may hold billions of them; the property is checked on the first ones.
constexpr std::size_t inputs_checked = 100'000;

std::vector<console::RecordedInput> inputs_of(const console::Recording& recording) {
    std::vector<console::RecordedInput> inputs;
    console::RecordingReplay replay(recording);
    while (inputs.size() < inputs_checked) {
        const console::RecordedInput* input = replay.peek();
        if (input == nullptr) break;
        inputs.push_back(*input);
        replay.advance();
    }
    return inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    console::Recording recording;
    try {
        recording = console::parse_recording(text);
    } catch (const console::RecordingError&) {
        return 0;
    }
    const std::vector<console::RecordedInput> inputs = inputs_of(recording);
    console::RecordingWriter writer(recording.header);
    for (const console::RecordedInput& input : inputs) writer.record(input);
    writer.finish(recording.end);
    console::Recording again;
    try {
        again = console::parse_recording(writer.text());
    } catch (const console::RecordingError&) {
        fuzz::fail("the writer wrote a recording that the reader refuses");
    }
    if (!(again.header == recording.header) || again.end != recording.end) fuzz::fail("header or ending changed");
    if (inputs.size() < inputs_checked && inputs_of(again) != inputs) fuzz::fail("inputs changed on the way back");
    return 0;
}
