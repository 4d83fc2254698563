// Lists of commands and of controls that point at them without owning them; the toolbar's
// searches fill them. Both share one implementation; neither deletes what it points to.
#pragma once

#include <vector>

#include "host/host_export.h"

namespace host {

class CommandI;
class ControlI;

class FM_HOST_API PointerSetC {
public:
    PointerSetC();
    PointerSetC(const PointerSetC& other);
    PointerSetC& operator=(const PointerSetC& other);
    ~PointerSetC();

    void Clear();
    // 0 for a list that never held anything.
    int GetSize() const;

protected:
    void Add(void* pointer);
    // No bounds check.
    void* At(int index) const;

private:
    std::vector<void*> pointers_;
};

class FM_HOST_API CommandPointerSetC : public PointerSetC {
public:
    void AddCommand(CommandI* command) { Add(command); }
    CommandI* operator[](int index) const { return static_cast<CommandI*>(At(index)); }
};

class FM_HOST_API ControlPointerSetC : public PointerSetC {
public:
    void AddControl(ControlI* control) { Add(control); }
    ControlI* operator[](int index) const { return static_cast<ControlI*>(At(index)); }
};

}  // namespace host
