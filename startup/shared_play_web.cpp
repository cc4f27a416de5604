// The web edition's SharedPlay: a page plays a shared level from its link (kvaplin.html#play=CODE),
// so the option is refused here with the way that works.
#include "startup/shared_play.h"

namespace startup {

std::unique_ptr<SharedPlay> SharedPlay::open(const Program&, const std::string&) {
    throw sharing::CodeError("the web edition plays a code from its link: kvaplin.html#play=CODE");
}

std::string SharedPlay::notice() const { return ""; }

}  // namespace startup
