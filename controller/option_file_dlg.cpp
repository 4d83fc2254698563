/*
 * Sets up the platform file dialog for option files and records the path the user typed.
 * OnInitDialog applies the given title and OK text after the base setup, and OnFileNameOK stores
 * the typed path for GetPath.
 */
#include "controller/option_file_dlg.h"

#include "controller/typed_file_path.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace controller {

namespace {

constexpr size_t kMaxPath = 260;

}  // namespace

OptionFileDlgC::OptionFileDlgC(platform::WindowHandle owner, std::string title, std::string okText)
    : platform::FileDialogC(false, "xml", "Options.xml", platform::OFN_HIDEREADONLY,
                            "Option File (*.xml)|*.xml|", owner),
      title_(std::move(title)),
      okText_(std::move(okText)) {}

bool OptionFileDlgC::OnInitDialog() {
    // The base runs first so that the dialog window exists before its title and OK text are set.
    // Its focus answer is passed on.
    const bool focus = platform::FileDialogC::OnInitDialog();
    platform::SetWindowText(GetDialogWindow(), title_);
    SetControlText(platform::IDOK, okText_);
    return focus;
}

bool OptionFileDlgC::OnFileNameOK() {
    // The stored path is the one as typed, without the default extension added.
    path_ = GetTypedFilePath(*this, kMaxPath);
    return false;
}

}  // namespace controller
