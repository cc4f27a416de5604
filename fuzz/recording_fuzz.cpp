// Feeds arbitrary bytes to the recording reader. A refusal must be a RecordingError; a recording
// that is accepted must come out of the writer again as a recording with the same header, ending
// and inputs. Each input is read twice: as it is, and with the checksum of its end line made to
// fit, so that the fuzzer also reaches recordings that the reader accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>


#include <cstdio>
#include <string>

#include "console/compression/crc32.h"
#include "console/recording/recording_file.h"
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

// The text with the checksum of its last "end HOW" line replaced by the right one.
std::string resealed(std::string_view text) {
    const std::size_t end = text.rfind("\nend ");
    if (end == std::string_view::npos) return std::string(text);
    const std::string_view body = text.substr(0, end + 1);
    std::string_view how = text.substr(end + 5);
    how = how.substr(0, how.find_first_of(" \n"));
    const std::uint32_t crc = console::compression::crc32_of(body);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return std::string(body) + "end " + std::string(how) + " " + hex + "\n";
}

void check(std::string_view text) {
    console::Recording recording;
    try {
        recording = console::parse_recording(text);
    } catch (const console::RecordingError&) {
        return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    check(resealed(text));
    return 0;
}
