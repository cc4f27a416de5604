#pragma once
// All pictures of a folder drawn magnified on one screen, to look at them together: tiles at 5 x 5
// screen pixels per picture pixel, figures at 2 x 2, the life icon at 1 x 1, as the game draws them.

#include <string>
#include <utility>
#include <vector>

#include "console/host.h"
#include "tools/content/picture_source.h"

namespace tools {

using NamedPicture = std::pair<std::string, PictureSource>;

console::Frame picture_sheet(const std::vector<NamedPicture>& pictures);

}  // namespace tools
