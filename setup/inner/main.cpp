// fetchmere-setup: installs the product with the package it carries. Nothing is reported; the
// exit code is always 0.
#include "engine/util/windows_version.h"
#include "setup/inner/foreground_window.h"
#include "setup/inner/install_product.h"

int main() {
    setup::CreateForegroundWindow();
    setup::InstallProduct(nullptr, GetWindowsVersionClass());
    return 0;
}
