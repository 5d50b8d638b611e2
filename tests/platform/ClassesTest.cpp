/*
 * Tests the component and class runtime: class names and parent chains, the class registry,
 * ownership and free notification, method closures, property access by name, string lists and
 * streams. TProbe is the shared fixture. Its Publish declares one property of each kind for the
 * by-name tests, and its destructor and Notification write to the file-wide journal. Each test
 * that checks journal clears it first, because probes from other tests also write to it when they
 * are destroyed.
 */
#include "Classes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Records the order in which components are destroyed and notified.
std::vector<std::string> journal;

// Component whose published properties span integer, boolean, string, enumeration, object,
// read-only object, set and event kinds, so the property tests can reach each kind by name.
class TProbe : public TComponent {
    PLATFORM_CLASS(TProbe, TComponent)
public:
    explicit TProbe(TComponent* owner) : TComponent(owner) {}
    // Every probe logs its destruction; the ownership test reads the order of destruction from
    // these entries.
    ~TProbe() override { journal.push_back("free " + Name().str()); }

    enum TMode { mdOff, mdSlow, mdFast };

    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; }
    bool Active() const { return active_; }
    void SetActive(bool v) { active_ = v; }
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v) { caption_ = v; }
    TMode Mode() const { return mode_; }
    void SetMode(TMode v) { mode_ = v; }
    TProbe* Buddy() const { return buddy_; }
    void SetBuddy(TProbe* v) { buddy_ = v; }
    TStringList* Items() const { return items_; }
    // Set members map to bits in the order given in Publish: opA is bit 0, opB bit 1, opC bit 2,
    // so [opA, opC] is 1 + 4 = 5.
    std::uint64_t Options = 0;
    TNotifyEvent OnClick;

    // Event sink for the closure and string-list tests; it logs this probe's own name, not the
    // sender's.
    void Clicked(TObject* sender) { journal.push_back("click " + Name().str()); }
    // Has the same signature as Clicked, so a closure with the same object but this method can be
    // shown to compare unequal.
    void Other(TObject* sender) {}

    static void Publish(TClassBuilder<TProbe>& c)
    {
        // Only Count declares a default, so only Count's storing depends on its value, as the
        // IsStoredProp test checks.
        c.Property("Count", &TProbe::Count, &TProbe::SetCount).Default(0);
        c.Property("Active", &TProbe::Active, &TProbe::SetActive);
        c.Property("Caption", &TProbe::Caption, &TProbe::SetCaption);
        c.Enum("Mode", "TMode", {"mdOff", "mdSlow", "mdFast"}, &TProbe::Mode, &TProbe::SetMode);
        c.Property("Buddy", &TProbe::Buddy, &TProbe::SetBuddy);
        // With no setter, Items is read-only, and SetObjectProp on it is refused.
        c.Property("Items", &TProbe::Items, nullptr);
        c.SetProperty("Options", "TOptions", {"opA", "opB", "opC"},
                      [](TProbe* p) { return p->Options; }, [](TProbe* p, std::uint64_t v) { p->Options = v; });
        c.Event("OnClick", &TProbe::OnClick);
        // Publishing the method lets FindMethod look it up by name and Rebound attach it to
        // another object.
        c.Method("Clicked", &TProbe::Clicked);
    }

protected:
    // Clears buddy_ when that component is removed, so Buddy() then returns nullptr, as the
    // free-notification test checks.
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == opRemove && component == buddy_) {
            journal.push_back(Name().str() + " loses buddy");
            buddy_ = nullptr;
        }
        TComponent::Notification(component, operation);
    }

private:
    int count_ = 0;
    bool active_ = false;
    AnsiString caption_;
    TMode mode_ = mdOff;
    TProbe* buddy_ = nullptr;
    TStringList* items_ = nullptr;
};

// Adds nothing but its own class identity, so the tests can check inherited names and inherited
// published properties.
class TProbeChild : public TProbe {
    PLATFORM_CLASS(TProbeChild, TProbe)
public:
    using TProbe::TProbe;
};

PLATFORM_CLASS_INFO(TProbe, TComponent)
PLATFORM_CLASS_INFO(TProbeChild, TProbe)

TProbe* MakeProbe(TComponent* owner, const char* name)
{
    auto* p = new TProbe(owner);
    p->SetName(name);
    return p;
}

}  // namespace

TEST(ClassIdentity, NamesAndParentChain)
{
    TProbeChild child(nullptr);
    EXPECT_EQ(child.ClassName(), "TProbeChild");
    // Class names are compared without regard to case, here and in InheritsFrom and FindClass
    // below.
    EXPECT_TRUE(child.ClassNameIs("tprobechild"));
    EXPECT_TRUE(child.InheritsFrom("TProbe"));
    EXPECT_TRUE(child.InheritsFrom("TCOMPONENT"));
    EXPECT_TRUE(child.InheritsFrom("TObject"));
    EXPECT_FALSE(child.InheritsFrom("TStrings"));
    // Published properties are inherited.
    EXPECT_TRUE(IsPublishedProp(&child, "caption"));
    // Tag is not in TProbe's Publish, so it can only come from a base class.
    EXPECT_TRUE(IsPublishedProp(&child, "Tag"));

    RegisterClass(TProbeChild::StaticClassInfo());
    const TClassInfo* found = FindClass("tprobechild");
    ASSERT_NE(found, nullptr);
    // Create() gives a factory; calling it with an owner builds a TProbeChild owned by that owner,
    // which frees it at the end of the test.
    ASSERT_NE(found->Create(), nullptr);
    TComponent owner(nullptr);
    TComponent* made = found->Create()(&owner);
    EXPECT_EQ(made->ClassName(), "TProbeChild");
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

TEST(Components, OwnedAreFreedNewestFirstAndOwnersUnlinked)
{
    journal.clear();
    {
        TProbe form(nullptr);
        form.SetName("form");
        MakeProbe(&form, "a");
        TProbe* b = MakeProbe(&form, "b");
        MakeProbe(b, "b1");
        MakeProbe(&form, "c");
        ASSERT_EQ(form.ComponentCount(), 3);
        EXPECT_EQ(form.Components(1), b);
        EXPECT_EQ(b->ComponentIndex(), 1);
        EXPECT_EQ(form.FindComponent("B"), b);
        EXPECT_EQ(form.FindComponent(""), nullptr);
        // Index 3 is one past the last component, so the call throws instead of returning null.
        EXPECT_THROW(form.Components(3), EListError);
    }
    // The owner's own destructor body logs first, then its components are freed newest first (c,
    // b, a), and b frees its b1 before a goes.
    std::vector<std::string> expected = {"free form", "free c", "free b", "free b1", "free a"};
    EXPECT_EQ(journal, expected);
}

TEST(Components, DeletingAChildRemovesItFromItsOwner)
{
    TComponent form(nullptr);
    TProbe* a = MakeProbe(&form, "a");
    TProbe* b = MakeProbe(&form, "b");
    // Deleting an owned component directly unlinks it, so form does not free it again at the end
    // of scope, and b moves to index 0.
    delete a;
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
}

TEST(Components, FreeNotificationClearsReferences)
{
    journal.clear();
    TProbe holder(nullptr);
    holder.SetName("holder");
    auto* target = new TProbe(nullptr);
    target->SetName("target");
    holder.SetBuddy(target);
    // Asks target to notify holder when it goes; the journal shows the notice arrives after
    // target's destructor body has logged.
    target->FreeNotification(&holder);
    delete target;
    EXPECT_EQ(holder.Buddy(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"free target", "holder loses buddy"}));
}

TEST(Components, DestroyingMarksTheWholeTree)
{
    TComponent form(nullptr);
    TProbe* a = MakeProbe(&form, "a");
    TProbe* a1 = MakeProbe(a, "a1");
    // Only marks state; the components are freed later when form leaves scope, and a1 is reached
    // through a, so the mark covers the whole ownership tree.
    form.Destroying();
    EXPECT_TRUE(a->ComponentState().Contains(csDestroying));
    EXPECT_TRUE(a1->ComponentState().Contains(csDestroying));
    EXPECT_FALSE(a1->ComponentState().Contains(csLoading));
}

TEST(Closures, CallCompareSaveAndRestore)
{
    journal.clear();
    TProbe a(nullptr), b(nullptr);
    a.SetName("a");
    b.SetName("b");
    TNotifyEvent none;
    EXPECT_FALSE(none);
    TNotifyEvent onA(&a, &TProbe::Clicked);
    TNotifyEvent onB(&b, &TProbe::Clicked);
    TNotifyEvent otherA(&a, &TProbe::Other);
    // Closures compare equal only when both the object and the method match.
    EXPECT_TRUE(onA == TNotifyEvent(&a, &TProbe::Clicked));
    EXPECT_FALSE(onA == onB);
    EXPECT_FALSE(onA == otherA);

    a.OnClick = onA;
    // The copy keeps onA, so it can be restored after onB replaces it; the journal then shows b's
    // click before a's.
    TNotifyEvent saved = a.OnClick;
    a.OnClick = onB;
    a.OnClick(&a);
    a.OnClick = saved;
    a.OnClick(&a);
    // Assigning nullptr empties the closure, which then tests false.
    a.OnClick = nullptr;
    EXPECT_FALSE(a.OnClick);
    std::vector<std::string> expected = {"click b", "click a"};
    EXPECT_EQ(journal, expected);
}

TEST(PropertyAccess, ByNameOfEachKind)
{
    TProbe p(nullptr);
    TProbe buddy(nullptr);
    // Property names are matched without regard to case.
    EXPECT_TRUE(SetOrdProp(&p, "count", 42));
    EXPECT_EQ(p.Count(), 42);
    EXPECT_EQ(GetOrdProp(&p, "COUNT"), 42);
    EXPECT_EQ(PropType(&p, "Count"), tkInteger);

    EXPECT_TRUE(SetEnumProp(&p, "Active", "true"));
    EXPECT_TRUE(p.Active());
    // Booleans are handled as enumerations: set from "true" but read back as "True".
    EXPECT_EQ(GetEnumProp(&p, "Active"), "True");
    EXPECT_TRUE(SetEnumProp(&p, "Mode", "mdFast"));
    EXPECT_EQ(p.Mode(), TProbe::mdFast);
    EXPECT_EQ(GetEnumProp(&p, "Mode"), "mdFast");
    EXPECT_EQ(GetPropInfo(&p, "Mode")->TypeName, "TMode");

    EXPECT_TRUE(SetStrProp(&p, "Caption", "配置"));
    EXPECT_EQ(GetStrProp(&p, "caption"), AnsiString("配置"));

    EXPECT_TRUE(SetSetProp(&p, "Options", "[opA, opC]"));
    EXPECT_EQ(p.Options, 5u);
    // The written form has no spaces after commas; passing false drops the brackets.
    EXPECT_EQ(GetSetProp(&p, "Options"), "[opA,opC]");
    EXPECT_EQ(GetSetProp(&p, "Options", false), "opA,opC");

    EXPECT_TRUE(SetObjectProp(&p, "Buddy", &buddy));
    EXPECT_EQ(GetObjectProp(&p, "Buddy"), &buddy);
    // When a class is given, an object that is not of that class reads as nullptr; buddy is a
    // TProbe, not a TStrings.
    EXPECT_EQ(GetObjectProp(&p, "Buddy", &TStrings::StaticClassInfo()), nullptr);

    const std::any* method = TProbe::StaticClassInfo().FindMethod("clicked");
    ASSERT_NE(method, nullptr);
    // Rebound gives the same method bound to buddy, so the event calls buddy's Clicked.
    auto bound = std::any_cast<TNotifyEvent>(*method).Rebound(&buddy);
    EXPECT_TRUE(SetMethodProp(&p, "OnClick", bound));
    EXPECT_TRUE(p.OnClick == TNotifyEvent(&buddy, &TProbe::Clicked));
}

struct BadAccess {
    const char* what;
    bool (*attempt)(TProbe&);
};

class PropertyAccessRefused : public testing::TestWithParam<BadAccess> {};

TEST_P(PropertyAccessRefused, ChangesNothing)
{
    // Each case must return false and leave every property at the value set here or its initial
    // one.
    TProbe p(nullptr);
    p.SetCount(7);
    p.SetCaption("keep");
    EXPECT_FALSE(GetParam().attempt(p)) << GetParam().what;
    EXPECT_EQ(p.Count(), 7);
    EXPECT_EQ(p.Caption(), "keep");
    EXPECT_EQ(p.Mode(), TProbe::mdOff);
    EXPECT_FALSE(p.Active());
    EXPECT_EQ(p.Options, 0u);
    EXPECT_FALSE(p.OnClick);
}

// The cases cover missing names, values of the wrong kind, unknown identifiers and set elements, a
// read-only property, an object of the wrong class, an event of the wrong type and a null
// instance.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyAccessRefused, testing::Values(
    BadAccess{"missing ordinal", [](TProbe& p) { return SetOrdProp(&p, "Width", 1); }},
    BadAccess{"missing string", [](TProbe& p) { return SetStrProp(&p, "Text", "x"); }},
    BadAccess{"string as ordinal", [](TProbe& p) { return SetOrdProp(&p, "Caption", 1); }},
    BadAccess{"ordinal as string", [](TProbe& p) { return SetStrProp(&p, "Count", "9"); }},
    BadAccess{"integer as enumeration", [](TProbe& p) { return SetEnumProp(&p, "Count", "mdFast"); }},
    BadAccess{"unknown identifier", [](TProbe& p) { return SetEnumProp(&p, "Mode", "mdTurbo"); }},
    BadAccess{"unknown set element", [](TProbe& p) { return SetSetProp(&p, "Options", "[opA,opZ]"); }},
    BadAccess{"read-only object", [](TProbe& p) { return SetObjectProp(&p, "Items", nullptr); }},
    BadAccess{"object of another class", [](TProbe& p) { TStringList l; return SetObjectProp(&p, "Buddy", &l); }},
    BadAccess{"event of another type", [](TProbe& p) { return SetMethodProp(&p, "OnClick", std::any(42)); }},
    BadAccess{"nil object", [](TProbe& p) { return SetOrdProp(nullptr, "Count", 1); }}));

TEST(PropertyAccess, MissingReadsGiveDefaults)
{
    TProbe p(nullptr);
    // The third argument is the value returned when no such property exists.
    EXPECT_EQ(GetOrdProp(&p, "Nope", -1), -1);
    EXPECT_EQ(GetStrProp(&p, "Nope"), "");
    EXPECT_EQ(GetObjectProp(&p, "Nope"), nullptr);
    EXPECT_FALSE(GetMethodProp(&p, "Nope").has_value());
    EXPECT_EQ(PropType(&p, "Nope"), tkUnknown);
    EXPECT_EQ(GetPropInfo(nullptr, "Count"), nullptr);
}

// ---- string lists ------------------------------------------------------------

struct SplitCase {
    const char* input;
    std::vector<std::string> lines;
};

// Copies the list's strings in order, so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Lines(const TStrings& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i).str());
    return out;
}

class TextSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(TextSplitting, BreaksAtCrLfOrCrLf)
{
    TStringList list;
    list.SetText(GetParam().input);
    EXPECT_EQ(Lines(list), GetParam().lines);
}

// A line ends at CR LF, a lone CR or a lone LF, and a final break adds no empty line, so "a\n" is
// one line. In "a\n\r\n" the LF ends a and the CR LF ends an empty line; in "a\n\rb" the LF and CR
// are two breaks, giving an empty middle line.
INSTANTIATE_TEST_SUITE_P(Cases, TextSplitting, testing::Values(
    SplitCase{"", {}},
    SplitCase{"a", {"a"}},
    SplitCase{"a\n", {"a"}},
    SplitCase{"a\r\nb", {"a", "b"}},
    SplitCase{"a\rb\nc", {"a", "b", "c"}},
    SplitCase{"a\n\nb", {"a", "", "b"}},
    SplitCase{"a\n\r\n", {"a", ""}},
    SplitCase{"\n", {""}},
    SplitCase{"a\r\n\r\n", {"a", ""}},
    SplitCase{"a\n\rb", {"a", "", "b"}}));

TEST(StringList, TextJoinsWithCrLf)
{
    TStringList list;
    list.Add("a");
    list.Add("");
    list.Add("b");
    // Every line, the last one included, ends with CR LF.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

class DelimitedSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(DelimitedSplitting, FollowsThePlatformRules)
{
    TStringList list;
    list.SetDelimitedText(GetParam().input);
    EXPECT_EQ(Lines(list), GetParam().lines);
}

// Commas and unquoted spaces both separate fields, and spaces around a field are dropped, so "  a
// , b  " gives two fields. Double quotes group a field, a doubled quote inside stands for one
// quote, and an unclosed quote runs to the end. A trailing comma adds an empty last field, but
// empty input gives no lines.
INSTANTIATE_TEST_SUITE_P(Cases, DelimitedSplitting, testing::Values(
    SplitCase{"", {}},
    SplitCase{"a,b,c", {"a", "b", "c"}},
    SplitCase{"a,,b", {"a", "", "b"}},
    SplitCase{"a,", {"a", ""}},
    SplitCase{",a", {"", "a"}},
    SplitCase{"a b", {"a", "b"}},
    SplitCase{"  a , b  ", {"a", "b"}},
    SplitCase{"\"a b\",c", {"a b", "c"}},
    SplitCase{"\"a,b\"", {"a,b"}},
    SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    SplitCase{"\"\"", {""}},
    SplitCase{"COM2,115200,N,8,1", {"COM2", "115200", "N", "8", "1"}},
    SplitCase{"\"open", {"open"}}));

TEST(StringList, DelimitedTextQuotesWhatNeedsIt)
{
    TStringList list;
    list.Add("a");
    list.Add("b c");
    list.Add("d,e");
    list.Add("");
    list.Add("q\"");
    // Fields with a space, comma or quote are quoted with inner quotes doubled; an empty field
    // among others is written as nothing between commas.
    EXPECT_EQ(list.DelimitedText(), "a,\"b c\",\"d,e\",,\"q\"\"\"");
    TStringList back;
    back.SetDelimitedText(list.DelimitedText());
    EXPECT_EQ(Lines(back), Lines(list));
    TStringList single;
    single.Add("");
    // A lone empty string is written as a quoted pair, because empty text would read back as no
    // lines.
    EXPECT_EQ(single.DelimitedText(), "\"\"");
}

TEST(StringList, IndexOfIgnoresCaseAndObjectsFollowStrings)
{
    TStringList list;
    TStringList marker;
    list.AddObject("COM3", &marker);
    list.Add("com10");
    // Matching ignores case by default, and "COM1" only matches a whole string, not the start of
    // "com10".
    EXPECT_EQ(list.IndexOf("Com10"), 1);
    EXPECT_EQ(list.IndexOf("COM1"), -1);
    EXPECT_EQ(list.Objects(0), &marker);
    // Inserting at 0 moves the object along with its string to index 1.
    list.Insert(0, "first");
    EXPECT_EQ(list.Objects(1), &marker);
    // The list now has three strings, so 3 is out of range.
    EXPECT_THROW(list.Strings(3), EStringListError);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("Com10"), -1);
}

TEST(StringList, SortedFindsAndRefusesDuplicatesWhenAsked)
{
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("a");
    list.Add("c");
    list.Add("B");
    // "B" matched "b" when case was ignored and was left out.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
    list.Duplicates = dupError;
    // With Duplicates set to dupError, a duplicate throws instead of being dropped.
    EXPECT_THROW(list.Add("A"), EStringListError);
    int index = -1;
    // On a miss, Find still sets index to where the string would go: "bb" sorts after "b" and
    // before "c", so 2.
    EXPECT_FALSE(list.Find("bb", index));
    EXPECT_EQ(index, 2);
}

TEST(StringList, ChangeEventsWaitForEndUpdate)
{
    journal.clear();
    TProbe sink(nullptr);
    sink.SetName("sink");
    TStringList list;
    list.OnChange = TNotifyEvent(&sink, &TProbe::Clicked);
    list.Add("x");
    // Outside an update each change fires at once.
    EXPECT_EQ(journal.size(), 1u);
    list.BeginUpdate();
    list.Add("y");
    list.Add("z");
    EXPECT_EQ(journal.size(), 1u);
    // The two adds made during the update fire a single change, at EndUpdate.
    list.EndUpdate();
    EXPECT_EQ(journal.size(), 2u);
}

TEST(StringList, NameValuePairs)
{
    TStringList list;
    list.Add("Port=COM2");
    // A new name is appended as a pair, and lookup by name ignores case.
    list.SetValues("Baud", "9600");
    EXPECT_EQ(list.Values("port"), "COM2");
    EXPECT_EQ(list.Values("Baud"), "9600");
    EXPECT_EQ(list.Names(1), "Baud");
    // Setting an empty value deletes the pair instead of leaving an entry with no value.
    list.SetValues("Port", "");
    EXPECT_EQ(list.Count(), 1);
}

// ---- streams -------------------------------------------------------------------

TEST(MemoryStream, ReadsStopAtTheEnd)
{
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    EXPECT_EQ(m.Size(), 6);
    m.SetPosition(4);
    char buffer[8] = {};
    // From position 4 of 6 only two bytes remain, so Read returns 2, then 0 at the end.
    EXPECT_EQ(m.Read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(m.Read(buffer, 8), 0);
    m.SetPosition(5);
    // One byte remains but two are asked for, so ReadBuffer throws where Read would return a short
    // count.
    EXPECT_THROW(m.ReadBuffer(buffer, 2), EReadError);
    // soEnd counts from the size: 6 - 2 = 4.
    m.Seek(-2, soEnd);
    EXPECT_EQ(m.Position(), 4);
    // Seeking past the end is allowed, and reads there return 0.
    m.Seek(100, soBeginning);
    EXPECT_EQ(m.Read(buffer, 1), 0);
    // Writing past the end grows the stream.
    m.WriteBuffer("Z", 1);
    // Writing one byte at position 100 gives size 101.
    EXPECT_EQ(m.Size(), 101);
    m.SetSize(3);
    // Shrinking the stream below the position pulls the position back to the new size.
    EXPECT_EQ(m.Position(), 3);
}

class FileRoundTrip : public testing::Test {
protected:
    AnsiString path = "classes-test-文件.tmp";
    // Removes the file even when a test fails partway.
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(FileRoundTrip, StringListSavesAndLoadsBytesExactly)
{
    TStringList list;
    list.Add("IND:DATA UART=9600");
    list.Add("中文");
    list.SaveToFile(path);
    TMemoryStream raw;
    raw.LoadFromFile(path);
    std::string bytes(static_cast<const char*>(raw.Memory()), static_cast<std::size_t>(raw.Size()));
    // Each line is saved as its bytes followed by CR LF, with nothing added before the first line.
    EXPECT_EQ(bytes, "IND:DATA UART=9600\r\n" + std::string("中文") + "\r\n");

    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST_F(FileRoundTrip, MissingFileRaisesOpenError)
{
    try {
        TFileStream f("no-such-dir\\no-such-file.txt", fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        // The message carries the path as it was given.
        EXPECT_EQ(e.Message, "Cannot open file no-such-dir\\no-such-file.txt");
    }
    // Creating a file in a directory that does not exist raises the create error, not the open
    // error.
    EXPECT_THROW(TFileStream("no-such-dir\\x.txt", fmCreate), EFCreateError);
}

TEST_F(FileRoundTrip, FileStreamSizesAndSeeks)
{
    {
        // Kept in its own scope so the file is closed before it is reopened for reading.
        TFileStream f(path, fmCreate);
        f.WriteBuffer("0123456789", 10);
        // Cuts the ten bytes written down to the first four.
        f.SetSize(4);
        EXPECT_EQ(f.Size(), 4);
    }
    TFileStream f(path, fmOpenRead);
    char buffer[16] = {};
    EXPECT_EQ(f.Read(buffer, 16), 4);
    EXPECT_EQ(std::string(buffer), "0123");
    TMemoryStream copy;
    // A count of 0 copies the whole source, 4 bytes here, even though f was already read to its
    // end.
    copy.CopyFrom(f, 0);
    EXPECT_EQ(copy.Size(), 4);
}

TEST(PropertyAccess, IntegerIdentifiersByTypeName)
{
    // The callback resolves identifiers for one type name and returns false for any identifier it
    // does not know.
    RegisterIntegerConsts("TTestColor", [](const AnsiString& id, long long& v) {
        if (!SameText(id, "clTestRed"))
            return false;
        v = 0xFF;
        return true;
    });
    long long value = 0;
    // The type name is matched without regard to case.
    EXPECT_TRUE(IdentToIntOf("ttestcolor", "clTestRed", value));
    EXPECT_EQ(value, 0xFF);
    EXPECT_FALSE(IdentToIntOf("TTestColor", "clTestBlue", value));
    EXPECT_FALSE(IdentToIntOf("TUnknownType", "clTestRed", value));
}

TEST(PropertyAccess, OnlyValuesOtherThanTheDeclaredDefaultAreStored)
{
    TProbe probe(nullptr);
    // Count equals its declared default of 0, so it is not stored; after it is set to 4 it is.
    EXPECT_FALSE(IsStoredProp(&probe, "Count"));
    probe.SetCount(4);
    EXPECT_TRUE(IsStoredProp(&probe, "count"));
    // Without a declared default every value is stored.
    EXPECT_TRUE(IsStoredProp(&probe, "Active"));
    EXPECT_TRUE(IsStoredProp(&probe, "Caption"));
    EXPECT_FALSE(IsStoredProp(&probe, "NoSuchProperty"));
}

TEST(Palette, PagesListTheirClassesOnceAndFormsFindThemByName)
{
    // Page names ignore case, and a class registered twice is listed once.
    RegisterComponents("Probes", {&TProbe::StaticClassInfo(), &TProbeChild::StaticClassInfo()});
    RegisterComponents("probes", {&TProbe::StaticClassInfo()});
    std::vector<AnsiString> expected{"TProbe", "TProbeChild"};
    EXPECT_EQ(PaletteClasses("PROBES"), expected);
    EXPECT_TRUE(PaletteClasses("Nowhere").empty());
    EXPECT_EQ(FindClass("tprobechild"), &TProbeChild::StaticClassInfo());
}
