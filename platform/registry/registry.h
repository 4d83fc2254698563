// The registry: hives of keys that hold typed values, kept in SQLite databases (one file per
// hive, see hive_location.h) and shared by every thread and process of the machine.
//
// Keys. A key path is a sequence of names separated by "\". A single trailing "\" is ignored;
// an empty name anywhere else (a leading "\", "\\") makes the path malformed. An empty path
// means the key itself. Key and value names are compared without regard to the case of the
// ASCII letters A-Z and a-z; every other character, non-ASCII ones included, must match exactly
// (byte for byte in UTF-8). Names keep the case they were created with.
//
// Handles. An opened key stays usable for as long as the key exists, also when another thread
// or process changes or deletes keys around it. Once the key is deleted, every operation on the
// handle (and below it) fails with ERROR_KEY_DELETED; nothing is ever created again through it,
// even when a key of the same name is created afterwards. Every handle that RegOpenKey or
// RegCreateKey gives must be closed with RegCloseKey; closing a predefined root does nothing.
//
// Values. The data of a value is a block of bytes stored exactly as given, with its type; the
// registry does not check the block against its type. The system's forms are those of Win32:
// REG_DWORD 4 bytes, least significant first; REG_SZ and REG_EXPAND_SZ the text with its
// terminating NUL; REG_MULTI_SZ each text with its NUL, then one more NUL. The value with the
// empty name is the key's default value.
//
// Order of enumeration: subkeys in the order of their names with the ASCII letters upper-cased,
// compared byte by byte; values in the order in which they were first set (setting a value
// again keeps its place and the case of its name). An index stays valid while nobody changes
// the key.
//
// Every operation is one transaction: a write is complete and visible to the next read of any
// thread or process when the call returns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// An open key. Only the registry sees inside it.
class RegKeyC;
using HKEY = RegKeyC*;

// The predefined roots, one per hive. They are always open.
extern RegKeyC* const HKEY_CLASSES_ROOT;
extern RegKeyC* const HKEY_CURRENT_USER;
extern RegKeyC* const HKEY_LOCAL_MACHINE;

// Results of the registry operations (the Win32 error codes of the same meaning).
using LSTATUS = int32_t;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
// A key or value that does not exist.
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
// Deleting a key that has subkeys, or a hive's root key.
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
// A handle that is null, closed already or was never given out.
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
// A missing out pointer that the operation needs, or a data buffer without its size.
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
// A malformed key path.
inline constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
// The buffer is too small for the value; the needed size is given.
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
// Enumeration past the last subkey or value.
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
// The hive's database could not be opened, read or written (including a lock that was not
// given up within the busy time-out).
inline constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016;
// The key of the handle has been deleted.
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// Opens the key at path below key. A missing key: ERROR_FILE_NOT_FOUND. On failure result is
// set to null.
LSTATUS RegOpenKey(HKEY key, const std::string& path, HKEY* result);

// Opens the key at path below key, creating it and its missing parents first. created (when
// given) tells whether the key itself was made by this call. On failure result is set to null.
[[nodiscard]] LSTATUS RegCreateKey(HKEY key, const std::string& path, HKEY* result,
                                   bool* created = nullptr);

// Closes a handle that RegOpenKey or RegCreateKey gave, also when its key has been deleted.
LSTATUS RegCloseKey(HKEY key);

// Deletes the key at path below key (the key itself for an empty path) with its values. A key
// that has subkeys is not deleted: ERROR_ACCESS_DENIED.
[[nodiscard]] LSTATUS RegDeleteKey(HKEY key, const std::string& path);

// Deletes the key at path below key with all its subkeys and values. For an empty path, the
// key itself stays and loses all its subkeys and values.
[[nodiscard]] LSTATUS RegDeleteTree(HKEY key, const std::string& path);

// Sets a value, replacing its type and data when it exists.
[[nodiscard]] LSTATUS RegSetValue(HKEY key, const std::string& name, uint32_t type,
                                  std::span<const uint8_t> data);

// Reads a value the Win32 way. type (when given) receives its type. Without data, size (when
// given) receives the value's size in bytes. With data, size is required and holds the
// buffer's capacity; it receives the value's size, and when that is larger than the capacity
// the buffer is left alone and the result is ERROR_MORE_DATA.
LSTATUS RegQueryValue(HKEY key, const std::string& name, uint32_t* type, uint8_t* data,
                      uint32_t* size);

// Reads a value's type and its whole data at once.
LSTATUS RegQueryValue(HKEY key, const std::string& name, uint32_t* type,
                      std::vector<uint8_t>* data);

// Deletes a value.
[[nodiscard]] LSTATUS RegDeleteValue(HKEY key, const std::string& name);

// The name of the subkey at index (from 0).
LSTATUS RegEnumKey(HKEY key, uint32_t index, std::string* name);

// The name, and when asked for the type and data, of the value at index (from 0).
LSTATUS RegEnumValue(HKEY key, uint32_t index, std::string* name, uint32_t* type = nullptr,
                     std::vector<uint8_t>* data = nullptr);

}  // namespace platform
