// Temporary files: their names, their creation, and reading a whole file back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/util/output_file.h"

namespace engine {

// Temporary files lie in a folder of the process's own, inside a folder of the user's own under
// the platform's temporary folder, and are named "tmp%05d.%d" or "tmp%05d.%d.%s": a serial
// number from 0 to 99998, the calling thread's id, and the extension when one is given. The
// thread id keeps threads from racing for one name. The process's folder is named by the process
// id and held by the process for its whole life (platform/base/owner_lock.h): a folder that no
// process holds was left by one that ended without removing it.
//
// The user's folder is base + "/fetchmere-" + the user id when that is a folder of the user's
// own that nobody else may use, or can be made as one. When something else stands there
// (another user's folder, a symbolic link, a file, a folder open to others) it is never
// followed, written into or removed: the files go to a private folder beside it, "fetchmere-"
// + the user id + "-" + six letters or digits, made for the purpose and found again by later
// processes through the marker it holds. Why is logged once.

// The usual user's folder of temporary files in the temporary folder `base`: base +
// "/fetchmere-" + the user id.
std::string GetUserTempFolder(const std::string& base);

// The folder of the process's temporary files in the user's folder in the platform's temporary
// folder (made, as the process's folder, with mode 0700 when missing). Empty when none can be
// made, or the process's folder is not a folder of the user's own that nobody else may use.
std::string GetTempFileFolder();

// When the usual user's folder cannot be used: why (naming what stands there), and which folder
// takes its place or that none could be made; empty when the usual folder is used. Chooses the
// user's folder as GetTempFileFolder does, without making the process's folder.
std::string GetTempFolderNotice();

// Writes the first name of the pattern that is not in use into `buffer` (`room` bytes with the
// terminating NUL). False when there is no folder, when the name does not fit, or when every
// serial number is taken.
bool MakeTempFileName(char* buffer, size_t room, const char* extension);

// Creates the first file of the pattern that does not exist yet, exclusively (an existing entry,
// a symbolic link included, is never opened), with the mode that the user's umask gives (the
// folder alone keeps others out, so that the file keeps a usual mode once it is moved out), and
// writes its path into `buffer`. The file is open for writing, in binary or text mode. None on
// the failures of MakeTempFileName or when the file cannot be created.
std::unique_ptr<OutputFileC> CreateTempFile(char* buffer, size_t room, const char* extension,
                                            bool binary);

// The same for a file whose holder keeps its name until the file is moved or removed and then
// releases it (ReleaseTempFile): until then every creation of the process passes over the name
// without asking the file system, which matters where one thread holds many files at once.
std::unique_ptr<OutputFileC> CreateHeldTempFile(char* buffer, size_t room, const char* extension,
                                                bool binary);
void ReleaseTempFile(const std::string& path);
// Removes what ended processes left in the user's folders of temporary files: in the folder of
// each process that no process holds, the files of the pattern, then the folder when nothing
// else is left in it. Other files, and the folders that live processes hold, stay. The number
// of files removed.
int SweepLeftoverTempFiles();

// At the process's end: gives up its hold on its folder for good and removes it, with the files
// of the pattern in it, unless another process holds it too (the same process id in another PID
// namespace) or something else is left in it. No temporary file is made afterwards: a thread
// that still runs gets none.
void RemoveTempFileFolder();

// Reads the whole file at `path` into a new block with one extra terminating zero; `size` gets
// the number of bytes read. None and size 0 when the file cannot be opened or read.
std::unique_ptr<char[]> ReadWholeFile(const char* path, size_t* size);

}  // namespace engine
