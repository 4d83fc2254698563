/*
 * Gives the platform tests a module apart from the program: its own handle, its own resources, and
 * a keyboard hook that counts key messages in an atomic before passing them on.
 */
#include "tests/platform/base/shared_library.h"

#include <atomic>

#include "platform/base/resources.h"

namespace shared_library {

namespace {

std::atomic<int> gCountedKeys{0};
platform::HookHandle gHook = 0;

intptr_t CountingHook(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    ++gCountedKeys;
    return platform::CallNextKeyboardHook(gHook, code, message, wParam, lParam);
}

}  // namespace

platform::ModuleHandle Module() {
    // The module is found from the address of this function's own code, so it names the library
    // and not the calling program.
    return platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&Module));
}

std::string OwnResource(uint32_t id) {
    return std::string(platform::FindResource(Module(), "BINARY", id).value_or("none"));
}

platform::HookHandle InstallCountingHook() {
    gHook = platform::SetKeyboardHook(CountingHook);
    return gHook;
}

int CountedKeys() {
    return gCountedKeys.load();
}

}  // namespace shared_library
