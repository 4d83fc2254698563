#include "platform/xml/xml_memory_count.h"

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <string>
#include <thread>

#include "platform/xml/xml_document.h"

namespace {

using platform::XmlMemoryCountC;

TEST(XmlMemoryCountTest, CountsWhatIsHeldAndRefusesPastTwiceTheBound) {
    int stops = 0;
    const XmlMemoryCountC count(1000, [&stops] { ++stops; }, {});
    void* first = xmlMalloc(600);
    ASSERT_NE(first, nullptr);
    xmlFree(first);  // what is freed is held no longer
    void* second = xmlMalloc(600);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stops, 0);
    void* grown = xmlRealloc(second, 1500);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(xmlMalloc(600), nullptr);
    EXPECT_EQ(xmlRealloc(grown, 2500), nullptr);  // the block stays as it was
    xmlFree(grown);
    void* again = xmlMalloc(100);
    EXPECT_NE(again, nullptr);
    xmlFree(again);
    EXPECT_EQ(stops, 1);  // the stop runs once
}

TEST(XmlMemoryCountTest, TicksEverySoManyAllocations) {
    int ticks = 0;
    const XmlMemoryCountC count(0, {}, [&ticks] { ++ticks; });
    for (unsigned i = 0; i < 3 * XmlMemoryCountC::kTickAllocations; ++i) {
        xmlFree(xmlMalloc(8));
    }
    EXPECT_EQ(ticks, 3);
}

// libxml2's allocation functions are the process's: another thread's work is not counted here,
// and what a count holds back is the counting thread's alone.
TEST(XmlMemoryCountTest, CountsOnlyItsOwnThread) {
    int stops = 0;
    const XmlMemoryCountC count(1000, [&stops] { ++stops; }, {});
    bool loaded = false;
    std::thread([&loaded] {
        std::string xml = "<r>";
        for (int i = 0; i < 1000; ++i) {
            xml += "<e>" + std::string(100, 'x') + "</e>";
        }
        const platform::XmlDocumentC document = platform::XmlDocumentC::Create();
        loaded = document.LoadXml(xml + "</r>");
    }).join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(stops, 0);
}

}  // namespace
