/*
 * Gives each option kind a store that holds its value and knows its registry form, and wraps that
 * store in the shared handle of OptionVariantC. ValueStoreC pairs a value type and a tag with a
 * Form. TextFormC keeps booleans, integers, doubles and strings as registry text through a Text
 * codec, while ListFormC and ListPairValueStoreC keep lists as REG_MULTI_SZ blocks. The Make
 * functions build a new store of the right kind, the As accessors cast the store back only when
 * its tag matches, and RegRead and RegWrite on the variant pass through to the store.
 */
#include "controller/option_variant.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "controller/option_registry.h"
#include "platform/registry/registry.h"

namespace controller {

namespace {

// The number at the start of the text as atoi reads it (leading blanks, a sign, digits), kept
// within 32 bits; 0 when the text does not begin with one.
int32_t LeadingInt(const std::string& text) {
    // On overflow strtoll saturates to its own limits, which the clamps below then bring to the
    // 32-bit bounds.
    errno = 0;
    // With no leading number strtoll returns 0: "abc" gives 0, "  42x" gives 42, and "5000000000"
    // exceeds INT32_MAX and becomes 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// A value kept in the registry as text: `Text` reads the stored text into the value (Parse) and
// gives the text to store (Format).
template <typename Text>
struct TextFormC {
    // Parse runs only after the text was read, so a missing registry text returns false with the
    // value unchanged. A text that Parse cannot use still returns true.
    template <typename T>
    static bool Read(const std::string& keyPath, const std::string& name, T* value) {
        std::string text;
        if (!ReadOptionText(keyPath, name, &text)) {
            return false;
        }
        Text::Parse(text, value);
        return true;
    }
    template <typename T>
    static bool Write(const std::string& keyPath, const std::string& name, const T& value) {
        return WriteOptionText(keyPath, name, Text::Format(value));
    }
};

struct BoolTextC {
    // Any text whose leading number is nonzero is true: "1" and "-3" are true, while "0", "" and
    // "yes" are false.
    static void Parse(const std::string& text, bool* value) { *value = LeadingInt(text) != 0; }
    // Parse reads these two texts back to the same value, so a write followed by a read
    // round-trips.
    static std::string Format(bool value) { return value ? "1" : "0"; }
};

struct IntTextC {
    static void Parse(const std::string& text, int32_t* value) { *value = LeadingInt(text); }
    static std::string Format(int32_t value) { return std::to_string(value); }
};

struct DoubleTextC {
    // A text that does not begin with a number leaves the value as it was.
    static void Parse(const std::string& text, double* value) {
        char* end = nullptr;
        // This does not check for trailing text, so "2.5s" still reads 2.5.
        const double read = std::strtod(text.c_str(), &end);
        // end stays at the start only when no number was read, as for "" or "x".
        if (end != text.c_str()) {
            *value = read;
        }
    }
    static std::string Format(double value) {
        char text[512];
        // %lf prints six decimals, so 0.1234567 is stored as "0.123457" and reads back rounded.
        std::snprintf(text, sizeof text, "%lf", value);
        return text;
    }
};

struct StringTextC {
    static void Parse(const std::string& text, std::string* value) { *value = text; }
    static const std::string& Format(const std::string& value) { return value; }
};

// Returns false, leaving `list` untouched, unless the value exists, is of type REG_MULTI_SZ and
// has a non-empty block. The block is turned into a list only after all three checks pass.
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

// Because ReadList rejects the empty block, writing no list and reading it back fails, and the
// store keeps the list it already had.
bool WriteList(const std::string& keyPath, const std::string& name,
               const std::optional<OptionListC>& list) {
    // No list has no stored form: an empty block.
    return WriteOptionRegistryValue(keyPath, name, platform::REG_MULTI_SZ,
                                    list ? ListToMultiSz(*list) : std::string());
}

// A list kept in the registry as a block of texts.
struct ListFormC {
    static bool Read(const std::string& keyPath, const std::string& name,
                     std::optional<OptionListC>* value) {
        // On success the optional always holds a list, so after a good read the value is never
        // none again.
        OptionListC list;
        if (!ReadList(keyPath, name, &list)) {
            return false;
        }
        *value = std::move(list);
        return true;
    }
    static bool Write(const std::string& keyPath, const std::string& name,
                      const std::optional<OptionListC>& value) {
        return WriteList(keyPath, name, value);
    }
};

// The store of one value of the kind `kTag`, kept in the registry in the form `Form`.
template <typename T, OptionTag kTag, typename Form>
class ValueStoreC final : public OptionValueStoreC {
public:
    explicit ValueStoreC(T value) : value(std::move(value)) {}
    OptionTag GetTag() const override { return kTag; }
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        return Form::Read(keyPath, name, &value);
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        return Form::Write(keyPath, name, value);
    }
    // The value is public so the As accessors of OptionVariantC can read it once the tag has been
    // checked.
    T value;
};

using BoolValueStoreC = ValueStoreC<bool, OptionTag::kBool, TextFormC<BoolTextC>>;
using IntValueStoreC = ValueStoreC<int32_t, OptionTag::kInt, TextFormC<IntTextC>>;
using DoubleValueStoreC = ValueStoreC<double, OptionTag::kDouble, TextFormC<DoubleTextC>>;
using StringValueStoreC = ValueStoreC<std::string, OptionTag::kString, TextFormC<StringTextC>>;
using ListValueStoreC = ValueStoreC<std::optional<OptionListC>, OptionTag::kList, ListFormC>;

class ListPairValueStoreC final : public OptionValueStoreC {
public:
    ListPairValueStoreC(std::optional<OptionListC> on, std::optional<OptionListC> off)
        : on(std::move(on)), off(std::move(off)) {}
    OptionTag GetTag() const override { return OptionTag::kListPair; }
    // Both values must read; only then are both lists replaced.
    bool RegRead(const std::string& keyPath, const std::string& name) override {
        OptionListC readOn;
        OptionListC readOff;
        // The On list lives under the bare name and only the Off list gets a suffix. This differs
        // from the preset file, which uses both "On" and "Off".
        if (!ReadList(keyPath, name, &readOn) || !ReadList(keyPath, name + "Off", &readOff)) {
            return false;
        }
        on = std::move(readOn);
        off = std::move(readOff);
        return true;
    }
    bool RegWrite(const std::string& keyPath, const std::string& name) const override {
        // The On write is done and its result kept first, so the Off write is still attempted when
        // the On write fails. The result is true only when both writes succeed.
        const bool onWritten = WriteList(keyPath, name, on);
        return WriteList(keyPath, name + "Off", off) && onWritten;
    }
    std::optional<OptionListC> on;
    std::optional<OptionListC> off;
};

// In this file each tag is given by exactly one store type, so a matching tag makes the
// static_cast a cast to the store's real type.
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

// The pointer points into the store that all copies share, so a RegRead through any copy changes
// the list it shows.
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

// A default-built variant has no store, so it reads nothing, writes nothing and reports false.
bool OptionVariantC::RegRead(const std::string& keyPath, const std::string& name) {
    return store_ && store_->RegRead(keyPath, name);
}

bool OptionVariantC::RegWrite(const std::string& keyPath, const std::string& name) const {
    return store_ && store_->RegWrite(keyPath, name);
}

// Each Make call creates a new store. Separately made variants never share a value, even when
// equal; only copies of one variant do.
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

}  // namespace controller
