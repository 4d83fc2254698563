#include "platform/browser/page_dialog_answerer.h"

#include <atomic>

namespace platform {

namespace {

class AcceptingAnswererC final : public PageDialogAnswererI {
public:
    void Alert(WindowHandle, const std::string&) override {}
    bool Confirm(WindowHandle, const std::string&) override { return true; }
};

AcceptingAnswererC acceptingAnswerer;
std::atomic<PageDialogAnswererI*> answerer{nullptr};

}  // namespace

void SetPageDialogAnswerer(PageDialogAnswererI* newAnswerer) {
    answerer = newAnswerer;
}

PageDialogAnswererI& GetPageDialogAnswerer() {
    PageDialogAnswererI* current = answerer.load();
    return current != nullptr ? *current : acceptingAnswerer;
}

}  // namespace platform
