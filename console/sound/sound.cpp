// The console's tone and tune operations, played by its tone player.
#include "console/console.h"
#include "console/sound/tone_player.h"

namespace console {

void Console::play_tone(int frequency, float duration) { tones_->play_tone(frequency, duration); }

void Console::play_tune(std::string_view tune) { tones_->play_tune(tune); }

// Control code 7 and a full input line: a short tone behind the others, without waiting.
void Console::beep() { tones_->beep(); }

}  // namespace console
