// pellurin: installs the product and shows it in the browser, run as the user who installs (as
// the user who asked, when run as root through sudo or pkexec; root alone starts no browser). Exit
// code 0 when the product was installed, 1 when not (the inner setup program and the package tell
// why on the standard error).
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "setup/inner/foreground_window.h"
#include "setup/outer/outer_setup.h"

int main() {
    setup::CreateForegroundWindow();
    if (setup::RunOuterSetup(nullptr, std::chrono::seconds(5), setup::GetBrowserUser(geteuid())) ==
        setup::OuterSetupOutcome::kNotInstalled) {
        std::fprintf(stderr, "pellurin: the product was not installed\n");
        return 1;
    }
    return 0;
}
