// The user editor's first screen: every user in a list, narrowed as the
// sysop types a part of a name or handle or a record number; Enter opens
// the user's form. Only the rows on the screen are held: each move reads
// the user file from where the list stands, so a large user base costs no
// memory.
#pragma once

#include "lib/context.h"

namespace kestrum::app::user_editor {

// Until Escape; the screen is the caller's to redraw afterwards.
void RunUserEditor(Kestrum& k);

}  // namespace kestrum::app::user_editor
