#pragma once
// The bundled levels and pictures, as the build compiled them: a code carries only the files of a
// play directory that differ from these, and an import takes no other pictures.

#include <string_view>
#include <vector>

#include "sharing/share_code.h"

namespace tools {

const std::vector<sharing::CodeFile>& bundled_files();

// The bundled file of that name, if there is one.
const sharing::CodeFile* bundled_file(std::string_view name);

}  // namespace tools
