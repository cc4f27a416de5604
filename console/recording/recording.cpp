// The console's side of recordings: handing each input to the recorder, and taking each input from
// a replay at its recorded time instead of from the host.

#include "console/console.h"
#include "console/files/plain_file.h"

namespace console {

namespace {

std::string_view input_name(RecordedInput::Kind kind) {
    switch (kind) {
    case RecordedInput::Kind::key:
    case RecordedInput::Kind::no_key: return "a key poll";
    case RecordedInput::Kind::wait: return "a wait";
    case RecordedInput::Kind::clock: return "a clock reading";
    case RecordedInput::Kind::break_key: return "the break key";
    }
    return "an input";
}

}  // namespace

void Console::record_inputs(InputRecorder& recorder) {
    recorder_ = &recorder;
    recording_start_ = host_.now();
}

void Console::replay_inputs(InputReplay& replay, double speed) {
    replay_ = &replay;
    replay_speed_ = speed;
    replay_start_ = host_.now();
}

void Console::record_input(RecordedInput input) {
    if (recorder_ == nullptr) return;
    input.at = std::chrono::duration_cast<std::chrono::milliseconds>(host_.now() - recording_start_);
    recorder_->record(input);
}

void Console::finish_recording(RecordingEnd how) {
    if (recorder_ == nullptr) return;
    InputRecorder* recorder = recorder_;
    recorder_ = nullptr;
    recorder->finish(how);
}

void Console::end_replay(RecordingEnd how, int exit_status) {
    ending_ = how;
    throw ProgramEnd{exit_status};
}

void Console::wait_for_replay_time(std::chrono::milliseconds at) {
    if (replay_speed_ <= 0) return;
    const auto due = replay_start_ + std::chrono::duration_cast<Instant>(
                                         std::chrono::duration<double, std::milli>(static_cast<double>(at.count()) / replay_speed_));
    // Keeps the window alive and listens for Esc meanwhile; the screen is already shown.
    while (host_.now() < due) {
        host_.sleep_until(due);
        collect_events();
        present_screen();
    }
}

// A break key in the recording ends the program at the first look at the host after the input
// recorded before it.
void Console::raise_replayed_break() {
    const RecordedInput* next = replay_->peek();
    if (next == nullptr || next->kind != RecordedInput::Kind::break_key) return;
    const auto at = next->at;
    replay_->advance();
    wait_for_replay_time(at);
    record_input(RecordedInput::break_pressed());
    throw BreakKey{};
}

RecordedInput Console::next_replayed(RecordedInput::Kind wanted, int wait_seconds) {
    const RecordedInput* next = replay_->peek();
    if (next == nullptr) end_replay(RecordingEnd::replay_finished, 0);
    const bool poll = wanted == RecordedInput::Kind::key;
    const bool same_kind = next->kind == wanted || (poll && next->kind == RecordedInput::Kind::no_key);
    if (!same_kind || (wanted == RecordedInput::Kind::wait && next->wait_seconds != wait_seconds)) {
        write_text(stderr, program_name_ + ": the replay no longer follows the recording at " + replay_->where() +
                               ": the program asks for " + std::string(input_name(wanted)) +
                               (wanted == RecordedInput::Kind::wait ? " of " + std::to_string(wait_seconds) + " s" : "") +
                               ", the recording holds " + std::string(input_name(next->kind)) +
                               (next->kind == RecordedInput::Kind::wait ? " of " + std::to_string(next->wait_seconds) + " s" : "") +
                               "\n");
        end_replay(RecordingEnd::aborted, 1);
    }
    RecordedInput input = *next;
    replay_->advance();
    wait_for_replay_time(input.at);
    return input;
}

}  // namespace console
