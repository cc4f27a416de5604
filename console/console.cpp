// The console's construction and its link to the host: collecting key presses into the key buffer
// and showing a changed screen whenever the program polls or waits.
#include "console/console.h"
#include "console/texts/catalogues.h"

#include <string>

#include "console/sound/tone_player.h"

namespace console {

namespace {

constexpr std::size_t module_name_length = 8;
constexpr std::size_t pointer_buffer_capacity = 4096;

std::string module_name_for(std::string_view program_name) {
    std::string name;
    for (const char character : program_name) {
        name += (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
    }
    if (name.size() < module_name_length) name.append(module_name_length - name.size(), ' ');
    return name;
}

}  // namespace

Console::Console(Host& host, std::string_view program_name)
    : host_(host),
      program_name_(program_name),
      module_name_(module_name_for(program_name)),
      tones_(std::make_unique<TonePlayer>(*this)),
      language_(language_index(default_language).value_or(0)) {}

Console::~Console() = default;

void Console::service_host() {
    collect_events();
    present_screen();
    if (replay_) raise_replayed_break();
    if (break_pending_) {
        break_pending_ = false;
        record_input(RecordedInput::break_pressed());
        throw BreakKey{};
    }
}

void Console::collect_events() {
    HostEvents events = host_.take_events();
    if (events.close_requested) {
        ending_ = RecordingEnd::window_closed;
        throw ProgramEnd{0};
    }
    if (events.held && !replay_) held_keys_ = std::move(events.held);
    for (KeyPress& press : events.presses) {
        // During a replay the host's keys are not the program's: they only stop the replay.
        if (replay_) {
            if (press.is_break || press.text == key::escape) end_replay(RecordingEnd::replay_stopped, 0);
            continue;
        }
        ++key_presses_;
        if (press.is_break) {
            break_pending_ = true;
        } else if (!press.text.empty() && key_buffer_.size() < key_buffer_capacity) {
            key_buffer_.push_back(BufferedKey{std::move(press.text), press.repeat});
        }
    }
    if (replay_ || !pointer_wanted_) return;
    for (const PointerEvent& event : events.pointer) {
        // A flood of moves that the program does not take is cut short; presses and releases stay.
        if (pointer_buffer_.size() >= pointer_buffer_capacity && event.kind == PointerEvent::Kind::move) continue;
        pointer_buffer_.push_back(event);
    }
}

std::optional<PointerEvent> Console::poll_pointer() {
    pointer_wanted_ = true;
    if (pointer_buffer_.empty()) return std::nullopt;
    const PointerEvent event = pointer_buffer_.front();
    pointer_buffer_.pop_front();
    return event;
}

void Console::present_screen() {
    if (!screen_changed_) return;
    host_.present(screen_);
    if (text_cells_.taken_change()) host_.show_text(text_cells_.text());
    screen_changed_ = false;
}

}  // namespace console
