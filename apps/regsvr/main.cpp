// regsvr [-u] LIBRARY: loads a component server library and calls its DllRegisterServer (or,
// with -u, its DllUnregisterServer). Exit code 0 when the entry point succeeded, 1 when it
// failed or the library cannot be used, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "apps/regsvr/registration_failure.h"
#include "platform/base/module.h"
#include "platform/com/class_factory.h"
#include "platform/shell/file_operations.h"

namespace apps {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
    std::fprintf(stderr, "usage: regsvr [-u] LIBRARY\n");
    return kExitUsage;
}

}  // namespace

}  // namespace apps

using apps::DescribeRegistrationFailure;
using apps::kExitFailed;
using apps::Usage;

int main(int argc, char** argv) {
    bool unregister = false;
    int index = 1;
    if (index < argc && std::strcmp(argv[index], "-u") == 0) {
        unregister = true;
        ++index;
    }
    if (index + 1 != argc || argv[index][0] == '\0' || argv[index][0] == '-') {
        return Usage();
    }
    // A library named by a path is taken from there, also without a folder in the name.
    std::error_code error;
    const std::filesystem::path given = argv[index];
    const std::string library = platform::PathExists(given)
                                    ? std::filesystem::absolute(given, error).string()
                                    : given.string();
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";

    platform::ModuleHandle module = platform::LoadLibrary(library);
    if (module == nullptr) {
        std::fprintf(stderr, "regsvr: %s: cannot be loaded\n", library.c_str());
        return kExitFailed;
    }
    const auto call =
        reinterpret_cast<platform::DllRegisterServerFn>(platform::GetProcAddress(module, entry));
    if (call == nullptr) {
        std::fprintf(stderr, "regsvr: %s: has no entry point %s\n", library.c_str(), entry);
        return kExitFailed;
    }
    // The library stays loaded until the program ends: the libraries it uses may keep global
    // state (the XML parser's) that only the end of the process gives back.
    const platform::HRESULT result = call();
    if (platform::Failed(result)) {
        const std::string meaning = DescribeRegistrationFailure(result, unregister);
        if (meaning.empty()) {
            std::fprintf(stderr, "regsvr: %s: %s failed with 0x%08X\n", library.c_str(), entry,
                         static_cast<unsigned>(result));
        } else {
            std::fprintf(stderr, "regsvr: %s: %s failed: %s (0x%08X)\n", library.c_str(), entry,
                         meaning.c_str(), static_cast<unsigned>(result));
        }
        return kExitFailed;
    }
    std::printf("regsvr: %s: %s succeeded\n", library.c_str(), entry);
    return 0;
}
