/*
 * Table tests for the name rules. IsValidGalleryName asks only for one path component.
 * IsAcceptableGalleryName, for names a person types, is stricter. IsSafeGalleryName, for names
 * read from a document, refuses control characters but allows punctuation. IsSafeRelativeName
 * keeps names in a file list inside the gallery. Paths on disk are built with forward slashes, and
 * file order ignores case and separator kind.
 */
#include "galleries/model/gallery_names.h"

#include <gtest/gtest.h>

using galleries::CompareFileNames;
using galleries::GetFileNamePart;
using galleries::GetFolderPart;
using galleries::IsAcceptableGalleryName;
using galleries::IsSafeGalleryName;
using galleries::IsSafeRelativeName;
using galleries::IsValidFileBaseName;
using galleries::IsValidGalleryName;
using galleries::kGalleryLockFileName;
using galleries::MakeGalleryPath;

namespace {

TEST(GalleryNamesTest, GalleryNamesAreOnePathComponent) {
    // "..." and a colon are accepted: only the exact components "." and ".." and either slash kind
    // are refused.
    for (const char* good : {"Cats", "a.b", "...", "Caf\xc3\xa9 \xce\xa9", "x:y"}) {
        EXPECT_TRUE(IsValidGalleryName(good)) << good;
    }
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/", "\\x"}) {
        EXPECT_FALSE(IsValidGalleryName(bad)) << bad;
    }
}

TEST(GalleryNamesTest, APersonsGalleryNameHasNoRefusedCharacterOrEnding) {
    for (const char* good : {"Cats", "a.b", "x y", "caf\xC3\xA9", ".hidden"}) {
        EXPECT_TRUE(IsAcceptableGalleryName(good)) << good;
    }
    // Refuses the reserved punctuation : * ? " < > |, a trailing dot or space, and control
    // characters including DEL. A leading dot, as in ".hidden", passes.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "name:", "a*", "a?", "a\"b", "a<b", "a>b",
                            "a|b", "trailing.", "trailing ", "tab\there", "del\x7F"}) {
        EXPECT_FALSE(IsAcceptableGalleryName(bad)) << bad;
    }
}

TEST(GalleryNamesTest, ADocumentsGalleryNameHasNoControlCharacter) {
    for (const char* good : {"Cats", "x:y", "trailing.", "a*b", "caf\xC3\xA9"}) {
        EXPECT_TRUE(IsSafeGalleryName(good)) << good;
    }
    // Looser than the person's check: a colon, a trailing dot and '*' pass. Empty, "..", a
    // separator, and tab, newline, CR or DEL are refused.
    for (const char* bad : {"", "..", "a/b", "tab\there", "line\nfeed", "cr\rx", "del\x7F"}) {
        EXPECT_FALSE(IsSafeGalleryName(bad)) << bad;
    }
}

TEST(GalleryNamesTest, RelativeNamesStayInsideTheGallery) {
    struct CaseC {
        const char* name;
        bool safe;
    };
    // Either separator may split folders. "..a.jpg" is fine because only a whole ".." component
    // climbs out. A leading separator, a drive prefix (even "c:" with no slash), a trailing
    // separator and a trailing "." component are all refused.
    const CaseC cases[] = {
        {"a.jpg", true},         {"photos\\summer\\a.jpg", true},
        {"x/y\\z.gif", true},    {".\\a.jpg", true},
        {"..a.jpg", true},       {"", false},
        {"..", false},           {".", false},
        {"..\\evil.jpg", false}, {"a\\..\\..\\b", false},
        {"a/../b", false},       {"/etc/passwd", false},
        {"\\root.jpg", false},   {"C:\\x.jpg", false},
        {"c:x.jpg", false},      {"a\\", false},
        {"a\\.", false},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
    }
    EXPECT_TRUE(IsValidFileBaseName("b.jpg"));
    EXPECT_FALSE(IsValidFileBaseName("sub\\b.jpg"));
    EXPECT_FALSE(IsValidFileBaseName("sub/b.jpg"));
    // A stored file can never take the lock file's name.
    EXPECT_FALSE(IsValidFileBaseName(kGalleryLockFileName));
}

TEST(GalleryNamesTest, PathsUseSlashesOnDisk) {
    // Backslashes in the relative name become slashes in the joined path.
    EXPECT_EQ(MakeGalleryPath("/g/Cats", "a\\b\\c.jpg"), "/g/Cats/a/b/c.jpg");
    EXPECT_EQ(MakeGalleryPath("/g/Cats", "c.jpg"), "/g/Cats/c.jpg");
}

TEST(GalleryNamesTest, FileOrderIgnoresCaseAndSeparatorKind) {
    EXPECT_EQ(CompareFileNames("ABC.jpg", "abc.JPG"), 0);
    EXPECT_EQ(CompareFileNames("a/b.jpg", "A\\B.jpg"), 0);
    EXPECT_LT(CompareFileNames("a.jpg", "B.jpg"), 0);
    EXPECT_LT(CompareFileNames("ab", "abc"), 0);
    // A name whose first byte is above 0x7F sorts after "z".
    EXPECT_GT(CompareFileNames("\xc3\xa9", "z"), 0);
    EXPECT_EQ(GetFileNamePart("x/y\\z.gif"), "z.gif");
    // The folder part keeps its trailing separator and is "" when there is none.
    EXPECT_EQ(GetFolderPart("photos\\summer\\a.jpg"), "photos\\summer\\");
    EXPECT_EQ(GetFolderPart("a.jpg"), "");
}

}  // namespace
