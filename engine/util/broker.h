// File operations on gallery folders, done directly or through the broker program.
//
// In protected mode the process may not change gallery folders itself; it starts the broker
// program, which the browser's elevation policy runs with the user's normal rights, for one
// operation at a time and waits for it with no time limit. Each operation takes the broker
// policy id last: with an id (not null, not empty) and in protected mode it goes through the
// broker; otherwise it is done directly. Every path is a separate argument of the broker, never
// parsed out of one text. Failure is reported by the result alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The name of the elevation-policy entry that the setup writes for the broker program.
inline constexpr char kBrokerPolicyId[] = "{7A6C9CDA-C6DC-43ea-B84D-97F33660A9D0}";

// Starts the broker program of the elevation-policy entry `policyId` (HKEY_LOCAL_MACHINE
// "Software\Microsoft\Internet Explorer\Low Rights\ElevationPolicy\<id>", its values AppPath,
// the folder, and AppName, the file name) with the command word and its arguments, and waits
// for it to end. True when it exited with 0. `exitCode` (when given) gets the code it exited
// with; it is left alone when the program could not be started (no entry, say) or a signal
// ended it, both of which give false.
bool RunBroker(const char* policyId, const std::string& command,
               const std::vector<std::string>& arguments, int* exitCode = nullptr);

// Creates a folder and its missing parents. True when the folder exists afterwards; false when
// a file stands at the path or in the way, or when a relative path leads to no existing folder.
bool BrokerCreateFolder(const std::string& path, const char* policyId = nullptr);

// Moves a file or folder to the Recycle Bin.
bool BrokerRecycle(const std::string& path, const char* policyId = nullptr);

// Deletes a file.
bool BrokerDeleteFile(const std::string& path, const char* policyId = nullptr);

// Removes an empty folder.
bool BrokerRemoveFolder(const std::string& path, const char* policyId = nullptr);

// Copies a file, replacing an existing target.
bool BrokerCopyFile(const std::string& source, const std::string& target,
                    const char* policyId = nullptr);

// Moves a file or folder; an existing target is never replaced (the move fails).
bool BrokerMoveFile(const std::string& source, const std::string& target,
                    const char* policyId = nullptr);

// Writes `size` bytes of `data` to the file at `path` in text mode (every line feed is stored
// as a carriage return and a line feed), replacing the file as a whole: the text goes into a
// new temporary file that then takes the place of the old one, so a failed write leaves the
// old file as it was and no temporary file behind. The temporary file lies beside the target,
// or in protected mode in the temporary folder, from which the broker moves it over the
// target. True when every byte was written and the file is in place. A size of 0 gives false.
bool BrokerWriteFile(const std::string& path, const void* data, size_t size,
                     const char* policyId = nullptr);

// The start of the name of the temporary file that BrokerWriteFile writes beside its target:
// the name goes on with the writing process's id, "-", a serial number and ".tmp". The writer
// holds the file (platform/base/owner_lock.h) until it is in place or removed.
inline constexpr std::string_view kWriteBesidePrefix = ".fetchmere-write-";

}  // namespace engine
