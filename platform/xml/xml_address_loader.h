// Where XML documents come from: plain file paths, "file:" addresses, and addresses of other
// schemes ("http:", "res:") through loaders that the services owning those schemes register.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Reads the whole content of an address into bytes; false when it cannot be had.
using XmlAddressLoaderF = std::function<bool(const std::string& address, std::string* bytes)>;

// Registers the loader for the addresses of one scheme (without the colon, any letter case),
// replacing an earlier one; an empty function removes it. Process-wide and thread-safe; a
// loader runs on the thread that loads the document and must be safe for that.
void SetXmlAddressLoader(const std::string& scheme, XmlAddressLoaderF loader);

// Reads the bytes of a location: a plain path, a "file:" address ("file:///p", "file:/p" or
// "file://localhost/p", with %XX escapes) or an address of a registered scheme. On failure
// gives false and a reason in plain words.
bool ReadXmlLocation(const std::string& location, std::string* bytes, std::string* reason);

}  // namespace platform
