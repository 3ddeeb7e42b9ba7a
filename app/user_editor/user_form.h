// The user editor's form: every field of one record on one screen, edited
// in place and saved as one change through the write gate (F10), the
// password set apart (F2), the user deleted or undeleted (F8), each asked.
#pragma once

#include "lib/context.h"

namespace kestrum::app::user_editor {

// Until Escape (asked when changes are not saved).
void EditUser(Kestrum& k, long record);

}  // namespace kestrum::app::user_editor
