// Key scripts of any text: ParseKeyScript either refuses the script with a
// KeyScriptError or gives keys that, written back as <N> and <xN> tokens,
// parse to the same keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_files.h"
#include "host/key_script.h"

namespace {

using kestrum::fuzz::Require;
namespace host = kestrum::host;

std::string AsCodes(const std::vector<host::Key>& keys) {
    std::string script;
    for (const host::Key& key : keys) {
        script += key.extended ? "<x" : "<";
        script += std::to_string(key.code) + "> ";
    }
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::vector<host::Key> keys;
    try {
        keys = host::ParseKeyScript(script);
    } catch (const host::KeyScriptError&) {
        return 0;
    }
    Require(keys.size() <= size, "no key without a byte of script");
    std::vector<host::Key> again;
    try {
        again = host::ParseKeyScript(AsCodes(keys));
    } catch (const host::KeyScriptError&) {
        Require(false, "every key given is one a script can name");
    }
    Require(again == keys, "keys written as codes parse back to the same keys");
    return 0;
}
