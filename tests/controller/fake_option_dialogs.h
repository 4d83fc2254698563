// Answers the options framework's dialogs from scripted answers and records what was asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "controller/option_dialogs.h"

class FakeOptionDialogsC final : public controller::OptionDialogsI {
public:
    FakeOptionDialogsC() { controller::SetOptionDialogs(this); }
    ~FakeOptionDialogsC() override { controller::SetOptionDialogs(nullptr); }

    int ShowMessage(platform::WindowHandle owner, const std::string& text,
                    const std::string& caption, uint32_t type) override;
    bool ChooseOptionFile(platform::WindowHandle owner, const std::string& title,
                          const std::string& okText, const std::string& folder, std::string* name,
                          std::string* path) override;
    bool EditList(platform::WindowHandle owner, const std::string& title, const std::string& prompt,
                  const std::string& forbidden, std::vector<std::string>* list) override;
    std::string ChooseFolder(platform::WindowHandle owner,
                             const std::string& initialFolder) override;

    // A message box shown: its caption and text.
    struct MessageC {
        std::string caption;
        std::string text;
        bool operator==(const MessageC&) const = default;
    };
    std::vector<MessageC> messages;
    std::deque<int> messageAnswers;  // IDOK when none is left

    // Each file dialog takes the next path; none left cancels it.
    std::deque<std::string> filePaths;
    std::vector<std::string> fileTitles;
    std::vector<std::string> fileNamesShown;

    // The list editor gives this list (or cancels when `editCancels`).
    std::vector<std::string> editedList;
    bool editCancels = false;
    std::vector<std::string> editorTitles;
    std::vector<std::string> editorForbidden;
    std::vector<std::string> listsShown;  // joined with ","

    std::string chosenFolder;
    std::vector<std::string> foldersShown;
};
