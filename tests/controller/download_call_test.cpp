#include "controller/download_call.h"

#include <gtest/gtest.h>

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
         "file:///home/u/My Gallery/My Gallery.xml"},
        {prefix + "?/home/u/g/g.XML", "/home/u/g/g.XML"},
        {prefix, nullptr},
        {prefix + "?", nullptr},
        {prefix + "?http://example.com/g.xml", nullptr},
        {prefix + "?javascript:alert(1)//g.xml", nullptr},
        {prefix + "?file:///home/u/g/picture.jpg", nullptr},
        {prefix + "?res:///opt/fm/download.so/x.xml", nullptr},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.address);
        const auto target = GetGoToTarget(c.address, prefix.size());
        ASSERT_EQ(target.has_value(), c.target != nullptr);
        if (c.target != nullptr) {
            EXPECT_EQ(*target, c.target);
        }
    }
}

}  // namespace
