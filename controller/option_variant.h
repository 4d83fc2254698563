// Option values: a tagged value whose content is shared by every copy of the variant, so that
// reading a registry value through any copy changes what all copies see.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controller/option_list.h"

namespace controller {

enum class OptionTag : int32_t {
    kNone = 0,
    kBool = 1,
    kInt = 2,
    kDouble = 3,
    kString = 4,
    kList = 5,
    kListPair = 6,  // an On list and an Off list
};

// The holder of one value and its registry form.
class OptionValueStoreC {
public:
    virtual ~OptionValueStoreC() = default;
    virtual OptionTag GetTag() const = 0;
    // Replaces the value by the registry's; false, with the value unchanged, when the value is
    // missing or of another type.
    virtual bool RegRead(const std::string& keyPath, const std::string& name) = 0;
    virtual bool RegWrite(const std::string& keyPath, const std::string& name) const = 0;
};

class OptionVariantC {
public:
    OptionVariantC() = default;
    explicit OptionVariantC(std::shared_ptr<OptionValueStoreC> store) : store_(std::move(store)) {}

    OptionTag GetTag() const { return store_ ? store_->GetTag() : OptionTag::kNone; }
    // The value of the variant's kind; the neutral value (false, 0, empty, none) otherwise.
    bool AsBool() const;
    int32_t AsInt() const;
    double AsDouble() const;
    std::string AsString() const;
    // The list of a list, the On list of a list pair; none otherwise or without a list. Valid
    // until the value is replaced.
    const OptionListC* AsList() const;
    const OptionListC* AsOffList() const;

    bool RegRead(const std::string& keyPath, const std::string& name);
    bool RegWrite(const std::string& keyPath, const std::string& name) const;

    OptionValueStoreC* GetStore() const { return store_.get(); }

private:
    std::shared_ptr<OptionValueStoreC> store_;
};

OptionVariantC MakeBoolOption(bool value);
OptionVariantC MakeIntOption(int32_t value);
OptionVariantC MakeDoubleOption(double value);
OptionVariantC MakeStringOption(const std::string& value);
OptionVariantC MakeListOption(std::optional<OptionListC> list);
OptionVariantC MakeListPairOption(std::optional<OptionListC> on, std::optional<OptionListC> off);

}  // namespace controller
