#pragma once
// The bundled pictures of the game's sprite set, as the build compiled them: a level code carries
// only the pictures of a play directory that differ from these, and an import takes no others.

#include <vector>

#include "sharing/share_code.h"

namespace tools {

const std::vector<sharing::CodeFile>& bundled_pictures();

}  // namespace tools
