/*
 * Exercises the text form reader. Test component classes publish properties, events and binary
 * data through TClassBuilder, and the suite registers the creatable classes and extra type
 * knowledge once. Each test passes a description to ReadForm and inspects the component tree it
 * leaves on the fixture's form. Loaded overrides append to a shared journal, so tests can check
 * the order and state in which loading finished. Parameterized suites build the text around a
 * probe control and check one value kind or one exact error message per case. Separate tests check
 * TCollection bookkeeping and reading a description by form class name.
 */
#include "FormReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the components saw while being read, in order.
std::vector<std::string> journal;

using TMeasureEvent = TClosure<void(TObject* Sender, int& Height)>;
using TPaintEvent = TClosure<void(TObject* Sender, int Stage)>;

// The enumerator order matches the identifier list given to c.Enum for Align, so the identifier at
// list position n reads as the enumerator with value n, in any letter case.
enum TAlign { alNone, alTop, alBottom, alClient };
// The order matches the Anchors element list, and the element at position n sets bit 1 << n:
// [akLeft, akBottom] gives 1 + 8 = 9.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };

// Identifier lookup registered for the integer type name "TTestColor". It sets value and returns
// true for the two names, compared with SameText, and returns false otherwise, which the reader
// reports as an invalid value for TTestColor.
bool TestColorIdent(const AnsiString& identifier, long long& value)
{
    if (SameText(identifier, "clRed"))
        value = 0x0000FF;
    else if (SameText(identifier, "clBtnFace"))
        value = static_cast<int>(0x8000000F);
    else
        return false;
    return true;
}

// Sub-object reached through TTestControl's read-only Font property. Dotted names such as
// Font.Height set its published properties in place.
class TTestFont : public TPersistent {
    PLATFORM_CLASS(TTestFont, TPersistent)
public:
    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& v) { name_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    // Bit mask in the order of the fsBold, fsItalic list, so [fsBold] reads as 1.
    std::uint64_t Style = 0;

    static void Publish(TClassBuilder<TTestFont>& c)
    {
        c.Property("Name", &TTestFont::Name, &TTestFont::SetName);
        c.Property("Height", &TTestFont::Height, &TTestFont::SetHeight);
        // Publishes a set type by name together with its element identifiers, with getter and
        // setter lambdas that exchange the whole 64-bit mask.
        c.SetProperty("Style", "TFontStyles", {"fsBold", "fsItalic"}, [](TTestFont* f) { return f->Style; },
                      [](TTestFont* f, std::uint64_t v) { f->Style = v; });
    }

private:
    AnsiString name_;
    int height_ = 0;
};

// Binary property "Data": the rest of the stream.
bool ReadData(const AnsiString& name, TStream& stream, std::string& data)
{
    // Any name other than Data returns false, so the reader reports the property as not existing,
    // as the Picture error case expects.
    if (!SameText(name, "Data"))
        return false;
    // Sizes the string from Size minus Position, so it takes every remaining byte of the stream.
    // An empty {} block gives an empty string.
    data.resize(static_cast<std::size_t>(stream.Size() - stream.Position()));
    stream.ReadBuffer(data.data(), static_cast<long long>(data.size()));
    return true;
}

// An item of a collection property, with binary data of its own.
class TTestColumn : public TCollectionItem {
    // Item class of TTestControl's Columns collection. Items created by the collection or by the
    // reader are of this class because of the CreateItem<TTestColumn> factory.
    PLATFORM_CLASS(TTestColumn, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    AnsiString Title() const { return title_; }
    void SetTitle(const AnsiString& v) { title_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    // Filled only by a Data = {...} block inside this item, e.g. {0102} gives the two bytes 0x01
    // 0x02.
    std::string Data;

    bool ReadBinaryProperty(const AnsiString& name, TStream& stream) override { return ReadData(name, stream, Data); }

    static void Publish(TClassBuilder<TTestColumn>& c)
    {
        c.Property("Title", &TTestColumn::Title, &TTestColumn::SetTitle);
        c.Property("Width", &TTestColumn::Width, &TTestColumn::SetWidth);
    }

private:
    AnsiString title_;
    int width_ = 0;
};

// A control-like component with a property of each kind.
class TTestControl : public TComponent {
    PLATFORM_CLASS(TTestControl, TComponent)
public:
    // Starts with one string item and one column, so the tests can show that reading Items.Strings
    // and Columns replaces existing contents instead of appending to them.
    explicit TTestControl(TComponent* owner) : TComponent(owner)
    {
        items_.Add("default");
        columns_.Add();
    }

    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; }
    long long Big() const { return big_; }
    void SetBig(long long v) { big_ = v; }
    int Color() const { return color_; }
    void SetColor(int v) { color_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign v) { align_ = v; }
    char Mark() const { return mark_; }
    void SetMark(char v) { mark_ = v; }
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v)
    {
        caption_ = v;
        // Records whether this setter ran while both csLoading and csReading were set. The state
        // test expects true for each control whose Caption is in the description.
        captionSetWhileReading_ = ComponentState().Contains(csLoading) && ComponentState().Contains(csReading);
    }
    // The getter always returns 0. The property is exercised only through its setter's refusal.
    int Strict() const { return 0; }
    void SetStrict(int v)
    {
        // The reader puts this exception's message after its "error reading Probe.Strict:" prefix.
        if (v == 13)
            throw ERangeError("13 is unlucky");
    }
    // const_cast lets the const published getters hand out mutable pointers to member objects,
    // through which the reader writes sub-properties, list strings and collection items.
    TTestFont* Font() const { return const_cast<TTestFont*>(&font_); }
    TStringList* Items() const { return const_cast<TStringList*>(&items_); }
    TOwnedCollection* Columns() const { return const_cast<TOwnedCollection*>(&columns_); }
    // Casting to a reference throws std::bad_cast if an item is not a TTestColumn. Items(index)
    // itself throws EListError for an index past the end.
    TTestColumn& Column(int index) const { return dynamic_cast<TTestColumn&>(*columns_.Items(index)); }
    TTestControl* Buddy() const { return buddy_; }
    void SetBuddy(TTestControl* v) { buddy_ = v; }
    std::uint64_t Anchors = 0;
    TNotifyEvent OnClick;
    TMeasureEvent OnMeasure;
    TPaintEvent OnPaint;

    bool CaptionSetWhileReading() const { return captionSetWhileReading_; }
    TComponent* ParentSet() const { return parent_; }
    int ParentCalls() const { return parentCalls_; }

    TComponent* GetParentComponent() const override { return parent_; }
    // Counts the calls so the tree test can check that a nested component got its parent exactly
    // once.
    void SetParentComponent(TComponent* parent) override
    {
        parent_ = parent;
        ++parentCalls_;
    }

    void Loaded() override
    {
        TComponent::Loaded();
        // The entry notes " reading" if csReading is still set and names the buddy if one is set.
        // The state test uses this to show Loaded runs after reading ends and after forward
        // references are resolved.
        journal.push_back("loaded " + Name().str() + (ComponentState().Contains(csReading) ? " reading" : "") +
                          (buddy_ ? " buddy " + buddy_->Name().str() : ""));
    }

    static void Publish(TClassBuilder<TTestControl>& c)
    {
        c.Property("Count", &TTestControl::Count, &TTestControl::SetCount);
        c.Property("Big", &TTestControl::Big, &TTestControl::SetBig);
        // The fourth argument names the integer type "TTestColor", tying Color to the identifiers
        // of TestColorIdent. Count has no such type name, so "Count = clRed" is rejected.
        c.Property("Color", &TTestControl::Color, &TTestControl::SetColor, "TTestColor");
        c.Property("Visible", &TTestControl::Visible, &TTestControl::SetVisible);
        c.Property("Mark", &TTestControl::Mark, &TTestControl::SetMark);
        c.Enum("Align", "TAlign", {"alNone", "alTop", "alBottom", "alClient"}, &TTestControl::Align, &TTestControl::SetAlign);
        c.Property("Caption", &TTestControl::Caption, &TTestControl::SetCaption);
        c.Property("Strict", &TTestControl::Strict, &TTestControl::SetStrict);
        // Font, Items and Columns have no setter. Assigning them directly fails as read-only, but
        // their sub-properties, string list and collection items are still read through the
        // returned pointers.
        c.Property("Font", &TTestControl::Font, nullptr);
        c.Property("Items", &TTestControl::Items, nullptr);
        c.Property("Columns", &TTestControl::Columns, nullptr);
        // Component reference resolved by name, including names declared later in the description.
        // A component of another class is rejected.
        c.Property("Buddy", &TTestControl::Buddy, &TTestControl::SetBuddy);
        c.SetProperty("Anchors", "TAnchors", {"akLeft", "akTop", "akRight", "akBottom"},
                      [](TTestControl* t) { return t->Anchors; }, [](TTestControl* t, std::uint64_t v) { t->Anchors = v; });
        // No type name is given here. The error messages call this event's type TNotifyEvent, and
        // a method whose signature does not fit it is refused.
        c.Event("OnClick", &TTestControl::OnClick);
        c.Event("OnMeasure", &TTestControl::OnMeasure, "TMeasureEvent");
        c.Event("OnPaint", &TTestControl::OnPaint, "TPaintEvent");
    }

private:
    int count_ = 0;
    long long big_ = 0;
    int color_ = 0;
    bool visible_ = true;
    TAlign align_ = alNone;
    char mark_ = 0;
    AnsiString caption_;
    bool captionSetWhileReading_ = false;
    TTestFont font_;
    TStringList items_;
    // Owned by this control. The CreateItem<TTestColumn> factory decides the class of every item
    // Add or the reader makes.
    TOwnedCollection columns_{this, TCollection::CreateItem<TTestColumn>};
    TTestControl* buddy_ = nullptr;
    TComponent* parent_ = nullptr;
    int parentCalls_ = 0;
};

class TTestPanel : public TTestControl {
    // Adds nothing to TTestControl. It is registered separately, so the reader must create it by
    // its own name and nest children under it.
    PLATFORM_CLASS(TTestPanel, TTestControl)
public:
    using TTestControl::TTestControl;
};

// Keeps binary data of the description itself, as a skin keeps its stream.
class TTestBlob : public TComponent {
    PLATFORM_CLASS(TTestBlob, TComponent)
public:
    using TComponent::TComponent;
    std::string Data;

    // Lets the component take a binary Data block at object level, as the
    // HandsBinaryDataToTheComponent test does.
    bool ReadBinaryProperty(const AnsiString& name, TStream& stream) override { return ReadData(name, stream, Data); }

    void Loaded() override
    {
        TComponent::Loaded();
        // Unlike TTestControl, the entry carries only the name, so the state test expects "loaded
        // B" plainly.
        journal.push_back("loaded " + Name().str());
    }
};

class TTestForm : public TComponent {
    // Root of each description. Its published methods are what the reader binds event values to,
    // matched without regard to case, as "itemmeasure" shows.
    PLATFORM_CLASS(TTestForm, TComponent)
public:
    using TComponent::TComponent;
    AnsiString Caption;
    std::vector<std::string> Calls;

    void ButtonClick(TObject* sender)
    {
        Calls.push_back("click " + static_cast<TComponent*>(sender)->Name().str() + " on " + Name().str());
    }
    // The 17 is what the event test expects after calling through OnMeasure with a height of 0.
    void ItemMeasure(TObject* sender, int& height) { height = 17; }
    // Has TPaintEvent's signature, whose type is not registered with RegisterFormEventType, so
    // binding OnPaint to it fails.
    void ItemPaint(TObject* sender, int stage) {}

    void Loaded() override
    {
        TComponent::Loaded();
        // Includes ComponentCount, which shows that every component of the description already
        // exists when the root's Loaded runs: 3 in the state test.
        journal.push_back("loaded form " + Name().str() + " with " + std::to_string(ComponentCount()));
    }

    static void Publish(TClassBuilder<TTestForm>& c)
    {
        // Published through private accessors, while the public Caption field stays directly
        // readable by the tests.
        c.Property("Caption", &TTestForm::GetCaption, &TTestForm::SetCaption);
        c.Method("ButtonClick", &TTestForm::ButtonClick);
        c.Method("ItemMeasure", &TTestForm::ItemMeasure);
        c.Method("ItemPaint", &TTestForm::ItemPaint);
    }

private:
    AnsiString GetCaption() const { return Caption; }
    void SetCaption(const AnsiString& v) { Caption = v; }
};

class TResourceForm : public TTestForm {
    // Its class name "TResourceForm" is the name passed to ReadFormResource to find its
    // description.
    PLATFORM_CLASS(TResourceForm, TTestForm)
public:
    using TTestForm::TTestForm;
};

// Defines the class information that the PLATFORM_CLASS lines declare, for every test class
// including those never registered by name.
PLATFORM_CLASS_INFO(TTestFont, TPersistent)
PLATFORM_CLASS_INFO(TTestColumn, TCollectionItem)
PLATFORM_CLASS_INFO(TTestControl, TComponent)
PLATFORM_CLASS_INFO(TTestPanel, TTestControl)
PLATFORM_CLASS_INFO(TTestBlob, TComponent)
PLATFORM_CLASS_INFO(TTestForm, TComponent)
PLATFORM_CLASS_INFO(TResourceForm, TTestForm)

class FormReader : public testing::Test {
protected:
    // Runs once for the whole suite. TStringList, which is no component, is registered so that
    // naming it in a description reaches the "cannot be created by name" error instead of "not
    // found".
    static void SetUpTestSuite()
    {
        RegisterClass(TTestControl::StaticClassInfo());
        RegisterClass(TTestPanel::StaticClassInfo());
        RegisterClass(TTestBlob::StaticClassInfo());
        RegisterClass(TStringList::StaticClassInfo());
        RegisterIntegerConsts("TTestColor", TestColorIdent);
        RegisterFormEventType<TMeasureEvent>();
    }
    void SetUp() override { journal.clear(); }

    // Throws instead of returning null, so a missing component fails the test with its name rather
    // than crashing on a null dereference.
    TTestControl& Control(const char* name)
    {
        auto* c = dynamic_cast<TTestControl*>(form.FindComponent(name));
        if (!c)
            throw std::runtime_error(std::string("no control ") + name);
        return *c;
    }

    // Created without an owner for each test; every ReadForm call fills this form.
    TTestForm form{nullptr};
};

TEST_F(FormReader, BuildsTheTreeOwnedByTheFormInDescriptionOrder)
{
    ReadForm(&form, R"(object MainForm: TTestForm
  Caption = 'Main'
  object Top: TTestPanel
    object Inner: TTestControl
    end
    object Deep: TTestPanel
      object Deepest: TTestControl
      end
    end
  end
  object Blob1: TTestBlob
  end
  object Bottom: TTestControl
  end
end
)");
    EXPECT_EQ(form.Name(), "MainForm");
    EXPECT_EQ(form.Caption, "Main");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Top", "TTestPanel"}, {"Inner", "TTestControl"}, {"Deep", "TTestPanel"},
        {"Deepest", "TTestControl"}, {"Blob1", "TTestBlob"}, {"Bottom", "TTestControl"}};
    // Components are owned by the form in one flat list in depth-first description order, while
    // the parent is the nearest enclosing object or the form itself.
    ASSERT_EQ(form.ComponentCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < form.ComponentCount(); ++i) {
        EXPECT_EQ(form.Components(i)->Name().str(), expected[i].first);
        EXPECT_EQ(form.Components(i)->ClassName().str(), expected[i].second);
        EXPECT_EQ(form.Components(i)->Owner(), &form);
    }
    EXPECT_EQ(Control("Top").ParentSet(), &form);
    EXPECT_EQ(Control("Inner").ParentSet(), &Control("Top"));
    EXPECT_EQ(Control("Deep").ParentSet(), &Control("Top"));
    EXPECT_EQ(Control("Deepest").ParentSet(), &Control("Deep"));
    EXPECT_EQ(Control("Bottom").ParentSet(), &form);
    // Exactly one SetParentComponent call: the reader does not set the parent again after nesting
    // is resolved.
    EXPECT_EQ(Control("Deepest").ParentCalls(), 1);
}

// One value kind: the property lines put into the Probe object, and a check run on Probe after
// reading.
struct ValueCase {
    const char* what;
    const char* properties;  // lines inside "object Probe: TTestControl"
    std::function<void(TTestControl&)> check;
};

class FormReaderValues : public FormReader, public testing::WithParamInterface<ValueCase> {};

TEST_P(FormReaderValues, ReachTheProperty)
{
    // Other follows Probe, so "Buddy = Other" tests a reference to a component declared later in
    // the text.
    std::string text = "object F: TTestForm\n  object Probe: TTestControl\n" + std::string(GetParam().properties) +
                       "\n  end\n  object Other: TTestControl\n  end\nend\n";
    ReadForm(&form, text.c_str());
    GetParam().check(Control("Probe"));
}

// Worked values: $1F is 31, $FF000000 fills Color's 32 bits, #9 is a tab and #$41 is 'A', Mark =
// 42 takes the character with code 42, '*'. Doubled quotes give one quote, and + joins string
// parts across lines. Items.Strings replaces the default item, and Text ends each line with CR LF.
INSTANTIATE_TEST_SUITE_P(Kinds, FormReaderValues, testing::Values(
    ValueCase{"integer", "Count = 42", [](TTestControl& c) { EXPECT_EQ(c.Count(), 42); }},
    ValueCase{"negative integer", "Count = -11", [](TTestControl& c) { EXPECT_EQ(c.Count(), -11); }},
    ValueCase{"hexadecimal integer", "Count = $1F", [](TTestControl& c) { EXPECT_EQ(c.Count(), 31); }},
    ValueCase{"full 32 bits in hexadecimal", "Color = $FF000000", [](TTestControl& c) { EXPECT_EQ(c.Color(), static_cast<int>(0xFF000000)); }},
    ValueCase{"64-bit integer", "Big = 5000000000", [](TTestControl& c) { EXPECT_EQ(c.Big(), 5000000000LL); }},
    ValueCase{"integer identifier", "Color = clBtnFace", [](TTestControl& c) { EXPECT_EQ(c.Color(), static_cast<int>(0x8000000F)); }},
    ValueCase{"Boolean", "Visible = False", [](TTestControl& c) { EXPECT_FALSE(c.Visible()); }},
    ValueCase{"enumeration in any case", "Align = ALCLIENT", [](TTestControl& c) { EXPECT_EQ(c.Align(), alClient); }},
    ValueCase{"set", "Anchors = [akLeft, akBottom]", [](TTestControl& c) { EXPECT_EQ(c.Anchors, 9u); }},
    ValueCase{"empty set", "Anchors = []", [](TTestControl& c) { EXPECT_EQ(c.Anchors, 0u); }},
    ValueCase{"character", "Mark = '*'", [](TTestControl& c) { EXPECT_EQ(c.Mark(), '*'); }},
    ValueCase{"character by its code", "Mark = #9", [](TTestControl& c) { EXPECT_EQ(c.Mark(), '\t'); }},
    ValueCase{"character as a number", "Mark = 42", [](TTestControl& c) { EXPECT_EQ(c.Mark(), '*'); }},
    ValueCase{"string", "Caption = 'Open port'", [](TTestControl& c) { EXPECT_EQ(c.Caption(), "Open port"); }},
    ValueCase{"empty string", "Caption = ''", [](TTestControl& c) { EXPECT_EQ(c.Caption(), ""); }},
    ValueCase{"doubled quote", "Caption = 'It''s'''", [](TTestControl& c) { EXPECT_EQ(c.Caption(), "It's'"); }},
    ValueCase{"character codes", "Caption = 'a'#13#10'b'#$41", [](TTestControl& c) { EXPECT_EQ(c.Caption(), "a\r\nbA"); }},
    ValueCase{"GBK text kept byte for byte", "Caption = '打开串口'", [](TTestControl& c) { EXPECT_EQ(c.Caption(), "打开串口"); }},
    ValueCase{"string continued on the next line", "Caption = 'first ' +\n 'second'",
              [](TTestControl& c) { EXPECT_EQ(c.Caption(), "first second"); }},
    ValueCase{"sub-object properties", "Font.Name = 'SimSun'\nFont.Height = -13\nFont.Style = [fsBold]",
              [](TTestControl& c) {
                  EXPECT_EQ(c.Font()->Name(), "SimSun");
                  EXPECT_EQ(c.Font()->Height(), -13);
                  EXPECT_EQ(c.Font()->Style, 1u);
              }},
    ValueCase{"string list replaces the items", "Items.Strings = (\n  '1200'\n  ''\n  'a' + 'b'\n  '串口')",
              [](TTestControl& c) { EXPECT_EQ(c.Items()->Text(), "1200\r\n\r\nab\r\n串口\r\n"); }},
    ValueCase{"empty string list", "Items.Strings = ()", [](TTestControl& c) { EXPECT_EQ(c.Items()->Count(), 0); }},
    ValueCase{"component named before", "Buddy = Probe", [](TTestControl& c) { EXPECT_EQ(c.Buddy(), &c); }},
    ValueCase{"component named later", "Buddy = Other", [](TTestControl& c) { EXPECT_EQ(c.Buddy()->Name(), "Other"); }},
    ValueCase{"inherited property", "Tag = 5555", [](TTestControl& c) { EXPECT_EQ(c.Tag(), 5555); }},
    ValueCase{"blank lines and tabs", "\n\t Count\t=\t7 \r\n\r\n", [](TTestControl& c) { EXPECT_EQ(c.Count(), 7); }}));

TEST_F(FormReader, StatesWhileReadingAndLoadedAfterwardsInCreationOrder)
{
    ReadForm(&form, R"(object F: TTestForm
  object A: TTestPanel
    Caption = 'a'
    Buddy = C
    object B: TTestBlob
    end
  end
  object C: TTestControl
    Caption = 'c'
  end
end
)");
    // Loaded runs once the whole form is there (component references too),
    // root first, and no longer in the reading state.
    std::vector<std::string> expected = {"loaded form F with 3", "loaded A buddy C", "loaded B", "loaded C"};
    // Root first, then the other components in creation order. "A buddy C" shows the reference to
    // C, declared later, was resolved before A's Loaded ran.
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(Control("A").CaptionSetWhileReading());
    EXPECT_TRUE(Control("C").CaptionSetWhileReading());
    // After ReadForm returns, neither the form nor any component it created keeps csLoading or
    // csReading.
    for (TComponent* c : {static_cast<TComponent*>(&form), form.Components(0), form.Components(1), form.Components(2)}) {
        EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
        EXPECT_FALSE(c->ComponentState().Contains(csReading)) << c->Name();
    }
}

TEST_F(FormReader, BindsEventsToTheFormsMethods)
{
    ReadForm(&form, R"(object Main: TTestForm
  object Button1: TTestControl
    OnClick = ButtonClick
    OnMeasure = itemmeasure
  end
end
)");
    TTestControl& button = Control("Button1");
    ASSERT_TRUE(button.OnClick);
    // The closure's data is the form, so the bound method runs on the form instance that was read.
    EXPECT_EQ(button.OnClick.Data(), &form);
    button.OnClick(&button);
    EXPECT_EQ(form.Calls, std::vector<std::string>{"click Button1 on Main"});
    int height = 0;
    // The closure forwards the reference parameter, so the method's write reaches the caller's
    // variable.
    button.OnMeasure(&button, height);
    EXPECT_EQ(height, 17);
}

TEST_F(FormReader, HandsBinaryDataToTheComponent)
{
    ReadForm(&form, R"(object F: TTestForm
  object Blob1: TTestBlob
    Data = {
      0001FF7f
      80 0a}
  end
  object Blob2: TTestBlob
    Data = {}
  end
end
)");
    // Hexadecimal pairs may span lines, mix letter case and have spaces between pairs. "0001FF7f"
    // then "80 0a" gives six bytes including a leading zero byte, hence the explicit length.
    EXPECT_EQ(dynamic_cast<TTestBlob*>(form.Components(0))->Data, std::string("\x00\x01\xFF\x7F\x80\x0A", 6));
    EXPECT_EQ(dynamic_cast<TTestBlob*>(form.Components(1))->Data, "");
}

TEST_F(FormReader, ReplacesTheItemsOfACollection)
{
    ReadForm(&form, R"(object F: TTestForm
  object Grid: TTestControl
    Columns = <
      item
        Title = 'Port'
        Width = 80
        Data = {0102}
      end
      item
      end
      item
        Title = 'Baud'#13
      end>
  end
  object Empty: TTestControl
    Columns = <>
  end
end
)");
    TTestControl& grid = Control("Grid");
    // Three items replace the one the constructor made. The empty item keeps its defaults, and
    // each item knows its Index and owning collection.
    ASSERT_EQ(grid.Columns()->Count(), 3);
    EXPECT_EQ(grid.Column(0).Title(), "Port");
    EXPECT_EQ(grid.Column(0).Width(), 80);
    EXPECT_EQ(grid.Column(0).Data, "\x01\x02");
    EXPECT_EQ(grid.Column(1).Title(), "");
    EXPECT_EQ(grid.Column(2).Title(), "Baud\r");
    EXPECT_EQ(grid.Column(2).Index(), 2);
    EXPECT_EQ(grid.Column(2).Collection(), grid.Columns());
    EXPECT_EQ(Control("Empty").Columns()->Count(), 0);
}

TEST(Collection, ItemsJoinAndLeaveWithIdsNeverReused)
{
    TCollection columns(TCollection::CreateItem<TTestColumn>);
    TCollectionItem* first = columns.Add();
    TCollectionItem* second = columns.Add();
    // IDs count from 0 in order of creation.
    EXPECT_EQ(first->ID(), 0);
    EXPECT_EQ(second->ID(), 1);
    // Deleting an item removes it from its collection and moves the later items down, so second
    // gets Index 0.
    delete first;
    ASSERT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.Items(0), second);
    EXPECT_EQ(second->Index(), 0);
    // Only one item remains, yet the new ID is 2: IDs are never handed out twice.
    EXPECT_EQ(columns.Add()->ID(), 2);
    // Count is 2 here, so index 2 is past the end and throws EListError.
    EXPECT_THROW(columns.Items(2), EListError);
    columns.Delete(0);
    EXPECT_EQ(columns.Items(0)->ID(), 2);
    // For this item class with no title set, the display name is the class name.
    EXPECT_EQ(columns.Items(0)->GetDisplayName(), "TTestColumn");
}

TEST(Collection, AssignNeedsItemsThatKnowHowToCopy)
{
    TCollection source(TCollection::CreateItem<TTestColumn>);
    source.Add();
    TCollection copy(TCollection::CreateItem<TTestColumn>);
    // The plain item cannot be assigned: the item class decides what it copies.
    EXPECT_THROW(copy.Assign(&source), EConvertError);
    TStringList notACollection;
    // A source that is no collection is also refused with EConvertError.
    EXPECT_THROW(copy.Assign(&notACollection), EConvertError);
}

struct ErrorCase {
    const char* what;
    const char* text;
    const char* message;
};

class FormReaderErrors : public FormReader, public testing::WithParamInterface<ErrorCase> {};

// Each failure must throw EReadError with the exact message, remove every component the read
// created, clear csReading on the form, and never run Loaded.
TEST_P(FormReaderErrors, RaiseNamingTheLineAndLeaveNoComponents)
{
    try {
        ReadForm(&form, GetParam().text);
        FAIL() << "no error for " << GetParam().what;
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, GetParam().message);
    }
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
    EXPECT_TRUE(journal.empty()) << "Loaded ran after a failed read";
}

#define PROBE(lines) "object F: TTestForm\n  object First: TTestControl\n  end\n  object Probe: TTestControl\n" lines "\n  end\nend\n"

INSTANTIATE_TEST_SUITE_P(Cases, FormReaderErrors, testing::Values(
    ErrorCase{"unknown class", "object F: TTestForm\n  object A: TTestControl\n  end\n  object X: TNoSuchThing\n  end\nend",
              "Line 4: class TNoSuchThing not found"},
    ErrorCase{"class without a component constructor", "object F: TTestForm\n  object L: TStringList\n  end\nend",
              "Line 2: class TStringList cannot be created by name"},
    ErrorCase{"duplicate name", PROBE("  object First: TTestControl\n  end"), "Line 5: a component named First already exists"},
    ErrorCase{"root of another class", "object F: TTestControl\nend", "Line 1: the description is of class TTestControl, the form is a TTestForm"},
    ErrorCase{"unknown property", PROBE("Wdth = 5"), "Line 5: error reading Probe.Wdth: property Wdth does not exist"},
    ErrorCase{"unknown sub-object", PROBE("Fnt.Name = 'x'"), "Line 5: error reading Probe.Fnt.Name: property Fnt does not exist"},
    ErrorCase{"property of a non-object", PROBE("Count.Name = 'x'"), "Line 5: error reading Probe.Count.Name: property Count is not an object"},
    ErrorCase{"unknown sub-object property", PROBE("Font.Size = 9"), "Line 5: error reading Probe.Font.Size: property Size does not exist"},
    ErrorCase{"read-only property", PROBE("Font = Other"), "Line 5: error reading Probe.Font: property Font is read-only"},
    ErrorCase{"unknown enumeration identifier", PROBE("Align = alMiddle"),
              "Line 5: error reading Probe.Align: invalid value alMiddle for property of type TAlign"},
    ErrorCase{"Boolean as a number", PROBE("Visible = 1"), "Line 5: error reading Probe.Visible: invalid value 1 for property of type Boolean"},
    ErrorCase{"unknown set element", PROBE("Anchors = [akLeft, akMiddle]"),
              "Line 5: error reading Probe.Anchors: akMiddle is not an element of TAnchors"},
    ErrorCase{"set for an integer", PROBE("Count = [akLeft]"), "Line 5: error reading Probe.Count: invalid value a set for property of type Integer"},
    ErrorCase{"string for an integer", PROBE("Count = '12'"), "Line 5: error reading Probe.Count: invalid value '12' for property of type Integer"},
    ErrorCase{"two characters for a character", PROBE("Mark = '**'"),
              "Line 5: error reading Probe.Mark: invalid value '**' for property of type Char"},
    ErrorCase{"number for a string", PROBE("Caption = 12"), "Line 5: error reading Probe.Caption: invalid value 12 for property of type AnsiString"},
    ErrorCase{"integer out of range", PROBE("Count = 4294967296"),
              "Line 5: error reading Probe.Count: value 4294967296 is out of range for property of type Integer"},
    ErrorCase{"identifier of an integer type without identifiers", PROBE("Count = clRed"),
              "Line 5: error reading Probe.Count: invalid value clRed for property of type Integer"},
    ErrorCase{"unknown integer identifier", PROBE("Color = clPlaid"),
              "Line 5: error reading Probe.Color: invalid value clPlaid for property of type TTestColor"},
    ErrorCase{"setter refuses the value", PROBE("Strict = 13"), "Line 5: error reading Probe.Strict: 13 is unlucky"},
    ErrorCase{"unknown method", PROBE("OnClick = NoSuchClick"),
              "Line 5: error reading Probe.OnClick: NoSuchClick is not a published method of TTestForm"},
    ErrorCase{"method of another event type", PROBE("OnClick = ItemMeasure"),
              "Line 5: error reading Probe.OnClick: method ItemMeasure does not fit event type TNotifyEvent"},
    ErrorCase{"method of an event type the reader does not know", PROBE("OnPaint = ItemPaint"),
              "Line 5: error reading Probe.OnPaint: the event type of method ItemPaint is not registered with the form reader"},
    ErrorCase{"missing component", PROBE("Count = 1\nBuddy = Nobody"), "Line 6: error reading Probe.Buddy: component Nobody not found"},
    ErrorCase{"component of another class", PROBE("Buddy = F"),
              "Line 5: error reading Probe.Buddy: F (TTestForm) does not fit property of type TTestControl"},
    ErrorCase{"string list for a non-list", PROBE("Font.Strings = ('a')"),
              "Line 5: error reading Probe.Font.Strings: a string list is only valid for the Strings of a string list property"},
    ErrorCase{"number in a string list", PROBE("Items.Strings = ('a' 1)"), "Line 5: string or ')' expected"},
    ErrorCase{"binary data the component does not keep", PROBE("Picture = {00}"),
              "Line 5: error reading Probe.Picture: property Picture does not exist"},
    ErrorCase{"collection for a property that is none", PROBE("Font = <\n  item\n  end>"),
              "Line 5: error reading Probe.Font: property Font is not a collection"},
    ErrorCase{"collection for a missing property", PROBE("Rows = <>"), "Line 5: error reading Probe.Rows: property Rows does not exist"},
    ErrorCase{"collection without items", PROBE("Columns = <\n  Title = 'x'>"), "Line 6: 'item' or '>' expected in Probe.Columns"},
    ErrorCase{"item property error", PROBE("Columns = <\n  item\n    Width = 'wide'\n  end>"),
              "Line 7: error reading Probe.Columns[0].Width: invalid value 'wide' for property of type Integer"},
    ErrorCase{"unterminated collection", PROBE("Columns = <\n  item\n    Width = 1\n"), "Line 10: 'item' or '>' expected in Probe.Columns"},
    ErrorCase{"unterminated item", "object F: TTestForm\n  object P: TTestControl\n    Columns = <\n      item\n",
              "Line 5: 'end' expected for P.Columns[0]"},
    ErrorCase{"odd hexadecimal digits", PROBE("Data = {\n  012}"), "Line 6: odd number of hexadecimal digits in binary data"},
    ErrorCase{"bad hexadecimal digit", PROBE("Data = {\n  0G}"), "Line 6: hexadecimal digit expected in binary data, found 'G'"},
    ErrorCase{"unterminated binary data", "object F: TTestForm\n  object B: TTestBlob\n    Data = {00\n  01\n", "Line 3: unterminated binary data"},
    ErrorCase{"unterminated string", PROBE("Caption = 'abc\n'"), "Line 5: unterminated string"},
    ErrorCase{"character code out of range", PROBE("Caption = #300"), "Line 5: character code #300 is out of range (0..255)"},
    ErrorCase{"missing '='", PROBE("Count 5"), "Line 5: '=' expected"},
    ErrorCase{"missing value", PROBE("Count = ]"), "Line 5: value expected"},
    ErrorCase{"malformed number", PROBE("Count = 12x"), "Line 5: invalid number"},
    ErrorCase{"number too large", PROBE("Big = 99999999999999999999"), "Line 5: number out of range"},
    ErrorCase{"stray character", PROBE("Count = 1 ;"), "Line 5: unexpected ';'"},
    ErrorCase{"missing end", "object F: TTestForm\n  object A: TTestControl\n    Count = 1\n  end\n", "Line 5: 'end' expected for F"},
    ErrorCase{"text after the end", "object F: TTestForm\nend\nobject G: TTestForm\nend\n", "Line 3: text after the end of the form description"},
    ErrorCase{"empty description", "", "Line 1: 'object' expected"},
    ErrorCase{"missing class", "object F\nend", "Line 2: ':' expected"}));

TEST_F(FormReader, FailedReadLeavesEarlierComponentsOfTheFormAlone)
{
    TTestControl own(&form);
    own.SetName("Own");
    EXPECT_THROW(ReadForm(&form, "object F: TTestForm\n  object A: TTestControl\n  end\n  object B: TNoSuchThing\n  end\nend"), EReadError);
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), &own);
}

TEST_F(FormReader, ReadsTheDescriptionEmbeddedInTheProgram)
{
    TResourceForm resourceForm(nullptr);
    // Returns true for a form class name that has a description, and fills the form from it,
    // binary data included.
    ASSERT_TRUE(ReadFormResource(&resourceForm, "TResourceForm"));
    EXPECT_EQ(resourceForm.Caption, "参数设置");
    ASSERT_EQ(resourceForm.ComponentCount(), 2);
    auto* combo = dynamic_cast<TTestControl*>(resourceForm.Components(0));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Items()->Text(), "无校验\r\n奇校验\r\n偶校验\r\n");
    EXPECT_EQ(combo->Caption(), "波特率");
    EXPECT_EQ(dynamic_cast<TTestBlob*>(resourceForm.Components(1))->Data, "\x01\x02\x03");

    TResourceForm other(nullptr);
    // An unknown name returns false rather than throwing and leaves the form without components.
    EXPECT_FALSE(ReadFormResource(&other, "TNoSuchForm"));
    EXPECT_EQ(other.ComponentCount(), 0);
}

}  // namespace
