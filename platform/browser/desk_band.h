// A band in the browser's frame: a window of its own (OleWindowI), shown, hidden and closed by
// the frame (DockingWindowI), and telling the frame its sizes and title (DeskBandI).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/com/unknown.h"

namespace platform {

class OleWindowI : public UnknownI {
public:
    // {00000114-0000-0000-C000-000000000046}
    static constexpr IID kIid = {
        0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using BaseI = UnknownI;

    virtual HRESULT GetWindow(WindowHandle* window) = 0;
    virtual HRESULT ContextSensitiveHelp(bool enterMode) = 0;

protected:
    ~OleWindowI() = default;
};

struct BorderRectC {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class DockingWindowI : public OleWindowI {
public:
    // {012DD920-7B26-11D0-8CA9-00A0C92DBFE8}
    static constexpr IID kIid = {
        0x012DD920, 0x7B26, 0x11D0, {0x8C, 0xA9, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};
    using BaseI = OleWindowI;

    virtual HRESULT ShowDW(bool show) = 0;
    virtual HRESULT CloseDW(uint32_t reserved) = 0;
    virtual HRESULT ResizeBorderDW(const BorderRectC* border, UnknownI* site, bool reserved) = 0;

protected:
    ~DockingWindowI() = default;
};

// The parts of DeskBandInfoC that GetBandInfo fills, as bits of its mask.
inline constexpr uint32_t DBIM_MINSIZE = 0x0001;
inline constexpr uint32_t DBIM_MAXSIZE = 0x0002;
inline constexpr uint32_t DBIM_INTEGRAL = 0x0004;
inline constexpr uint32_t DBIM_ACTUAL = 0x0008;
inline constexpr uint32_t DBIM_TITLE = 0x0010;
inline constexpr uint32_t DBIM_MODEFLAGS = 0x0020;
inline constexpr uint32_t DBIM_BKCOLOR = 0x0040;

// Mode flags of a band.
inline constexpr uint32_t DBIMF_NORMAL = 0x0000;
inline constexpr uint32_t DBIMF_VARIABLEHEIGHT = 0x0008;
inline constexpr uint32_t DBIMF_USECHEVRON = 0x0080;

struct BandSizeC {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const BandSizeC&) const = default;
};

struct DeskBandInfoC {
    uint32_t mask = 0;
    BandSizeC minSize;
    BandSizeC maxSize;
    BandSizeC integral;
    BandSizeC actual;
    std::string title;
    uint32_t modeFlags = 0;
    uint32_t backgroundColor = 0;
};

class DeskBandI : public DockingWindowI {
public:
    // {EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}
    static constexpr IID kIid = {
        0xEB0FE172, 0x1A3A, 0x11D0, {0x89, 0xB3, 0x00, 0xA0, 0xC9, 0x0A, 0x90, 0xAC}};
    using BaseI = DockingWindowI;

    // Fills the parts of `info` that its mask asks for; E_INVALIDARG without `info`.
    virtual HRESULT GetBandInfo(uint32_t bandId, uint32_t viewMode, DeskBandInfoC* info) = 0;

protected:
    ~DeskBandI() = default;
};

}  // namespace platform
