// obredit in a window.

#include "picture_editor/picture_editor.h"
#include "startup/programs.h"
#include "startup/start.h"

// Runs obredit: the start routine gets the program and the arguments, and its callback runs a
// PictureEditor with options.file.
int main(int argc, char** argv) {
    return startup::start(startup::obredit_program(), argc, argv,
                          [](console::Console& console, const startup::Options& options) {
                              picture_editor::PictureEditor(console, options.file).run();
                          });
}
