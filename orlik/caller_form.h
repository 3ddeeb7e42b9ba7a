// The form a caller of LASTCALL.BBS is edited in: one field a line, Up and
// Down (or Enter) from field to field, each checked as it is left; Enter
// on the last one ends the form with the caller, Escape with nothing.
#pragma once

#include <optional>
#include <string>

#include "orlik/last_caller.h"
#include "lib/context.h"

namespace kestrum::orlik {

std::optional<LastCaller> EditCallerForm(Kestrum& k, const std::string& title, const LastCaller& caller);

// The form's first field row, for the tests; the fields follow one a row
// in the order line, name, handle, city, baud, calls, log-on, log-off,
// hidden, each from column kFieldColumn.
namespace caller_form {
constexpr int kFirstFieldRow = 8;
constexpr int kFieldColumn = 24;
}  // namespace caller_form

}  // namespace kestrum::orlik
