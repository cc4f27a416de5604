// kvedit in a window.

#include "level_editor/level_editor.h"
#include "startup/programs.h"
#include "startup/start.h"

// Runs kvedit: the start routine gets the program and the arguments, and its callback runs a
// LevelEditor with options.level.
int main(int argc, char** argv) {
    return startup::start(startup::kvedit_program(), argc, argv,
                          [](console::Console& console, const startup::Options& options) {
                              level_editor::LevelEditor(console, options.level).run();
                          });
}
