// Placeholder until the tone queue is written: tones and tunes are accepted and not played.
#include "console/console.h"
#include "console/tone_player.h"

namespace console {

void Console::play_tone(int, float) {}
void Console::play_tune(std::string_view) {}

}  // namespace console
