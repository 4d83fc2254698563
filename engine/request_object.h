// The path and query of an HTTP request as they go on the wire.
#pragma once

#include <string>
#include <string_view>

// The object cut at its first "#" (a fragment is never sent), then percent-encoded: every byte
// but ASCII letters and digits, the characters ~ : / + @ & ? = . _ - and a "%" that starts an
// escape (two hexadecimal digits) becomes "%" and two upper-case hexadecimal digits.
std::string EncodeRequestObject(std::string_view object);
