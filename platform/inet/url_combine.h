// Resolving a relative address against a base address.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Resolves `reference` against `base` as RFC 3986 section 5.2 does (the strict form: a reference
// with a scheme of its own stands alone) and removes the "." and ".." segments of the result's
// path, also when the path is the base's (an empty reference, or one of only a query or a
// fragment, gives the base in its normal form). An http or https result with an authority and an
// empty path gets the path "/", as a browser resolves it; a result without an authority whose path
// starts with "//" has "/." before its path, so that it reads back with that path. The texts are
// used as they are: unsafe characters are not encoded, escapes are not decoded. False when the base
// has no scheme; `result` is then left unchanged.
bool CombineUrl(std::string_view base, std::string_view reference, std::string* result);

}  // namespace platform
