/*
 * Implements the fake's dialogs. Each call first records what it was asked in the public vectors
 * and then answers from the scripted fields. The queued answers are popped from the front, so
 * successive calls get successive answers.
 */
#include "tests/controller/fake_option_dialogs.h"

#include "platform/ui/dialog_messages.h"

int FakeOptionDialogsC::ShowMessage(platform::WindowHandle, const std::string& text,
                                    const std::string& caption, uint32_t) {
    messages.push_back({caption, text});
    // With an empty queue the answer is IDOK, so a test that scripts no answers proceeds as though
    // OK were pressed.
    if (messageAnswers.empty()) {
        return platform::IDOK;
    }
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

bool FakeOptionDialogsC::ChooseOptionFile(platform::WindowHandle, const std::string& title,
                                          const std::string&, const std::string&, std::string* name,
                                          std::string* path) {
    fileTitles.push_back(title);
    // The offered name is recorded before it is overwritten below, so fileNamesShown keeps what
    // the caller passed in.
    fileNamesShown.push_back(*name);
    if (filePaths.empty()) {
        return false;
    }
    *path = filePaths.front();
    filePaths.pop_front();
    *name = path->substr(path->find_last_of('/') + 1);
    return true;
}

bool FakeOptionDialogsC::EditList(platform::WindowHandle, const std::string& title,
                                  const std::string&, const std::string& forbidden,
                                  std::vector<std::string>* list) {
    editorTitles.push_back(title);
    editorForbidden.push_back(forbidden);
    std::string shown;
    for (const std::string& entry : *list) {
        // Entries are joined with a comma between them and none at the end: {"x","y"} gives "x,y",
        // and an empty list gives "".
        shown += (shown.empty() ? "" : ",") + entry;
    }
    listsShown.push_back(shown);
    // The list is recorded before the cancel check, so listsShown grows on both paths, and a
    // cancel leaves the caller's list untouched.
    if (editCancels) {
        return false;
    }
    *list = editedList;
    return true;
}

std::string FakeOptionDialogsC::ChooseFolder(platform::WindowHandle,
                                             const std::string& initialFolder) {
    foldersShown.push_back(initialFolder);
    // The scripted folder is returned as it stands; left unset, the answer is "".
    return chosenFolder;
}
