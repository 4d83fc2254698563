// A second process for the registry's tests. It runs one command on HKEY_CURRENT_USER (on
// HKEY_LOCAL_MACHINE when the first argument is "--machine") and exits with 0 when that worked,
// 3 when the registry denied access, 1 when it failed otherwise:
//   set PATH NAME TEXT          create PATH and set the REG_SZ value NAME to TEXT
//   expect PATH NAME TEXT       the REG_SZ value NAME of PATH holds TEXT
//   delete PATH                 delete PATH with its tree
//   fill PATH PREFIX COUNT      for i below COUNT: the subkey PREFIX-i of PATH and the
//                               REG_DWORD value PREFIX-i = i in PATH, each in its own call
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

using namespace platform;

HKEY root = HKEY_CURRENT_USER;

int ExitCodeOf(LSTATUS result) {
    switch (result) {
        case ERROR_SUCCESS:
            return 0;
        case ERROR_ACCESS_DENIED:
            return 3;
        default:
            return 1;
    }
}

int Set(const std::string& path, const std::string& name, const std::string& text) {
    HKEY key = nullptr;
    const LSTATUS created = RegCreateKey(root, path, &key);
    if (created != ERROR_SUCCESS) {
        return ExitCodeOf(created);
    }
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    const LSTATUS result = RegSetValue(key, name, REG_SZ, data);
    RegCloseKey(key);
    return ExitCodeOf(result);
}

int Expect(const std::string& path, const std::string& name, const std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKey(root, path, &key) != ERROR_SUCCESS) {
        return 1;
    }
    std::vector<uint8_t> data;
    uint32_t type = 0;
    const LSTATUS result = RegQueryValue(key, name, &type, &data);
    RegCloseKey(key);
    std::vector<uint8_t> expected(text.begin(), text.end());
    expected.push_back(0);
    return result == ERROR_SUCCESS && type == REG_SZ && data == expected ? 0 : 1;
}

int Fill(const std::string& path, const std::string& prefix, int count) {
    HKEY key = nullptr;
    if (RegCreateKey(root, path, &key) != ERROR_SUCCESS) {
        return 1;
    }
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + "-" + std::to_string(i);
        HKEY child = nullptr;
        if (RegCreateKey(key, name, &child) == ERROR_SUCCESS) {
            RegCloseKey(child);
        } else {
            ++failures;
        }
        const uint32_t number = static_cast<uint32_t>(i);
        std::vector<uint8_t> data(4);
        std::memcpy(data.data(), &number, 4);
        if (RegSetValue(key, name, REG_DWORD, data) != ERROR_SUCCESS) {
            ++failures;
        }
    }
    RegCloseKey(key);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--machine") {
        root = HKEY_LOCAL_MACHINE;
        args.erase(args.begin());
    }
    if (args.size() == 4 && args[0] == "set") {
        return Set(args[1], args[2], args[3]);
    }
    if (args.size() == 4 && args[0] == "expect") {
        return Expect(args[1], args[2], args[3]);
    }
    if (args.size() == 2 && args[0] == "delete") {
        return ExitCodeOf(RegDeleteTree(root, args[1]));
    }
    if (args.size() == 4 && args[0] == "fill") {
        return Fill(args[1], args[2], std::atoi(args[3].c_str()));
    }
    return 2;
}
