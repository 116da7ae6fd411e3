// The texts of the toolkit's own dialogs (the message box, the file chooser
// and the folder chooser) in Japanese, like every other text of the
// program, whatever the locale the program starts in. Where the system
// draws those dialogs itself (Windows), they speak the system's language
// and nothing changes. UI thread only; call once after Tk_Init.
//
// Implemented by gui/dialog_texts_x11.cpp and gui/dialog_texts_windows.cpp.
#pragma once

#include <tcl.h>

namespace tessaly {

// Gives Tk's message catalogue a Japanese text for every English text that
// its dialogs look up, and makes Japanese the catalogue's language; widens
// the message box's lines so that a question of one sentence reads in one
// line.
void use_japanese_dialog_texts(Tcl_Interp* interp);

}  // namespace tessaly
