// The list editor: a sorted list of entries (file types or address patterns) that a person adds
// to and deletes from, refusing entries with forbidden characters and entries already listed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace controller {

class DlgListEditC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 130;
    static constexpr uint32_t kEntry = 1020;
    static constexpr uint32_t kPrompt = 1021;
    static constexpr uint32_t kList = 1017;
    static constexpr uint32_t kAdd = 1018;
    static constexpr uint32_t kDelete = 1019;

    // The template comes from the plug-in's resources.
    explicit DlgListEditC(platform::WindowHandle owner);

    void SetTexts(const std::string& title, const std::string& prompt);
    // The list shown on opening; it must outlive the dialog's run and is not changed.
    void SetItems(const std::vector<std::string>* items) { items_ = items; }
    void SetForbiddenChars(const std::string& chars) { forbiddenChars_ = chars; }
    // The entries in list order after OK; none when the dialog was cancelled (or taken before).
    std::unique_ptr<std::vector<std::string>> TakeResult() { return std::move(result_); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;

private:
    void UpdateAdd();
    void UpdateDelete();
    void Add();
    void Delete();

    std::string title_ = "File Types";
    std::string prompt_ = "Enter file types here:";
    std::string forbiddenChars_;
    const std::vector<std::string>* items_ = nullptr;
    std::unique_ptr<std::vector<std::string>> result_;
};

// Runs the list editor over `list` in the plug-in's dialog scope, owned by `owner`; the texts
// stay the editor's own when empty. True when it ended with OK; then `list` holds the entries.
bool RunListEditor(platform::WindowHandle owner, const std::string& title,
                   const std::string& prompt, const std::string& forbidden,
                   std::vector<std::string>* list);

}  // namespace controller
