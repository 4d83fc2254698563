/*
 * Converts test text to the byte blocks that values store, and reads REG_SZ values back as plain
 * text. A failed query or a non-string block becomes a marker text, so assertions can compare it
 * directly with expected strings.
 */
#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {

std::vector<uint8_t> Bytes(const std::string& text, bool with_nul) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (with_nul) {
        bytes.push_back(0);
    }
    return bytes;
}

std::string QueryText(platform::HKEY key, const std::string& name) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    const platform::LSTATUS result = platform::RegQueryValue(key, name, &type, &data);
    if (result != platform::ERROR_SUCCESS) {
        return "<error " + std::to_string(result) + ">";
    }
    // A REG_SZ block counts as text only when its last byte is NUL, and that byte is then dropped.
    // For example, {'N','o',0} comes back as "No".
    if (type != platform::REG_SZ || data.empty() || data.back() != 0) {
        return "<not a string>";
    }
    return std::string(data.begin(), data.end() - 1);
}

}  // namespace registry_test
