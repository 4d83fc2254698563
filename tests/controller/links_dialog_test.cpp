// The Links dialog on a parsed page with links on three servers, driven as a person would.
#include "controller/dlg_links.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/download_options.h"
#include "controller/open_in_new_browser.h"
#include "engine/crawl/crawl_options.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/registry_values.h"
#include "platform/base/messages.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/button.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/image_list.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"
#include "tests/controller/dialog_input.h"
#include "tests/support/http_test_server.h"

using controller::kProductKey;
using engine::CrawlOptionsC;
using engine::CreateHtmlParser;
using engine::HtmlParserI;
using engine::LinkNodeC;
using engine::RegReadDword;
using engine::RegWriteDword;

using namespace dialog_input;

namespace {

using controller::ShowLinksDlgC;
using platform::TreeItemHandle;
using platform::WindowHandle;
using Dlg = ShowLinksDlgC;

constexpr char kPage[] = "http://a.example/index.html";
constexpr char kPageText[] =
    "<html><body>"
    "<a href='http://a.example/one.jpg'>1</a><a href='http://a.example/one.jpg'>1 again</a>"
    "<a href='http://a.example/two.jpg'>2</a><a href='http://a.example/next.html'>next</a>"
    "<a href='http://b.example/pic.jpg'>b</a>"
    "<a href='http://c.example/logout.html'>out</a><a href='http://c.example/all.zip'>zip</a>"
    "<a href='mailto:me@a.example'>mail</a>"
    "</body></html>";

// The rows of a tree, one line each, indented by level.
std::vector<std::string> Rows(WindowHandle tree) {
    const platform::TreeViewC view(tree);
    std::vector<std::string> rows;
    for (TreeItemHandle server = view.GetRootItem(); server != nullptr;
         server = view.GetNextSiblingItem(server)) {
        rows.push_back(view.GetItemText(server));
        for (TreeItemHandle link = view.GetChildItem(server); link != nullptr;
             link = view.GetNextSiblingItem(link)) {
            rows.push_back("  " + view.GetItemText(link));
        }
    }
    return rows;
}

TreeItemHandle FindRow(WindowHandle tree, const std::string& text) {
    const platform::TreeViewC view(tree);
    for (TreeItemHandle server = view.GetRootItem(); server != nullptr;
         server = view.GetNextSiblingItem(server)) {
        if (view.GetItemText(server).rfind(text, 0) == 0) {
            return server;
        }
        for (TreeItemHandle link = view.GetChildItem(server); link != nullptr;
             link = view.GetNextSiblingItem(link)) {
            if (view.GetItemText(link) == text) {
                return link;
            }
        }
    }
    return nullptr;
}

std::vector<std::vector<std::string>> started;

bool RecordStart(const std::vector<std::string>& arguments) {
    started.push_back(arguments);
    return true;
}

class LinksDialogTest : public ::testing::Test {
protected:
    LinksDialogTest() {
        platform::SetUiAgent(&agent);
        controller::SetBrowserStarter(&RecordStart);
        started.clear();
        EXPECT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters", 0));
        std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
        EXPECT_TRUE(parser->Init());
        EXPECT_TRUE(parser->Parse(kPage, kPageText, false, &links, nullptr));
        options.enabledTypes.SetFromString("jpg");
        options.disabledTypes.SetFromString("zip");
        options.ignoredPatterns.Parse("logout");
    }
    ~LinksDialogTest() override {
        controller::SetBrowserStarter(nullptr);
        platform::SetUiAgent(nullptr);
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_TRUE(problems.empty()) << problems;
    }

    static void Select(WindowHandle dialog, uint32_t treeId, const std::string& text) {
        const TreeItemHandle row = FindRow(Item(dialog, treeId), text);
        ASSERT_NE(row, nullptr) << text;
        platform::TreeViewC(Item(dialog, treeId)).SelectItem(row);
        platform::PumpPendingMessages(dialog);
    }
    static uint32_t DefaultButton(WindowHandle dialog) {
        return static_cast<uint32_t>(platform::SendMessage(dialog, platform::DM_GETDEFID, 0, 0)) &
               0xFFFFu;
    }
    intptr_t Run(ShowLinksDlgC* dialog) { return dialog->DoModal(); }

    std::unique_ptr<LinkNodeC> links;
    CrawlOptionsC options;
    std::string problems;
    platform::ScriptedUiAgentC agent{[this](const std::string& problem) { problems += problem; }};
};

TEST_F(LinksDialogTest, LinksAreGroupedByServerAndFilteredByOneRule) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(Rows(Item(dialog, Dlg::kAllTree)),
                  (std::vector<std::string>{
                      "a.example  [3 links]", "  http://a.example/next.html",
                      "  http://a.example/one.jpg", "  http://a.example/two.jpg",
                      "b.example  [1 link]", "  http://b.example/pic.jpg", "c.example  [2 links]",
                      "  http://c.example/all.zip", "  http://c.example/logout.html"}));
        // The zip type and the logout pattern are refused; the emptied server goes.
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg",
                                      "b.example  [1 link]", "  http://b.example/pic.jpg"}));
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kAllTree)));
        EXPECT_FALSE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters"), 0u);
}

TEST_F(LinksDialogTest, TheSameServerRuleRemovesOtherServersRows) {
    options.sameServerOnly = true;
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg"}));
        TreeItemHandle other = FindRow(Item(dialog, Dlg::kAllTree), "http://b.example/pic.jpg");
        platform::TvItemC item;
        item.mask = platform::TVIF_IMAGE;
        item.item = other;
        platform::SendMessage(Item(dialog, Dlg::kAllTree), platform::TVM_GETITEM, 0,
                              reinterpret_cast<intptr_t>(&item));
        EXPECT_EQ(item.image, controller::kLinkRefused);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, TypedPatternsFilterOnUpdateAndOkGivesThemBack) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        Select(dialog, Dlg::kFilteredTree, "http://b.example/pic.jpg");
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://b.example/pic.jpg");
        platform::TypeText(Item(dialog, Dlg::kRequired), "a.example");
        platform::PumpPendingMessages(dialog);
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        EXPECT_EQ(DefaultButton(dialog), Dlg::kUpdateLinks);
        Click(dialog, Dlg::kUpdateLinks);
        EXPECT_EQ(
            Rows(Item(dialog, Dlg::kFilteredTree)),
            (std::vector<std::string>{"a.example  [3 links]", "  http://a.example/next.html",
                                      "  http://a.example/one.jpg", "  http://a.example/two.jpg"}));
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        EXPECT_EQ(DefaultButton(dialog), static_cast<uint32_t>(platform::IDOK));
        // The selected row went with its server: the first row is selected.
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/");
        // Back to all links: the selection follows by address.
        Select(dialog, Dlg::kFilteredTree, "http://a.example/two.jpg");
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/two.jpg");
        Click(dialog, Dlg::kHideFiltered);
        Click(dialog, platform::IDOK);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    dialog.priority = "big";
    ASSERT_EQ(Run(&dialog), platform::IDOK);
    EXPECT_EQ(dialog.required, "a.example");
    EXPECT_EQ(dialog.skipped, "");  // the edit shows the texts given, not the options
    EXPECT_EQ(dialog.priority, "big");
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters"), 1u);

    // The box comes back checked.
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_EQ(platform::IsDlgButtonChecked(dialog, Dlg::kHideFiltered), platform::BST_CHECKED);
        EXPECT_TRUE(platform::IsWindowVisible(Item(dialog, Dlg::kFilteredTree)));
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC again(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&again), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, OpenStartsABrowserWithTheAddressAsOneArgument) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kOpen)));  // nothing selected
        Select(dialog, Dlg::kAllTree, "http://a.example/next.html");
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kOpen)));
        Click(dialog, Dlg::kOpen);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"http://a.example/next.html"}}));
}

// A login in a link is shown with its password masked, and the address edit shows none; the
// row's address keeps it.
TEST_F(LinksDialogTest, RowsShowALoginWithItsPasswordMasked) {
    constexpr char kLoginPage[] =
        "<html><body><a href='http://user:secret@a.example/one.jpg'>1</a>"
        "<a href='http://a.example/two.jpg'>2</a></body></html>";
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    ASSERT_TRUE(parser->Init());
    std::unique_ptr<LinkNodeC> loginLinks;
    ASSERT_TRUE(parser->Parse(kPage, kLoginPage, false, &loginLinks, nullptr));
    agent.ExpectDialog("Links", [this](WindowHandle dialog) {
        const std::vector<std::string> rows = {"a.example  [1 link]", "  http://a.example/two.jpg",
                                               "user:****@a.example  [1 link]",
                                               "  http://user:****@a.example/one.jpg"};
        EXPECT_EQ(Rows(Item(dialog, Dlg::kAllTree)), rows);
        EXPECT_EQ(Rows(Item(dialog, Dlg::kFilteredTree)), rows);
        // The address edit, which the address menu copies from, shows no login; "Open..."
        // still opens the row's own address.
        Select(dialog, Dlg::kAllTree, "http://user:****@a.example/one.jpg");
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/one.jpg");
        platform::SendMessage(Item(dialog, Dlg::kAddress), platform::EM_SETSEL, 0, -1);
        agent.ExpectPopupMenu(controller::AddressEditC::kCopy);
        platform::PressKey(Item(dialog, Dlg::kAddress), 0x5D);  // the menu key
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetClipboardText(), "http://a.example/one.jpg");
        Click(dialog, Dlg::kOpen);
        Select(dialog, Dlg::kAllTree, "user:****@a.example");
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kAddress), "http://a.example/");
        Click(dialog, Dlg::kOpen);
        // Another address put into the edit is opened as it stands.
        platform::SetDlgItemText(dialog, Dlg::kAddress, "http://127.0.0.1/typed.html");
        Click(dialog, Dlg::kOpen);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, loginLinks.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
    EXPECT_EQ(started,
              (std::vector<std::vector<std::string>>{{"http://user:secret@a.example/one.jpg"},
                                                     {"http://user:secret@a.example/"},
                                                     {"http://127.0.0.1/typed.html"}}));
}

TEST_F(LinksDialogTest, TheAddressMenuAppendsTheSelectedPartToAPatternField) {
    agent.ExpectDialog("Links", [this](WindowHandle dialog) {
        const WindowHandle address = Item(dialog, Dlg::kAddress);
        Select(dialog, Dlg::kAllTree, "http://a.example/one.jpg");
        const intptr_t end = static_cast<intptr_t>(std::string("http://a.example/one.jpg").size());
        // Nothing selected: every item is greyed, choosing one does nothing.
        platform::SendMessage(address, platform::EM_SETSEL, 0, 0);
        agent.ExpectPopupMenu(controller::AddressEditC::kAddSkipped);
        platform::PressKey(address, 0x5D);  // the menu key
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kSkipped), "");
        for (const char* expected : {"jpg", "jpg,jpg"}) {
            platform::SendMessage(address, platform::EM_SETSEL, end - 3, end);
            agent.ExpectPopupMenu(controller::AddressEditC::kAddSkipped);
            platform::PressKey(address, 0x5D);
            platform::PumpPendingMessages(dialog);
            EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kSkipped), expected);
        }
        platform::SetDlgItemText(dialog, Dlg::kPriority, "gif");
        platform::SendMessage(address, platform::EM_SETSEL, end - 3, end);
        agent.ExpectPopupMenu(controller::AddressEditC::kAddPriority);
        platform::PressKey(address, 0x5D);
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kPriority), "gif,jpg");
        EXPECT_TRUE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        Click(dialog, platform::IDOK);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    ASSERT_EQ(Run(&dialog), platform::IDOK);
    EXPECT_EQ(dialog.skipped, "jpg,jpg");
    EXPECT_EQ(dialog.priority, "gif,jpg");
}

// The pattern texts given to the dialog are no change to update: OK is the default button, so
// Enter ends the dialog with OK.
TEST_F(LinksDialogTest, OkIsTheDefaultButtonOfTheOpenedDialogWithItsPatterns) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        EXPECT_FALSE(platform::IsWindowEnabled(Item(dialog, Dlg::kUpdateLinks)));
        EXPECT_EQ(DefaultButton(dialog), static_cast<uint32_t>(platform::IDOK));
        platform::PressKey(Item(dialog, Dlg::kPriority), platform::VK_RETURN);
        platform::PumpPendingMessages(dialog);
        if (!platform::IsDialogEnded(dialog)) {
            ADD_FAILURE() << "Enter did not end the dialog";
            Click(dialog, platform::IDCANCEL);
        }
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    dialog.required = "a.example";
    dialog.skipped = "logout";
    EXPECT_EQ(Run(&dialog), platform::IDOK);
    EXPECT_EQ(dialog.required, "a.example");
    EXPECT_EQ(dialog.skipped, "logout");
}

// The address edit counts its positions in characters: a selection after a non-ASCII
// character is added, copied and the caret put by characters too.
TEST_F(LinksDialogTest, TheAddressMenuTakesTheSelectionOfANonAsciiAddress) {
    constexpr char kAddress[] = "http://h.example/caf\u00e9/pic.jpg";
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    ASSERT_TRUE(parser->Init());
    std::unique_ptr<LinkNodeC> cafeLinks;
    ASSERT_TRUE(parser->Parse(kPage, std::string("<a href='") + kAddress + "'>pic</a>", false,
                              &cafeLinks, nullptr));
    agent.ExpectDialog("Links", [this, kAddress](WindowHandle dialog) {
        const WindowHandle address = Item(dialog, Dlg::kAddress);
        Select(dialog, Dlg::kAllTree, kAddress);
        ASSERT_EQ(platform::GetWindowText(address), kAddress);
        // "pic": characters 22 to 25, bytes 23 to 26.
        platform::SendMessage(address, platform::EM_SETSEL, 22, 25);
        platform::SetDlgItemText(dialog, Dlg::kSkipped, "\u00e9t\u00e9");
        agent.ExpectPopupMenu(controller::AddressEditC::kAddSkipped);
        platform::PressKey(address, 0x5D);  // the menu key
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetDlgItemText(dialog, Dlg::kSkipped), "\u00e9t\u00e9,pic");
        // The caret stands before the last character: 6 of 7 characters.
        uint32_t start = 0;
        uint32_t end = 0;
        platform::SendMessage(Item(dialog, Dlg::kSkipped), platform::EM_GETSEL,
                              reinterpret_cast<uintptr_t>(&start),
                              reinterpret_cast<intptr_t>(&end));
        EXPECT_EQ(start, 6u);
        EXPECT_EQ(end, 6u);
        agent.ExpectPopupMenu(controller::AddressEditC::kCopy);
        platform::PressKey(address, 0x5D);
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetClipboardText(), "pic");
        // "caf\u00e9": characters 17 to 21.
        platform::SendMessage(address, platform::EM_SETSEL, 17, 21);
        agent.ExpectPopupMenu(controller::AddressEditC::kCopy);
        platform::PressKey(address, 0x5D);
        platform::PumpPendingMessages(dialog);
        EXPECT_EQ(platform::GetClipboardText(), "caf\u00e9");
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, cafeLinks.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

// A pattern text wider than its edit shows the caret after a part was added.
TEST_F(LinksDialogTest, TheAddedPartIsScrolledIntoView) {
    agent.ExpectDialog("Links", [this](WindowHandle dialog) {
        const WindowHandle address = Item(dialog, Dlg::kAddress);
        Select(dialog, Dlg::kAllTree, "http://a.example/one.jpg");
        platform::SetDlgItemText(dialog, Dlg::kPriority, std::string(200, 'w'));
        const intptr_t end = static_cast<intptr_t>(std::string("http://a.example/one.jpg").size());
        platform::SendMessage(address, platform::EM_SETSEL, end - 3, end);
        agent.ExpectPopupMenu(controller::AddressEditC::kAddPriority);
        platform::PressKey(address, 0x5D);  // the menu key
        platform::PumpPendingMessages(dialog);
        const std::string print = platform::PrintWindowTree(Item(dialog, Dlg::kPriority));
        EXPECT_NE(print.find("selection 203-203 scrolled "), std::string::npos) << print;
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, ADoubleClickedLinkGetsTheLinksOfItsPageBelowIt) {
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    const std::string more = server.GetUrl("/more.html");
    server.SetResponse("/more.html", test_support::HttpTestResponseC::Ok(
                                         "<a href='/b.jpg'>b</a><a href='/a.zip'>a</a>"
                                         "<a href='mailto:me@a.example'>mail</a>"));
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    ASSERT_TRUE(parser->Init());
    ASSERT_TRUE(parser->Parse(kPage, "<a href='" + more + "'>more</a>", false, &links, nullptr));
    agent.ExpectDialog("Links", [&](WindowHandle dialog) {
        const WindowHandle all = Item(dialog, Dlg::kAllTree);
        Select(dialog, Dlg::kAllTree, more);
        const platform::TreeViewC view(all);
        const TreeItemHandle row = view.GetSelectedItem();
        // The double-click's notification, as the tree sends it for the selected row.
        platform::NotifyHeaderC header;
        header.windowFrom = all;
        header.idFrom = Dlg::kAllTree;
        header.code = platform::NM_DBLCLK;
        platform::SendMessage(dialog, platform::WM_NOTIFY, Dlg::kAllTree,
                              reinterpret_cast<intptr_t>(&header));
        platform::PumpPendingMessages(dialog);
        std::vector<std::string> below;
        for (TreeItemHandle child = view.GetChildItem(row); child != nullptr;
             child = view.GetNextSiblingItem(child)) {
            below.push_back(view.GetItemText(child));
        }
        EXPECT_EQ(below, (std::vector<std::string>{server.GetUrl("/a.zip"), server.GetUrl("/b.jpg"),
                                                   "mailto:me@a.example"}));
        // Filtered: the zip type is refused; the mail link is no file and passes.
        Click(dialog, Dlg::kHideFiltered);
        const platform::TreeViewC filtered(Item(dialog, Dlg::kFilteredTree));
        const TreeItemHandle match = FindRow(filtered.GetWindow(), more);
        ASSERT_NE(match, nullptr);
        const TreeItemHandle only = filtered.GetChildItem(match);  // the first
        ASSERT_NE(only, nullptr);
        EXPECT_EQ(filtered.GetItemText(only), server.GetUrl("/b.jpg"));
        const TreeItemHandle next = filtered.GetNextSiblingItem(only);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(filtered.GetItemText(next), "mailto:me@a.example");
        EXPECT_EQ(filtered.GetNextSiblingItem(next), nullptr);
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

// The pixels of one image of a list drawn over a colour.
std::vector<platform::ColorRef> DrawnImage(platform::ImageListHandle list, int32_t index,
                                           platform::ColorRef background) {
    const platform::BitmapHandle bitmap = platform::CreateBitmap(16, 16);
    const platform::DcHandle dc = platform::CreateCompatibleDC(nullptr);
    platform::SelectBitmap(dc, bitmap);
    platform::FillRect(dc, {0, 0, 16, 16}, background);
    EXPECT_TRUE(platform::ImageListDraw(list, index, dc, 0, 0, platform::ILD_TRANSPARENT));
    platform::SelectBitmap(dc, nullptr);
    platform::DeleteDC(dc);
    std::vector<platform::ColorRef> pixels = platform::GetBitmapPixels(bitmap);
    platform::DeleteBitmap(bitmap);
    return pixels;
}

TEST_F(LinksDialogTest, RowsShowTheIconsOfTheirClassFromOneListOfBothTrees) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        const auto list = reinterpret_cast<platform::ImageListHandle>(platform::SendMessage(
            Item(dialog, Dlg::kAllTree), platform::TVM_GETIMAGELIST, platform::TVSIL_NORMAL, 0));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(platform::SendMessage(Item(dialog, Dlg::kFilteredTree),
                                        platform::TVM_GETIMAGELIST, platform::TVSIL_NORMAL, 0),
                  reinterpret_cast<intptr_t>(list));
        ASSERT_EQ(platform::ImageListGetImageCount(list), 3);
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(platform::ImageListGetIconSize(list, &width, &height));
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 16);
        // Each image is its icon: the icon's pixels where it is drawn, the background elsewhere.
        std::vector<std::vector<platform::ColorRef>> images;
        for (int32_t index = 0; index < 3; ++index) {
            const std::vector<platform::ColorRef> onWhite =
                DrawnImage(list, index, platform::MakeRgb(255, 255, 255));
            const std::vector<platform::ColorRef> onBlack = DrawnImage(list, index, 0);
            const platform::BitmapHandle icon =
                platform::LoadIcon(nullptr, controller::kLinkClassIcons[index], 16);
            ASSERT_NE(icon, nullptr);
            const std::vector<platform::ColorRef> expected = platform::GetBitmapPixels(icon);
            platform::DeleteBitmap(icon);
            ASSERT_EQ(onWhite.size(), 256u);
            int drawn = 0;
            for (size_t at = 0; at < onWhite.size(); ++at) {
                if (onWhite[at] == onBlack[at]) {
                    ++drawn;
                    EXPECT_EQ(onWhite[at], expected[at]) << index << " at " << at;
                }
            }
            EXPECT_GT(drawn, 64) << index;
            EXPECT_NE(onWhite[0], onBlack[0]) << "the corner of " << index << " is not drawn";
            images.push_back(onWhite);
        }
        EXPECT_NE(images[0], images[1]);
        EXPECT_NE(images[1], images[2]);
        EXPECT_NE(images[0], images[2]);
        // The print of the tree of all links: a file, a refused file, a page, server rows.
        const std::string print = platform::PrintWindowTree(Item(dialog, Dlg::kAllTree));
        for (const char* row : {"\"http://a.example/one.jpg\" data=0 image=0/0",
                                "\"http://c.example/all.zip\" data=0 image=1/1",
                                "\"http://c.example/logout.html\" data=0 image=1/1",
                                "\"http://a.example/next.html\" data=0 image=2/2",
                                "\"a.example  [3 links]\" data=0 image=2/2"}) {
            EXPECT_NE(print.find(row), std::string::npos) << row << "\n" << print;
        }
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

bool IsExpanded(WindowHandle dialog, uint32_t treeId, const std::string& text) {
    const TreeItemHandle row = FindRow(Item(dialog, treeId), text);
    EXPECT_NE(row, nullptr) << text;
    return platform::TreeViewC(Item(dialog, treeId)).GetItemState(row, platform::TVIS_EXPANDED) !=
           0;
}

void Expand(WindowHandle dialog, uint32_t treeId, const std::string& text, uint32_t action) {
    const TreeItemHandle row = FindRow(Item(dialog, treeId), text);
    ASSERT_NE(row, nullptr) << text;
    platform::TreeViewC(Item(dialog, treeId)).Expand(row, action);
}

TEST_F(LinksDialogTest, TheShownTreeTakesTheExpandedStateOfTheHiddenOne) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        using platform::TVE_COLLAPSE;
        using platform::TVE_EXPAND;
        Expand(dialog, Dlg::kAllTree, "a.example", TVE_EXPAND);
        Expand(dialog, Dlg::kAllTree, "c.example", TVE_EXPAND);
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_TRUE(IsExpanded(dialog, Dlg::kFilteredTree, "a.example"));
        EXPECT_FALSE(IsExpanded(dialog, Dlg::kFilteredTree, "b.example"));
        // The other way, and rows the filtered tree does not have keep their state.
        Expand(dialog, Dlg::kFilteredTree, "a.example", TVE_COLLAPSE);
        Expand(dialog, Dlg::kFilteredTree, "b.example", TVE_EXPAND);
        Click(dialog, Dlg::kHideFiltered);
        EXPECT_FALSE(IsExpanded(dialog, Dlg::kAllTree, "a.example"));
        EXPECT_TRUE(IsExpanded(dialog, Dlg::kAllTree, "b.example"));
        EXPECT_TRUE(IsExpanded(dialog, Dlg::kAllTree, "c.example"));
        // Filtering again keeps the state of the rows that stay.
        Click(dialog, Dlg::kHideFiltered);
        platform::TypeText(Item(dialog, Dlg::kRequired), "example");
        platform::PumpPendingMessages(dialog);
        Click(dialog, Dlg::kUpdateLinks);
        EXPECT_TRUE(IsExpanded(dialog, Dlg::kFilteredTree, "b.example"));
        EXPECT_FALSE(IsExpanded(dialog, Dlg::kFilteredTree, "a.example"));
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST_F(LinksDialogTest, ALongAddressWrapsAtAnyCharacter) {
    agent.ExpectDialog("Links", [](WindowHandle dialog) {
        const WindowHandle address = Item(dialog, Dlg::kAddress);
        // Blanks are no better places to break than any other character.
        const std::string text =
            "http://a.example/" + std::string(60, 'p') + " " + std::string(60, 'q') + ".jpg";
        platform::SetWindowText(address, text);
        const intptr_t lines = platform::SendMessage(address, platform::EM_GETLINECOUNT, 0, 0);
        ASSERT_GT(lines, 1);
        platform::LogFontC font;
        const auto given = reinterpret_cast<platform::FontHandle>(
            platform::SendMessage(address, platform::WM_GETFONT, 0, 0));
        ASSERT_TRUE(
            platform::GetFontInfo(given != nullptr ? given : platform::GetDefaultGuiFont(), &font));
        const int32_t width = platform::GetClientRect(address).Width();
        for (intptr_t line = 0; line + 1 < lines; ++line) {
            const intptr_t start = platform::SendMessage(address, platform::EM_LINEINDEX, line, 0);
            const intptr_t next =
                platform::SendMessage(address, platform::EM_LINEINDEX, line + 1, 0);
            EXPECT_LE(platform::TextWidth(font, text.substr(start, next - start)), width);
            EXPECT_GT(platform::TextWidth(font, text.substr(start, next - start + 1)), width)
                << "line " << line << " could hold one more character";
        }
        Click(dialog, platform::IDCANCEL);
    });
    ShowLinksDlgC dialog(nullptr, kPage, links.get(), &options);
    EXPECT_EQ(Run(&dialog), platform::IDCANCEL);
}

TEST(OpenInNewBrowserTest, OnlyWebAddressesAreOpened) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {{"http://a.example/", true},
                 {"HTTPS://a.example/x y", true},
                 {"http://", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"mailto:me@a.example", false},
                 {"-e http://a.example/", false},
                 {"", false}};
    controller::SetBrowserStarter(&RecordStart);
    started.clear();
    for (const auto& c : cases) {
        EXPECT_EQ(controller::OpenInNewBrowser(c.address), c.opened) << c.address;
    }
    controller::SetBrowserStarter(nullptr);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], std::vector<std::string>{"HTTPS://a.example/x y"});
}

}  // namespace
