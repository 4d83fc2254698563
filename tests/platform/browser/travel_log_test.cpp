/*
 * Tests a navigation history log both on its own and through a browser that records its top-level
 * pages in it. The log tests check that adding an entry after moving back drops everything ahead
 * of the current entry, and that any entry but the current one can be removed. The browser test
 * loads three pages, then checks that Back and Forward move through the log and skip an entry
 * removed from it. Addresses flattens a log into its addresses so that whole histories compare in
 * one check.
 */
#include "platform/browser/travel_log.h"

#include <gtest/gtest.h>

#include "tests/platform/browser/browser_test_support.h"

namespace platform {
namespace {

using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;

// Copies the addresses in log order, so an expected history can be written as a plain list of
// strings.
std::vector<std::string> Addresses(const TravelLogC& log) {
    std::vector<std::string> addresses;
    for (const TravelEntryC& entry : log.GetEntries()) {
        addresses.push_back(entry.address);
    }
    return addresses;
}

TEST(TravelLogTest, AddingAfterGoingBackDropsTheForwardEntries) {
    TravelLogC log;
    log.AddEntry("a", "A");
    log.AddEntry("b", "B");
    log.AddEntry("c", "C");
    TravelEntryC entry;
    // From "c" at index 2, offset -2 reaches "a". Making "a" current leaves "b" and "c" ahead of
    // it, and adding "d" drops them, which leaves {a, d} with "d" current at index 1.
    ASSERT_TRUE(log.GetRelativeEntry(-2, &entry));
    ASSERT_TRUE(log.MakeCurrent(entry.id));
    log.AddEntry("d", "D");
    EXPECT_EQ(Addresses(log), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(log.GetCurrentIndex(), 1u);
    // With "d" current at index 1 of two entries, +1 runs past the end and -2 runs before the
    // start, so both lookups return false.
    EXPECT_FALSE(log.GetRelativeEntry(1, &entry));
    EXPECT_FALSE(log.GetRelativeEntry(-2, &entry));
}

TEST(TravelLogTest, RemovesAnyEntryButTheCurrentOne) {
    TravelLogC log;
    log.AddEntry("a", "A");
    log.AddEntry("b", "B");
    log.AddEntry("c", "C");
    TravelEntryC back;
    ASSERT_TRUE(log.GetRelativeEntry(-1, &back));
    EXPECT_EQ(back.address, "b");
    EXPECT_TRUE(log.RemoveEntry(back.id));
    // The entry is already gone, so removing the same id a second time returns false.
    EXPECT_FALSE(log.RemoveEntry(back.id));
    TravelEntryC current;
    ASSERT_TRUE(log.GetRelativeEntry(0, &current));
    EXPECT_EQ(current.address, "c");
    // The current entry is the one exception to removal and is refused.
    EXPECT_FALSE(log.RemoveEntry(current.id));
    // With "b" removed, offset -1 from "c" lands on "a": relative offsets count only the entries
    // that remain.
    ASSERT_TRUE(log.GetRelativeEntry(-1, &back));
    EXPECT_EQ(back.address, "a");
}

TEST(TravelLogTest, BrowserGoesBackAndForwardAndSkipsRemovedEntries) {
    ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
    ASSERT_TRUE(browser);
    // load requires the navigation call to return S_OK, then pumps until the browser reports
    // complete, so the log has been updated before anything is checked.
    auto load = [&](const std::function<HRESULT()>& navigate) {
        ASSERT_EQ(navigate(), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
    };
    auto location = [&] {
        std::string address;
        browser->GetLocationURL(&address);
        return address;
    };
    for (const char* page : {"plain.htm", "framed.htm", "second.htm"}) {
        load([&] { return browser->Navigate2(FixtureAddress(page), 0, {}); });
    }
    TravelLogC* log = nullptr;
    ASSERT_EQ(browser->GetTravelLog(&log), S_OK);
    // Frames make no entries of their own.
    EXPECT_EQ(Addresses(*log),
              (std::vector<std::string>{FixtureAddress("plain.htm"), FixtureAddress("framed.htm"),
                                        FixtureAddress("second.htm")}));
    // Entries keep the page title as well as the address.
    EXPECT_EQ(log->GetEntries()[1].title, "Framed page");

    load([&] { return browser->GoBack(); });
    EXPECT_EQ(location(), FixtureAddress("framed.htm"));
    EXPECT_EQ(log->GetCurrentIndex(), 1u);
    load([&] { return browser->GoForward(); });
    EXPECT_EQ(location(), FixtureAddress("second.htm"));
    // At the last entry there is nothing ahead, so GoForward returns E_FAIL instead of navigating.
    EXPECT_EQ(browser->GoForward(), E_FAIL);

    // With the entry before the current one removed, Back skips it.
    TravelEntryC back;
    // With "second.htm" current, this entry is "framed.htm", which is removed next.
    ASSERT_TRUE(log->GetRelativeEntry(-1, &back));
    ASSERT_TRUE(log->RemoveEntry(back.id));
    load([&] { return browser->GoBack(); });
    EXPECT_EQ(location(), FixtureAddress("plain.htm"));
    // "plain.htm" is now the first entry, so a further Back fails.
    EXPECT_EQ(browser->GoBack(), E_FAIL);
    // Only "plain.htm" and "second.htm" remain after the removal.
    EXPECT_EQ(log->GetEntries().size(), 2u);

    browser->Quit();
}

}  // namespace
}  // namespace platform
