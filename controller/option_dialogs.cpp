#include "controller/option_dialogs.h"

#include "platform/ui/ui_agent.h"

namespace {

// Message boxes go to the process's UI agent; the option file dialog, the list editor and the
// folder chooser end as the default agent ends them, cancelled.
class DefaultOptionDialogsC final : public OptionDialogsI {
public:
    int ShowMessage(platform::WindowHandle owner, const std::string& text,
                    const std::string& caption, uint32_t type) override {
        return platform::GetUiAgent().OnMessageBox(owner, text, caption, type);
    }
    bool ChooseOptionFile(platform::WindowHandle, const std::string&, const std::string&,
                          const std::string&, std::string*, std::string*) override {
        return false;
    }
    bool EditList(platform::WindowHandle, const std::string&, const std::string&,
                  const std::string&, std::vector<std::string>*) override {
        return false;
    }
    std::string ChooseFolder(platform::WindowHandle, const std::string&) override { return {}; }
};

DefaultOptionDialogsC defaultDialogs;
OptionDialogsI* installed = nullptr;

}  // namespace

void SetOptionDialogs(OptionDialogsI* dialogs) {
    installed = dialogs;
}

OptionDialogsI& GetOptionDialogs() {
    return installed != nullptr ? *installed : defaultDialogs;
}
