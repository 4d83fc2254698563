#include "controller/option_file_writer.h"

#include <memory>

#include "engine/util/output_file.h"
#include "platform/shell/file_operations.h"
#include "platform/xml/latin1_xml_text.h"

using engine::CreateFileBeside;
using engine::OutputFileC;

namespace controller {

namespace {

// Where the temporary file is made: in the file's folder under a short name of its own, so that a
// file whose name is as long as the file system takes can be written too.
std::string TemporaryStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "options";
}

}  // namespace

bool WriteOptionFile(const std::string& path, const std::string& text) {
    if (text.empty()) {
        return false;
    }
    // The file is made with the permissions of a newly created file (0666 less the umask); the
    // process's umask is never changed, as other threads create files meanwhile.
    std::string temporary;
    const std::unique_ptr<OutputFileC> file =
        CreateFileBeside(TemporaryStem(path), false, &temporary);
    if (file == nullptr) {
        return false;
    }
    const std::string bytes = platform::EncodeLatin1XmlText(text);
    bool written = file->Write(bytes.data(), bytes.size()) && file->Sync();
    written = file->Close() && written;
    if (!written || !platform::ReplaceFile(temporary, path)) {
        platform::DeleteFile(temporary);
        return false;
    }
    return true;
}

}  // namespace controller
