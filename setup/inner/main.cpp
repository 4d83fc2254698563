// fetchmere-setup: installs the product with the package it carries. Exit code 0 when the
// product was installed, 1 when not (the reason is on the standard error).
#include "engine/util/windows_version.h"
#include "setup/inner/foreground_window.h"
#include "setup/inner/install_product.h"

using engine::GetWindowsVersionClass;

int main() {
    setup::CreateForegroundWindow();
    return setup::InstallProduct(nullptr, GetWindowsVersionClass()) ? 0 : 1;
}
