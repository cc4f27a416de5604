#pragma once
// The command line of each program: its own options, its operand and its keys.

#include "startup/command_line.h"

namespace startup {

const Program& kvaplin_program();
const Program& kvedit_program();
const Program& obredit_program();

}  // namespace startup
