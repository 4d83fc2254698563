// Writing an option preset file so that the file on disk is always whole: the new text goes to
// a temporary file in the same folder, which then takes the file's name.
#pragma once

#include <string>

namespace controller {

// Writes the UTF-8 XML text as the bytes of an ISO-8859-1 file in text mode (each line feed
// stored as a carriage return and a line feed) and puts it in place of the file at `path`.
// False, with the old file as it was, when anything fails or the text is empty.
bool WriteOptionFile(const std::string& path, const std::string& text);

}  // namespace controller
