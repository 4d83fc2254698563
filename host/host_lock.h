// The host library's lock count: every band object alive and every LockServer lock keeps the
// library from being unloaded.
#pragma once

void LockHostModule();
void UnlockHostModule();
bool IsHostModuleLocked();
