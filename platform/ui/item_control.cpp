/*
 * Forwards each shared call as one message to the control's window. The message number comes from
 * the ItemMessagesC table that the derived control passed to the constructor, so the list box and
 * the combo box reuse these same methods. Answers come back as the window procedure's result,
 * narrowed to int except for item data.
 */
#include "platform/ui/item_control.h"

#include "platform/base/messages.h"

namespace platform {

namespace {

// The pointer is valid only while `text` lives, so the receiving control must copy the characters
// before the send returns, as the list box does when it builds an entry from it.
intptr_t TextParam(const std::string& text) {
    return reinterpret_cast<intptr_t>(text.c_str());
}

// A negative index such as -1 wraps to a large unsigned value here; the list box reads wParam back
// through a signed cast, so -1 arrives as -1 again.
uintptr_t IndexParam(int index) {
    return static_cast<uintptr_t>(index);
}

}  // namespace

intptr_t ItemControlC::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    return SendMessage(window_, message, wParam, lParam);
}

int ItemControlC::AddString(const std::string& text) {
    return static_cast<int>(Send(messages_->addString, 0, TextParam(text)));
}
int ItemControlC::InsertString(int index, const std::string& text) {
    return static_cast<int>(Send(messages_->insertString, IndexParam(index), TextParam(text)));
}
int ItemControlC::DeleteString(int index) {
    return static_cast<int>(Send(messages_->deleteString, IndexParam(index), 0));
}
void ItemControlC::ResetContent() {
    Send(messages_->resetContent, 0, 0);
}
int ItemControlC::GetCount() const {
    return static_cast<int>(Send(messages_->getCount, 0, 0));
}
// The control writes the entry into the std::string that `text` points to, not into a character
// buffer; the answer is the length or the control's error value.
int ItemControlC::GetItemText(int index, std::string* text) const {
    return static_cast<int>(
        Send(messages_->getText, IndexParam(index), reinterpret_cast<intptr_t>(text)));
}
int ItemControlC::FindString(int start, const std::string& prefix) const {
    return static_cast<int>(Send(messages_->findString, IndexParam(start), TextParam(prefix)));
}
int ItemControlC::FindStringExact(int start, const std::string& text) const {
    return static_cast<int>(Send(messages_->findStringExact, IndexParam(start), TextParam(text)));
}
int ItemControlC::SelectString(int start, const std::string& prefix) {
    return static_cast<int>(Send(messages_->selectString, IndexParam(start), TextParam(prefix)));
}
int ItemControlC::GetCurSel() const {
    return static_cast<int>(Send(messages_->getCurSel, 0, 0));
}
int ItemControlC::SetCurSel(int index) {
    return static_cast<int>(Send(messages_->setCurSel, IndexParam(index), 0));
}
// Not narrowed to int, because item data is a full pointer-sized value.
intptr_t ItemControlC::GetItemData(int index) const {
    return Send(messages_->getItemData, IndexParam(index), 0);
}
int ItemControlC::SetItemData(int index, intptr_t data) {
    return static_cast<int>(Send(messages_->setItemData, IndexParam(index), data));
}

}  // namespace platform
