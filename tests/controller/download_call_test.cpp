/*
 * Tests two parsers of addresses. ParseDownloadCall accepts only text that begins with the exact
 * lower-case "download:". It splits the rest at its first star into an address and an optional
 * second address. GetGoToTarget reads what follows the given prefix length and a "?", and returns
 * a file address only for a local description ending in .xml or .XML. The last test checks that a
 * file address made from an oddly named folder converts back to the same path.
 */
#include "controller/download_call.h"

#include <gtest/gtest.h>

#include "engine/util/local_address.h"
#include "platform/base/percent_encoding.h"
#include "tests/support/odd_folder_names.h"

using controller::GetGoToTarget;
using controller::ParseDownloadCall;
using engine::UrlToPath;

namespace {

TEST(DownloadCallTest, SplitsTheCallAtItsFirstStar) {
    struct CaseC {
        const char* text;
        bool accepted;
        const char* address;
        const char* second;  // null: none
    } const cases[] = {
        {"download:", true, "", nullptr},
        {"download:http://a/x.jpg", true, "http://a/x.jpg", nullptr},
        {"download:a*b*c", true, "a", "b*c"},
        {"download:a*", true, "a", ""},
        {"Download:a", false, "", nullptr},
        {"downloa", false, "", nullptr},
        {"", false, "", nullptr},
        {" download:a", false, "", nullptr},
    };
    // For "download:a*b*c" only the first star splits, giving address "a" and second "b*c". A
    // trailing star gives an empty second address rather than none.
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.text);
        const auto call = ParseDownloadCall(c.text);
        ASSERT_EQ(call.has_value(), c.accepted);
        if (!c.accepted) {
            continue;
        }
        EXPECT_EQ(call->address, c.address);
        EXPECT_EQ(call->secondAddress.has_value(), c.second != nullptr);
        if (c.second != nullptr) {
            EXPECT_EQ(*call->secondAddress, c.second);
        }
    }
}

TEST(DownloadCallTest, GoToTargetsAreLocalDescriptionFilesBehindThePrefix) {
    const std::string prefix = "res:///opt/fm/download.so/found.htm/GoTo";
    struct CaseC {
        std::string address;
        const char* target;  // null: refused
    } const cases[] = {
        {prefix + "?file:///home/u/My%20Gallery/My%20Gallery.xml",
         "file:///home/u/My%20Gallery/My%20Gallery.xml"},
        {prefix + "?/home/u/g/g.XML", "file:///home/u/g/g.XML"},
        // Decoded once: the folders "x%20y", "p%41" and "a#b".
        {prefix + "?file:///home/u/x%2520y/x%2520y.xml", "file:///home/u/x%2520y/x%2520y.xml"},
        {prefix + "?file:///home/u/p%2541/g.xml", "file:///home/u/p%2541/g.xml"},
        {prefix + "?file:///home/u/a%23b/g.xml", "file:///home/u/a%23b/g.xml"},
        {prefix + "?file:///home/u/s%20p/g.xml", "file:///home/u/s%20p/g.xml"},
        {prefix, nullptr},
        {prefix + "?", nullptr},
        {prefix + "?http://example.com/g.xml", nullptr},
        {prefix + "?javascript:alert(1)//g.xml", nullptr},
        {prefix + "?file:///home/u/g/picture.jpg", nullptr},
        {prefix + "?res:///opt/fm/download.so/x.xml", nullptr},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.address);
        // The prefix length tells GetGoToTarget where the target starts. A plain path such as
        // "/home/u/g/g.XML" comes back as a file address. Web, script and res addresses and
        // non-xml files are refused.
        const auto target = GetGoToTarget(c.address, prefix.size());
        ASSERT_EQ(target.has_value(), c.target != nullptr);
        if (c.target != nullptr) {
            EXPECT_EQ(*target, c.target);
        }
    }
}

TEST(DownloadCallTest, AGoToTargetReadsBackToTheDescriptionInAnOddlyNamedFolder) {
    const std::string prefix = "res:///opt/fm/download.so/found.htm/GoTo";
    for (const char* name : test_support::kOddFolderNames) {
        SCOPED_TRACE(name);
        const std::string path = std::string("/home/u/") + name + "/" + name + ".xml";
        const auto target =
            GetGoToTarget(prefix + "?" + platform::MakeFileAddress(path), prefix.size());
        ASSERT_TRUE(target.has_value());
        // UrlToPath must undo MakeFileAddress's encoding once, giving back the original path with
        // the odd folder name.
        EXPECT_EQ(UrlToPath(target->c_str()), path);
    }
}

}  // namespace
