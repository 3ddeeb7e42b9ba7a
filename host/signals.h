// Termination signals (SIGTERM, SIGHUP, SIGINT) only raise a flag; the
// program acts on it at safe points, between records, so a change is never
// left half done. SIGXFSZ is ignored: a write past a file-size limit fails
// and is reported like a full disk.
#pragma once

namespace kestrum::host {

void installTerminationHandlers();
bool terminationSignalled();

}  // namespace kestrum::host
