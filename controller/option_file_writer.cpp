#include "controller/option_file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/util/output_file.h"
#include "platform/xml/latin1_xml_text.h"

bool WriteOptionFile(const std::string& path, const std::string& text) {
    if (text.empty()) {
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The file gets the permissions of a newly created file (0666 less the umask).
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    OutputFileC file(fd, false);
    const std::string bytes = platform::EncodeLatin1XmlText(text);
    written = written && file.Write(bytes.data(), bytes.size()) && fsync(fd) == 0;
    written = file.Close() && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
