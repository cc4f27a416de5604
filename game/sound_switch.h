#pragma once
// The sound switch the game is built with: 0 (silent) as delivered, 1 when the build turns the
// sound on (CMake option KVAPLIN_SOUND, which defines KVAPLIN_SOUND_SWITCH for the game library).
// Nothing in the game changes it at run time.

namespace game {

inline constexpr int built_sound_switch = KVAPLIN_SOUND_SWITCH;

}  // namespace game
