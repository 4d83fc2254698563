// The host library's lock count: every band object alive and every LockServer lock keeps the
// library from being unloaded.
#pragma once

namespace host {

void LockHostModule();
void UnlockHostModule();
bool IsHostModuleLocked();

}  // namespace host
