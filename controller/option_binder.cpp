/*
 * Supplies the binder base's default action handling and its edit-callback call, and builds
 * binders by kind. CreateOptionBinder chooses the class for the kind, gives it the default value,
 * and then has that value read the option's registry entry under the key path. A binder made here
 * therefore starts with the stored value when one is read, and otherwise with the default.
 */
#include "controller/option_binder.h"

#include "controller/option_binder_kinds.h"

namespace controller {

bool OptionBinderC::OnPageEvent(platform::WebBrowserI*, platform::WindowHandle, const std::string&,
                                const std::string&) {
    // Kinds without page actions handle no address.
    return false;
}

bool OptionBinderC::CallEditCallback(OptionVariantC* value) const {
    // Returns false when no callback is set. Otherwise it returns the callback's answer, called
    // with the stored context.
    return callback_ && callback_(value, context_);
}

std::unique_ptr<OptionBinderC> CreateOptionBinder(const std::string& keyPath,
                                                  const std::string& name, bool inPreset,
                                                  BinderKind kind, OptionVariantC value) {
    std::unique_ptr<OptionBinderC> binder;
    switch (kind) {
        case BinderKind::kCheckBox:
            binder = std::make_unique<CheckBoxBinderC>(name, value, inPreset);
            break;
        case BinderKind::kClickInt:
            binder = std::make_unique<ClickIntBinderC>(name, value, inPreset);
            break;
        case BinderKind::kIntEdit:
            binder = std::make_unique<IntEditBinderC>(name, value, inPreset);
            break;
        case BinderKind::kDoubleEdit:
            binder = std::make_unique<DoubleEditBinderC>(name, value, inPreset);
            break;
        case BinderKind::kTextEdit:
            binder =
                std::make_unique<TextEditBinderC>(BinderKind::kTextEdit, name, value, inPreset);
            break;
        case BinderKind::kListEdit:
            binder = std::make_unique<ListEditBinderC>(name, value, inPreset);
            break;
        case BinderKind::kListPairEdit:
        // Both pair kinds build the same class, and that class's own kind is kListPairEdit. So a
        // kListPairEdit2 binder reports kListPairEdit from GetKind.
        case BinderKind::kListPairEdit2:
            binder = std::make_unique<ListPairEditBinderC>(name, value, inPreset);
            break;
        case BinderKind::kFolderEdit:
            binder = std::make_unique<FolderEditBinderC>(name, value, inPreset);
            break;
    }
    // A kind outside the enum matches no case, so the caller gets null.
    if (binder) {
        // GetValue's copy shares the binder's content, so reading into it changes the binder's own
        // value.
        binder->GetValue().RegRead(keyPath, name);
    }
    return binder;
}

}  // namespace controller
