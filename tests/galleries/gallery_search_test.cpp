#include "galleries/search/gallery_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "galleries/format/xml_namespaces.h"
#include "galleries/search/gallery_search_xpath.h"
#include "platform/base/percent_encoding.h"
#include "tests/galleries/index_test_support.h"

using engine::FileTime;
using galleries::AcquireGallerySearch;
using galleries::CreateXmlDocument;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GallerySearchC;
using galleries::GallerySearchI;
using galleries::GetSystemFileTime;
using galleries::GetXmlAttribute;
using galleries::GetXmlText;
using galleries::kGallerySelectionNamespaces;
using galleries::MakeGallerySearchXPath;
using galleries::MakeXPathLiteral;
using galleries::RegTimestampC;
using galleries::ReleaseGallerySearch;
using galleries::SelectNodesFromRoot;
using galleries::SelectSingleNode;
using galleries::SetXmlText;

namespace {

using index_test::DescriptionPath;
using index_test::kDefaultSample;
using index_test::kIndexSubkey;
using index_test::MakeGallery;

GalleryDescriptionC Query(std::string name, std::string category, std::vector<std::string> keywords,
                          std::string comments) {
    GalleryDescriptionC query;
    query.name = std::move(name);
    query.category = std::move(category);
    for (const std::string& keyword : keywords) {
        query.keywords.Add(keyword);
    }
    query.comments = std::move(comments);
    return query;
}

// The search-result document of a text.
platform::XmlDocumentC ParseResult(const std::string& text) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    EXPECT_TRUE(document.LoadXml(text)) << text;
    return document;
}

// The names of the found galleries, sorted.
std::vector<std::string> FoundNames(const std::string& result) {
    std::vector<std::string> names;
    for (const platform::XmlNodeC& gallery :
         SelectNodesFromRoot(ParseResult(result), "/gdf:search-result/gdf:gallery", nullptr)) {
        names.push_back(GetXmlAttribute(gallery, "name"));
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GallerySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeGallery(&home, {.name = "Cats",
                            .category = "Haustiere \xC3\xA4\xC3\xB6",  // äö
                            .keywords = {"Tabby", "whiskers"},
                            .comments = "Garden cats",
                            .files = {"tabby.jpg", "notes.txt"}});
        MakeGallery(&home, {.name = "Dogs",
                            .category = "Pets",
                            .keywords = {"labrador"},
                            .comments = "It's a \"good\" dog"});
        MakeGallery(&away, {.name = "Birds", .category = "Wild", .keywords = {"sparrow"}});
    }

    // A service over both locations, listening to gallery changes.
    std::unique_ptr<GallerySearchC> OpenService() {
        auto service = std::make_unique<GallerySearchC>();
        service->Initialize(kIndexSubkey, kDefaultSample);
        service->AddRoot(home.Location());
        service->AddRoot(away.Location());
        return service;
    }

    index_test::OwnRegistryC registry;
    gallery_test::GalleryPlaceC home;
    gallery_test::GalleryPlaceC away;
};

TEST_F(GallerySearchTest, QueriesFindTheGalleriesThatMatchEveryField) {
    const auto service = OpenService();
    const struct {
        GalleryDescriptionC query;
        std::vector<std::string> found;
    } cases[] = {
        {Query("", "", {"TABBY"}, ""), {"Cats"}},
        {Query("", "HAUSTIERE \xC3\x84\xC3\x96", {}, ""), {"Cats"}},  // ÄÖ
        {Query("aT", "", {}, ""), {"Cats"}},
        {Query("", "", {}, "garden"), {"Cats"}},
        {Query("o", "", {"labrador"}, ""), {"Dogs"}},
        {Query("cats", "", {"labrador"}, ""), {}},
        {Query("", "", {"labrador", "tabby"}, ""), {"Dogs"}},  // only the first keyword counts
        {Query("", "", {}, ""), {"Birds", "Cats", "Dogs"}},
        {Query("", "", {"spar"}, ""), {"Birds"}},
        {Query("", "", {}, "it's"), {"Dogs"}},
        {Query("", "", {}, "\"GOOD\""), {"Dogs"}},
        {Query("", "", {}, "It's a \"good\""), {"Dogs"}},
        {Query("", "", {}, "') or true() or contains(.,'"), {}},
        {Query("", "", {}, "\"] | //gdf:gallery | x[\""), {}},
    };
    for (const auto& c : cases) {
        const std::string result = service->Search(c.query);
        EXPECT_EQ(FoundNames(result), c.found) << MakeGallerySearchXPath(c.query);
    }
}

TEST_F(GallerySearchTest, ResultHoldsTheQueryAndCopiesOfTheIndexEntries) {
    const auto service = OpenService();
    const platform::XmlDocumentC result =
        ParseResult(service->Search(Query("Cats", "", {"tabby", "other"}, "")));

    const platform::XmlNodeC query = SelectSingleNode(result, "/gdf:search-result/gdf:query");
    ASSERT_TRUE(query);
    std::vector<std::string> fields;
    for (const platform::XmlNodeC& field : query.GetChildElements()) {
        fields.push_back(field.GetName() + "=" + GetXmlText(field));
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"name=Cats", "keywords=tabby"}));

    const platform::XmlNodeC gallery = SelectSingleNode(result, "//gdf:gallery[@name='Cats']");
    EXPECT_EQ(GetXmlText(SelectSingleNode(gallery, "gdf:gdf")), DescriptionPath(home, "Cats"));
    EXPECT_EQ(GetXmlText(SelectSingleNode(gallery, "gdf:address")),
              platform::MakeFileAddress(DescriptionPath(home, "Cats")));
    EXPECT_EQ(GetXmlText(SelectSingleNode(gallery, "gdf:files")), "2");
    EXPECT_EQ(GetXmlText(SelectSingleNode(gallery, "gdf:description/gdf:comments")), "Garden cats");
}

// Folder names are bytes: another program may name a gallery folder in ISO-8859-1, or cut a
// UTF-8 name short. Such a gallery is found under its name read as ISO-8859-1, and the index
// and the search of every other gallery stay whole. A query typed with such bytes is echoed the
// same way.
TEST_F(GallerySearchTest, NamesThatAreNoUtf8LeaveTheSearchWhole) {
    for (const char* name : {"Caf\xE9", "Cut\xC3"}) {
        GalleryC gallery(nullptr);
        ASSERT_TRUE(gallery.CreateFolder(away.Location(), name)) << name;
    }
    const auto service = OpenService();
    EXPECT_EQ(FoundNames(service->Search(Query("", "", {}, ""))),
              (std::vector<std::string>{"Birds", "Caf\xC3\xA9", "Cats", "Cut\xC3\x83", "Dogs"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(away.Location() + "/index.xml"));

    const std::string found = service->Search(Query("caf\xE9", "", {}, ""));
    EXPECT_EQ(FoundNames(found), std::vector<std::string>{"Caf\xC3\xA9"});
    EXPECT_EQ(
        GetXmlText(SelectSingleNode(ParseResult(found), "/gdf:search-result/gdf:query/gdf:name")),
        "caf\xC3\xA9");
}

TEST_F(GallerySearchTest, ChangedGalleryRebuildsOnlyItsLocation) {
    const auto service = OpenService();
    EXPECT_EQ(FoundNames(service->Search(Query("", "", {}, ""))).size(), 3u);
    const RegTimestampC awayTimes(kIndexSubkey, away.Location(), &GetSystemFileTime);
    const FileTime awayBefore = awayTimes.GetModifiedTime();
    const uint32_t tickBefore = service->GetLastChangeTick();

    auto cats = home.Open("Cats");
    GalleryDescriptionC description = cats->GetDescription();
    description.keywords.Add("calico");
    ASSERT_TRUE(cats->SetDescription(description, false));
    EXPECT_TRUE(RegTimestampC(kIndexSubkey, home.Location(), &GetSystemFileTime).IsStale());
    EXPECT_GE(service->GetLastChangeTick(), tickBefore);

    EXPECT_EQ(FoundNames(service->Search(Query("", "", {"calico"}, ""))),
              std::vector<std::string>{"Cats"});
    EXPECT_EQ(awayTimes.GetModifiedTime(), awayBefore);
    EXPECT_FALSE(awayTimes.IsStale());
}

TEST_F(GallerySearchTest, LocationsOfTheRegistryAreKnownAtStart) {
    OpenService()->Search(Query("", "", {}, ""));  // writes both values

    GallerySearchC service;
    service.Initialize(kIndexSubkey, kDefaultSample);
    EXPECT_EQ(service.GetDefaultSample(), kDefaultSample);
    EXPECT_EQ(FoundNames(service.Search(Query("", "", {}, ""))),
              (std::vector<std::string>{"Birds", "Cats", "Dogs"}));
}

TEST_F(GallerySearchTest, ChangesAreFollowedAlsoWithoutAnIndexKeyAtStart) {
    GallerySearchC service;
    service.Initialize(kIndexSubkey, kDefaultSample);  // the key does not exist yet
    service.AddRoot(home.Location());
    EXPECT_EQ(FoundNames(service.Search(Query("", "", {"calico"}, ""))),
              std::vector<std::string>{});

    auto dogs = home.Open("Dogs");
    GalleryDescriptionC description = dogs->GetDescription();
    description.keywords.Add("calico");
    ASSERT_TRUE(dogs->SetDescription(description, false));

    EXPECT_EQ(FoundNames(service.Search(Query("", "", {"calico"}, ""))),
              std::vector<std::string>{"Dogs"});
}

TEST_F(GallerySearchTest, ServiceThatIsGoneHearsNoMoreChanges) {
    OpenService().reset();
    auto cats = home.Open("Cats");
    ASSERT_TRUE(cats->SetDescription(cats->GetDescription(), false));  // notifies
}

TEST(GallerySearchSingletonTest, LastUserDeletesTheService) {
    index_test::OwnRegistryC registry;
    bool created = false;
    GallerySearchI* first = AcquireGallerySearch(&created);
    EXPECT_TRUE(created);
    GallerySearchI* second = AcquireGallerySearch(&created);
    EXPECT_FALSE(created);
    EXPECT_EQ(first, second);
    ReleaseGallerySearch();
    ReleaseGallerySearch();
    AcquireGallerySearch(&created);
    EXPECT_TRUE(created);
    ReleaseGallerySearch();
}

TEST(XPathLiteralTest, LiteralsStandForTheirTextWhateverItsQuotes) {
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"cats", "'cats'"},
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"x\"", "concat('it',\"'\",'s \"x\"')"},
        {"'\"", "concat(\"'\",'\"')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeXPathLiteral(c.text), c.literal) << c.text;
        const platform::XmlDocumentC document = CreateXmlDocument(false, "");
        ASSERT_TRUE(document.LoadXml("<t/>"));
        ASSERT_TRUE(SetXmlText(document.GetDocumentElement(), c.text));
        const std::string xpath = "/t[.=" + MakeXPathLiteral(c.text) + "]";
        EXPECT_TRUE(SelectSingleNode(document, xpath)) << xpath;
    }
}

}  // namespace
