/*
 * Turns a registry key and everything below it into text lines, depth first. DumpRegistry starts
 * DumpKey at the root, using the root's name as the path. DumpKey writes one line per value,
 * formatted by ValueText, and then recurses into each subkey it can open. Each subkey gets a path
 * line just before its own lines. The root itself gets no line of its own, only its values and
 * subkeys.
 */
#include "tests/host/registry_dump.h"

#include <cstdio>

#include "platform/registry/scoped_key.h"

namespace host_test {

namespace {

std::string ValueText(uint32_t type, const std::vector<uint8_t>& data) {
    if (type == platform::REG_SZ) {
        // Drops one trailing NUL, so the three bytes "ab\0" print as "ab". Data without a
        // terminator prints whole, and empty data gives "".
        const size_t end = !data.empty() && data.back() == 0 ? data.size() - 1 : data.size();
        return "\"" + std::string(data.begin(), data.begin() + static_cast<long>(end)) + "\"";
    }
    // Reads the bytes little-endian, so 01 02 00 00 gives 513. A dword whose data is not exactly
    // four bytes falls through to hex.
    if (type == platform::REG_DWORD && data.size() == 4) {
        return std::to_string(data[0] | data[1] << 8 | data[2] << 16 |
                              static_cast<uint32_t>(data[3]) << 24);
    }
    // Any other type gives "hex:" and then two lowercase digits per byte with no separator. Empty
    // data gives just "hex:".
    std::string hex = "hex:";
    for (uint8_t byte : data) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

void DumpKey(platform::HKEY key, const std::string& path, std::vector<std::string>* lines) {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // Walks indexes from 0 until the first call that does not succeed. name, type and data are
    // reused from one value to the next.
    for (uint32_t index = 0;
         platform::RegEnumValue(key, index, &name, &type, &data) == platform::ERROR_SUCCESS;
         ++index) {
        lines->push_back(path + ": " + (name.empty() ? "@" : name) + " = " + ValueText(type, data));
    }
    for (uint32_t index = 0; platform::RegEnumKey(key, index, &name) == platform::ERROR_SUCCESS;
         ++index) {
        platform::ScopedKeyC child;
        // A subkey that cannot be opened is skipped with no line at all. child closes its key at
        // the end of each pass.
        if (platform::RegOpenKey(key, name, child.Out()) != platform::ERROR_SUCCESS) {
            continue;
        }
        lines->push_back(path + "\\" + name);
        DumpKey(child.Get(), path + "\\" + name, lines);
    }
}

}  // namespace

std::vector<std::string> DumpRegistry(platform::HKEY root, const std::string& rootName) {
    std::vector<std::string> lines;
    DumpKey(root, rootName, &lines);
    return lines;
}

}  // namespace host_test
