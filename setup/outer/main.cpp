// pellurin: installs the product and shows it in the browser. Nothing is reported; the exit code
// is always 0.
#include <chrono>

#include "setup/inner/foreground_window.h"
#include "setup/outer/outer_setup.h"

int main() {
    setup::CreateForegroundWindow();
    setup::RunOuterSetup(nullptr, std::chrono::seconds(5));
    return 0;
}
