// pellurin: installs the product and shows it in the browser. Exit code 0 when the product was
// installed, 1 when not (the inner setup program and the package tell why on the standard error).
#include <chrono>
#include <cstdio>

#include "setup/inner/foreground_window.h"
#include "setup/outer/outer_setup.h"

int main() {
    setup::CreateForegroundWindow();
    if (setup::RunOuterSetup(nullptr, std::chrono::seconds(5)) ==
        setup::OuterSetupOutcome::kNotInstalled) {
        std::fprintf(stderr, "pellurin: the product was not installed\n");
        return 1;
    }
    return 0;
}
