/*
 * Tests the form field classes on the form.htm page, which the fixture parses anew for every test
 * so that edits made by one test never reach another. Fields are found by name and by position
 * among fields of that name, then cast to the expected class, so a null result means either no
 * such field or a field of another kind. Each change to a value, checked state, selection or
 * option list is read back through the getters, and in two tests through the serialized HTML.
 */
#include "platform/html/html_form_elements.h"

#include <gtest/gtest.h>

#include "platform/html/html_document.h"
#include "tests/platform/html/html_fixture.h"

namespace platform {
namespace {

using html_test::LoadPage;

class HtmlFormTest : public testing::Test {
protected:
    void SetUp() override {
        doc_ = LoadPage("form.htm", "res:///plugin/options.htm");
        ASSERT_TRUE(doc_);
    }

    template <typename T>
    T* Field(const char* name, size_t index = 0) {
        // The index counts only elements with this name, so Field("Mode", 3) is the fourth Mode
        // field in the page. The dynamic_cast turns a field of the wrong kind into null, just like
        // a missing one.
        return dynamic_cast<T*>(doc_->FindElement(name, index));
    }

    std::vector<std::string> OptionTexts(HtmlSelectElementC* select) {
        std::vector<std::string> texts;
        for (HtmlOptionElementC* option : select->GetOptions()) {
            texts.push_back(option->GetText());
        }
        return texts;
    }

    std::unique_ptr<HtmlDocumentC> doc_;
};

TEST_F(HtmlFormTest, FormsAndTheirFieldsInOrder) {
    std::vector<HtmlFormElementC*> forms = doc_->GetForms();
    // The first form lists its eleven fields in page order, with each of the three Mode radio
    // buttons listed on its own. The second form holds a single field, which the radio test
    // reaches as Mode index 3.
    ASSERT_EQ(forms.size(), 2u);
    std::vector<std::string> names;
    for (HtmlElementC* field : forms[0]->GetElements()) {
        names.push_back(field->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"GalleryLocation", "SlideInterval", "Recycle",
                                               "Mode", "Mode", "Mode", "FileTypeListOn", "Single",
                                               "Several", "Notes", "OkButton"}));
    EXPECT_EQ(forms[1]->GetElements().size(), 1u);
    // Each kind of field is its own class; a text field is no select.
    EXPECT_TRUE(Field<HtmlInputElementC>("GalleryLocation"));
    EXPECT_FALSE(Field<HtmlSelectElementC>("GalleryLocation"));
    EXPECT_TRUE(Field<HtmlSelectElementC>("Single"));
}

TEST_F(HtmlFormTest, InputValuesAndCheckedStates) {
    auto* location = Field<HtmlInputElementC>("GalleryLocation");
    auto* interval = Field<HtmlInputElementC>("SlideInterval");
    auto* recycle = Field<HtmlInputElementC>("Recycle");
    ASSERT_TRUE(location && interval && recycle);
    EXPECT_EQ(location->GetType(), "text");
    EXPECT_EQ(interval->GetType(), "text");
    EXPECT_EQ(recycle->GetType(), "checkbox");
    EXPECT_EQ(location->GetValue(), "/home/me/Pictures");
    EXPECT_EQ(recycle->GetValue(), "on");

    // The value holds an ampersand, double quotes and non-ASCII bytes, so the re-parse below shows
    // that they are escaped when the page is written out and read back unchanged.
    location->SetValue("/data/Caf\xC3\xA9 & \"Co\"");
    EXPECT_EQ(location->GetValue(), "/data/Caf\xC3\xA9 & \"Co\"");
    EXPECT_FALSE(recycle->IsChecked());
    recycle->SetChecked(true);
    EXPECT_TRUE(recycle->IsChecked());

    // What was filled in shows in the page's HTML.
    auto again = HtmlDocumentC::Parse(doc_->GetHtml(), "");
    ASSERT_TRUE(again);
    EXPECT_EQ(dynamic_cast<HtmlInputElementC*>(again->FindElement("GalleryLocation"))->GetValue(),
              "/data/Caf\xC3\xA9 & \"Co\"");
    EXPECT_TRUE(dynamic_cast<HtmlInputElementC*>(again->FindElement("Recycle"))->IsChecked());
    recycle->SetChecked(false);
    EXPECT_FALSE(recycle->IsChecked());
}

TEST_F(HtmlFormTest, CheckingARadioButtonUnchecksItsGroupInItsForm) {
    // Indices 0 and 1 share the first form's group, so checking b must clear a. The field at index
    // 3 sits in the other form and keeps its state.
    auto* a = Field<HtmlInputElementC>("Mode", 0);
    auto* b = Field<HtmlInputElementC>("Mode", 1);
    auto* other = Field<HtmlInputElementC>("Mode", 3);
    ASSERT_TRUE(a && b && other);
    EXPECT_TRUE(a->IsChecked());
    b->SetChecked(true);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_TRUE(other->IsChecked());  // another form, another group
}

TEST_F(HtmlFormTest, SelectOptionsTextsValuesAndSelection) {
    auto* list = Field<HtmlSelectElementC>("FileTypeListOn");
    ASSERT_TRUE(list);
    EXPECT_EQ(OptionTexts(list), (std::vector<std::string>{"JPEG pictures", "gif files", "png"}));
    std::vector<HtmlOptionElementC*> options = list->GetOptions();
    EXPECT_EQ(options[0]->GetValue(), "jpg");
    // This option has no value attribute, so its text is reported as its value.
    EXPECT_EQ(options[1]->GetValue(), "gif files");
    EXPECT_EQ(options[2]->GetSelect(), list);
    EXPECT_EQ(list->GetSelectedIndex(), 2);

    auto* single = Field<HtmlSelectElementC>("Single");
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->GetOptions()[0]->IsSelected());  // the first one, when none says so
    // In this single-choice list, selecting one option clears the rest, so the selected index
    // follows the last SetSelected(true).
    single->GetOptions()[1]->SetSelected(true);
    EXPECT_FALSE(single->GetOptions()[0]->IsSelected());
    EXPECT_EQ(single->GetSelectedIndex(), 1);
    single->GetOptions()[0]->SetSelected(true);
    EXPECT_EQ(single->GetSelectedIndex(), 0);

    auto* several = Field<HtmlSelectElementC>("Several");
    ASSERT_TRUE(several);
    // -1 means that no option is selected. This list keeps several options on at once, so the
    // second SetSelected leaves the first one selected.
    EXPECT_EQ(several->GetSelectedIndex(), -1);
    several->GetOptions()[0]->SetSelected(true);
    several->GetOptions()[1]->SetSelected(true);
    EXPECT_TRUE(several->GetOptions()[0]->IsSelected());
    EXPECT_TRUE(several->GetOptions()[1]->IsSelected());
}

TEST_F(HtmlFormTest, OptionsReplacedOneByOne) {
    auto* list = Field<HtmlSelectElementC>("Single");
    ASSERT_TRUE(list);
    HtmlOptionElementC* first = list->GetOptions()[0];
    // Removing index 0 again and again empties the list from the front.
    while (list->GetLength() > 0) {
        ASSERT_TRUE(list->RemoveOption(0));
    }
    EXPECT_FALSE(list->RemoveOption(0));
    // A removed option stays usable, outside the list.
    EXPECT_EQ(first->GetSelect(), nullptr);
    EXPECT_EQ(first->GetText(), "one");

    for (const char* text : {"mpg", "a<b & c"}) {
        // The tag name is matched without regard to case: both "OPTION" here and "option" below
        // give option elements.
        auto* option = dynamic_cast<HtmlOptionElementC*>(doc_->CreateElement("OPTION"));
        ASSERT_TRUE(option);
        option->SetText(text);
        option->SetValue(text);
        ASSERT_TRUE(list->AddOption(option));
        EXPECT_FALSE(list->AddOption(option));  // already in the list
    }
    auto* inserted = dynamic_cast<HtmlOptionElementC*>(doc_->CreateElement("option"));
    inserted->SetText("avi");
    // Index 1 places the new option ahead of the one already at that position, which gives mpg,
    // avi, a<b & c.
    ASSERT_TRUE(list->AddOption(inserted, 1));
    EXPECT_EQ(OptionTexts(list), (std::vector<std::string>{"mpg", "avi", "a<b & c"}));
    EXPECT_EQ(list->GetOptions()[2]->GetValue(), "a<b & c");
    // Both the text and the value attribute escape < and &. The option whose value was never set
    // is written without a value attribute.
    EXPECT_EQ(list->GetInnerHtml(),
              "<option value=\"mpg\">mpg</option><option>avi</option>"
              "<option value=\"a&lt;b &amp; c\">a&lt;b &amp; c</option>");
}

}  // namespace
}  // namespace platform
