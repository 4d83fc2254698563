// Focus and keys of an object hosted in the browser's frame (a band): the browser asks it to
// take the focus and offers it key messages (InputObjectI); the object tells its site when the
// focus moves in or out of it (InputObjectSiteI).
#pragma once

#include "platform/base/message.h"
#include "platform/com/unknown.h"

namespace platform {

class InputObjectI : public UnknownI {
public:
    // {68284FAA-6A48-11D0-8C78-00C04FD918B4}
    static constexpr IID kIid = {
        0x68284FAA, 0x6A48, 0x11D0, {0x8C, 0x78, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xB4}};
    using BaseI = UnknownI;

    // Activates (or deactivates) the object's user interface; `message` is the message that
    // led to it, when there was one.
    virtual HRESULT UIActivateIO(bool activate, const MessageC* message) = 0;
    // S_OK when the object has the focus, S_FALSE otherwise.
    virtual HRESULT HasFocusIO() = 0;
    // S_OK when the object took the key message, S_FALSE when the browser should handle it.
    virtual HRESULT TranslateAcceleratorIO(const MessageC* message) = 0;

protected:
    ~InputObjectI() = default;
};

class InputObjectSiteI : public UnknownI {
public:
    // {F1DB8392-7331-11D0-8C99-00A0C92DBFE8}
    static constexpr IID kIid = {
        0xF1DB8392, 0x7331, 0x11D0, {0x8C, 0x99, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};
    using BaseI = UnknownI;

    // The object `object` gained (or lost) the focus.
    virtual HRESULT OnFocusChangeIS(UnknownI* object, bool hasFocus) = 0;

protected:
    ~InputObjectSiteI() = default;
};

}  // namespace platform
