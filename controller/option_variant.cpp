#include "controller/option_variant.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "controller/option_registry.h"
#include "platform/registry/registry.h"

namespace {

// The number at the start of the text as atoi reads it (leading blanks, a sign, digits), kept
// within 32 bits; 0 when the text does not begin with one.
int32_t LeadingInt(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

template <typename T, OptionTag kTag>
class ScalarStoreC : public OptionValueStoreC {
public:
    explicit ScalarStoreC(T value) : value(std::move(value)) {}
    OptionTag GetTag() const override { return kTag; }
    T value;
};

class BoolValueStoreC final : public ScalarStoreC<bool, OptionTag::kBool> {
public:
    using ScalarStoreC::ScalarStoreC;
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        std::string text;
        if (!ReadOptionText(keyPath, name, &text)) {
            return false;
        }
        value = LeadingInt(text) != 0;
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        return WriteOptionText(keyPath, name, value ? "1" : "0");
    }
};

class IntValueStoreC final : public ScalarStoreC<int32_t, OptionTag::kInt> {
public:
    using ScalarStoreC::ScalarStoreC;
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        std::string text;
        if (!ReadOptionText(keyPath, name, &text)) {
            return false;
        }
        value = LeadingInt(text);
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        return WriteOptionText(keyPath, name, std::to_string(value));
    }
};

class DoubleValueStoreC final : public ScalarStoreC<double, OptionTag::kDouble> {
public:
    using ScalarStoreC::ScalarStoreC;
    // A text that does not begin with a number leaves the value as it was.
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        std::string text;
        if (!ReadOptionText(keyPath, name, &text)) {
            return false;
        }
        char* end = nullptr;
        const double read = std::strtod(text.c_str(), &end);
        if (end != text.c_str()) {
            value = read;
        }
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        char text[512];
        std::snprintf(text, sizeof text, "%lf", value);
        return WriteOptionText(keyPath, name, text);
    }
};

class StringValueStoreC final : public ScalarStoreC<std::string, OptionTag::kString> {
public:
    using ScalarStoreC::ScalarStoreC;
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        return ReadOptionText(keyPath, name, &value);
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        return WriteOptionText(keyPath, name, value);
    }
};

bool ReadList(const std::string& keyPath, const std::string& name, OptionListC* list) {
    std::string block;
    uint32_t type = platform::REG_NONE;
    // A block holds at least its ending zero; an empty one is what no list leaves behind.
    if (!ReadOptionRegistryValue(keyPath, name, &block, &type) || block.empty() ||
        type != platform::REG_MULTI_SZ) {
        return false;
    }
    *list = MultiSzToList(block);
    return true;
}

bool WriteList(const std::string& keyPath, const std::string& name,
               const std::optional<OptionListC>& list) {
    // No list has no stored form: an empty block.
    return WriteOptionRegistryValue(keyPath, name, platform::REG_MULTI_SZ,
                                    list ? ListToMultiSz(*list) : std::string());
}

class ListValueStoreC final : public ScalarStoreC<std::optional<OptionListC>, OptionTag::kList> {
public:
    using ScalarStoreC::ScalarStoreC;
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        OptionListC list;
        if (!ReadList(keyPath, name, &list)) {
            return false;
        }
        value = std::move(list);
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        return WriteList(keyPath, name, value);
    }
};

class ListPairValueStoreC final : public OptionValueStoreC {
public:
    ListPairValueStoreC(std::optional<OptionListC> on, std::optional<OptionListC> off)
        : on(std::move(on)), off(std::move(off)) {}
    OptionTag GetTag() const override { return OptionTag::kListPair; }
    // Both values must read; only then are both lists replaced.
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        OptionListC readOn;
        OptionListC readOff;
        if (!ReadList(keyPath, name, &readOn) || !ReadList(keyPath, name + "Off", &readOff)) {
            return false;
        }
        on = std::move(readOn);
        off = std::move(readOff);
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        const bool onWritten = WriteList(keyPath, name, on);
        return WriteList(keyPath, name + "Off", off) && onWritten;
    }
    std::optional<OptionListC> on;
    std::optional<OptionListC> off;
};

template <typename Store>
const Store* As(const std::shared_ptr<OptionValueStoreC>& store, OptionTag tag) {
    return store && store->GetTag() == tag ? static_cast<const Store*>(store.get()) : nullptr;
}

}  // namespace

bool OptionVariantC::AsBool() const {
    const auto* store = As<BoolValueStoreC>(store_, OptionTag::kBool);
    return store != nullptr && store->value;
}

int32_t OptionVariantC::AsInt() const {
    const auto* store = As<IntValueStoreC>(store_, OptionTag::kInt);
    return store != nullptr ? store->value : 0;
}

double OptionVariantC::AsDouble() const {
    const auto* store = As<DoubleValueStoreC>(store_, OptionTag::kDouble);
    return store != nullptr ? store->value : 0.0;
}

std::string OptionVariantC::AsString() const {
    const auto* store = As<StringValueStoreC>(store_, OptionTag::kString);
    return store != nullptr ? store->value : std::string();
}

const OptionListC* OptionVariantC::AsList() const {
    if (const auto* list = As<ListValueStoreC>(store_, OptionTag::kList)) {
        return list->value ? &*list->value : nullptr;
    }
    if (const auto* pair = As<ListPairValueStoreC>(store_, OptionTag::kListPair)) {
        return pair->on ? &*pair->on : nullptr;
    }
    return nullptr;
}

const OptionListC* OptionVariantC::AsOffList() const {
    const auto* pair = As<ListPairValueStoreC>(store_, OptionTag::kListPair);
    return pair != nullptr && pair->off ? &*pair->off : nullptr;
}

bool OptionVariantC::RegRead(const std::string& keyPath, const std::string& name) {
    return store_ && store_->RegRead(keyPath, name);
}

bool OptionVariantC::RegWrite(const std::string& keyPath, const std::string& name) const {
    return store_ && store_->RegWrite(keyPath, name);
}

OptionVariantC MakeBoolOption(bool value) {
    return OptionVariantC(std::make_shared<BoolValueStoreC>(value));
}

OptionVariantC MakeIntOption(int32_t value) {
    return OptionVariantC(std::make_shared<IntValueStoreC>(value));
}

OptionVariantC MakeDoubleOption(double value) {
    return OptionVariantC(std::make_shared<DoubleValueStoreC>(value));
}

OptionVariantC MakeStringOption(const std::string& value) {
    return OptionVariantC(std::make_shared<StringValueStoreC>(value));
}

OptionVariantC MakeListOption(std::optional<OptionListC> list) {
    return OptionVariantC(std::make_shared<ListValueStoreC>(std::move(list)));
}

OptionVariantC MakeListPairOption(std::optional<OptionListC> on, std::optional<OptionListC> off) {
    return OptionVariantC(std::make_shared<ListPairValueStoreC>(std::move(on), std::move(off)));
}
