/*
 * Reads the "FirstRun" string under the settings key. When the value is missing or empty, the
 * function opens or creates the key, writes kNotFirst into it and answers true, so the next call
 * answers false.
 */
#include "host/first_run.h"

#include <vector>

#include "platform/registry/scoped_key.h"

namespace host {

namespace {

constexpr char kFirstRunValue[] = "FirstRun";
constexpr char kNotFirst[] = "No";

}  // namespace

bool IsFirstRun(platform::HKEY root, const std::string& key) {
    platform::ScopedKeyC opened;
    if (platform::RegOpenKey(root, key, opened.Out()) == platform::ERROR_SUCCESS) {
        uint32_t type = platform::REG_NONE;
        std::vector<uint8_t> data;
        // Only a REG_SZ value whose first byte is not zero counts as recorded. Another type, an
        // empty value or a failed read falls through to writing the value.
        if (platform::RegQueryValue(opened.Get(), kFirstRunValue, &type, &data) ==
                platform::ERROR_SUCCESS &&
            type == platform::REG_SZ && !data.empty() && data[0] != 0) {
            return false;
        }
    }
    if (platform::RegCreateKey(root, key, opened.Out()) == platform::ERROR_SUCCESS) {
        // sizeof counts the terminating zero of kNotFirst, so the stored bytes end with it.
        const std::vector<uint8_t> no(kNotFirst, kNotFirst + sizeof kNotFirst);
        // Unrecorded, the next call finds a first run again: nothing is lost.
        static_cast<void>(
            platform::RegSetValue(opened.Get(), kFirstRunValue, platform::REG_SZ, no));
    }
    // The answer is true even when the key or the value could not be written.
    return true;
}

}  // namespace host
