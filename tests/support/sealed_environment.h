// The environment every test program runs in. Before any test runs, the program's environment
// is replaced by one of its own: a fresh folder (made under the build tree, removed when the
// program ends) holds the home folder, the XDG folders, the temporary folder, the
// machine-wide registry folder and an empty hosts file (FETCHMERE_HOSTS), and of what the
// caller set only the search path and the settings of the test framework and the sanitizers
// are kept. So no test reads or writes a real user's files or settings, no two test programs
// share a registry file, and no test reaches past this machine's loopback addresses: a test
// that needs a web site by its name lists it in a hosts file of its own (hosts_file.h). Child
// processes that a test starts inherit this environment.
#pragma once

#include <string>

namespace test_support {

// Replaces the environment as described above; false when the folder cannot be made.
bool SealEnvironment();
// Gives the test about to run a fresh set of the folders above (and the empty hosts file
// again), in a folder of its own under the sealed root: a test never sees the registry values,
// galleries or files that an earlier test of the program left. False when they cannot be made.
bool StartTestFolders();
// Removes the folders of the test that ended and puts the program's own back in force.
void EndTestFolders();
// The folder made by SealEnvironment; empty before it ran.
const std::string& GetSealedRoot();
// Removes the folder made by SealEnvironment.
void RemoveSealedRoot();
// The caller's variable of that name survives the sealing.
bool IsKeptFromCaller(const std::string& name);

}  // namespace test_support
