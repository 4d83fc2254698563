/*
 * Fonts live as shared LogFontC records in a process-wide handle table keyed by FontHandle.
 * Creation copies the description in, and each query looks the handle up, fails on an unknown
 * handle or a null output, and reads or measures the record through MeasureFont and TextWidth. The
 * default GUI font is created lazily and kept in the table.
 */
#include "platform/ui/font.h"

#include <memory>

#include "platform/ui/handle_table.h"
#include "platform/ui/text_metrics.h"

namespace platform {

namespace {

using FontTableC = HandleTableC<FontTag, LogFontC>;

FontHandle DefaultGuiFont() {
    // A function-local static, so the record is added on the first call only and every later call
    // returns the same handle; DeleteFont compares against it to refuse its removal.
    static FontHandle font = FontTableC::Get().Add(
        std::make_shared<LogFontC>(LogFontC{-11, FW_NORMAL, false, "MS Shell Dlg"}));
    return font;
}

}  // namespace

FontHandle CreateFontIndirect(const LogFontC& font) {
    // The bounds themselves, 0 and 1000, are accepted.
    if (font.weight < 0 || font.weight > 1000) {
        return nullptr;
    }
    return FontTableC::Get().Add(std::make_shared<LogFontC>(font));
}

bool DeleteFont(FontHandle font) {
    return font != DefaultGuiFont() && FontTableC::Get().Remove(font);
}

bool GetFontInfo(FontHandle font, LogFontC* out) {
    auto record = FontTableC::Get().Find(font);
    if (record == nullptr || out == nullptr) {
        return false;
    }
    *out = *record;
    return true;
}

FontHandle GetDefaultGuiFont() {
    return DefaultGuiFont();
}

bool GetFontTextMetrics(FontHandle font, TextMetricC* out) {
    auto record = FontTableC::Get().Find(font);
    if (record == nullptr || out == nullptr) {
        return false;
    }
    *out = MeasureFont(*record);
    return true;
}

bool GetTextExtent(FontHandle font, std::string_view text, SizeC* out) {
    auto record = FontTableC::Get().Find(font);
    if (record == nullptr || out == nullptr) {
        return false;
    }
    *out = SizeC{TextWidth(*record, text), MeasureFont(*record).height};
    return true;
}

}  // namespace platform
