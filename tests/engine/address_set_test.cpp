/*
 * Checks SipHash128 against fixed digests under a sequential key. It also checks that the address
 * set holds exactly the strings added, across many table growths. Equal strings are counted once,
 * strings are compared byte for byte, and a cleared set stays usable.
 */
#include "engine/util/address_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/util/sip_hash.h"

namespace engine {

namespace {

TEST(SipHash, GivesTheKnownDigests) {
    // The key 00 01 .. 0f.
    const SipKeyT key = {0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    struct Case {
        std::string text;
        const char* digest;  // the output's bytes in order
    } cases[] = {
        {"", "a3817f04ba25a8e66df67214c7550293"},
        {"abc", "bb96c3a813c9903e3325ef616045abb8"},
        {std::string(20, 'x'), "d57de33ac6fca148ddcd1ee7d467a4fe"},
    };
    for (const Case& c : cases) {
        const SipDigestT digest = SipHash128(key, c.text);
        std::string bytes;
        // Each 64-bit half is written low byte first, so the hex text lists the output's bytes in
        // order.
        for (const uint64_t half : digest) {
            for (int i = 0; i < 8; ++i) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x",
                              static_cast<unsigned>((half >> (8 * i)) & 0xff));
                bytes += hex;
            }
        }
        EXPECT_EQ(bytes, c.digest) << c.text.size() << " bytes";
    }
}

TEST(AddressSet, HoldsExactlyTheAddressesAdded) {
    AddressSetC set;
    EXPECT_FALSE(set.Contains(""));
    // Enough to grow the table many times; every other address is added.
    const auto address = [](int i) {
        // Each address is over 200 bytes long, so every one differs from its neighbours only near
        // the end.
        return "http://h/" + std::string(200, 'p') + std::to_string(i) + ".jpg";
    };
    // Each address is added twice. The count of 10000 proves that adding an equal string again
    // changes nothing.
    for (int i = 0; i < 20000; i += 2) {
        set.Add(address(i));
        set.Add(address(i));
    }
    EXPECT_EQ(set.GetCount(), 10000u);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(set.Contains(address(i)), i % 2 == 0) << i;
    }
    // Case matters, and so does every byte.
    set.Add("http://h/A.jpg");
    EXPECT_TRUE(set.Contains("http://h/A.jpg"));
    EXPECT_FALSE(set.Contains("http://h/a.jpg"));
    EXPECT_FALSE(set.Contains("http://h/A.jpg "));
    // The empty string becomes an ordinary member once it is added.
    set.Add("");
    EXPECT_TRUE(set.Contains(""));

    // Clear drops every member, including the empty string, and the set still takes new ones
    // afterwards.
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_FALSE(set.Contains(address(0)));
    EXPECT_FALSE(set.Contains(""));
    set.Add(address(1));
    EXPECT_TRUE(set.Contains(address(1)));
}

}  // namespace

}  // namespace engine
