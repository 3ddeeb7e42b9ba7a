/*
 * Joins a key's code and the extended flag, reading the flag only after the wait.
 */
#include "console/ui/key_wait.h"

#include "console/ui/widgets.h"

namespace kestrum::console {

host::Key ReadKey(Kestrum& k, bool idle) {
    const Text key = WaitKey(k, idle);
    return host::Key{static_cast<std::uint8_t>(text::code(key)), k.con.extended != 0};
}

}  // namespace kestrum::console
