/*
 * Tests for a skin store component. They cover reading named packages from a form description, the
 * rules for default and taken names, copying with SetStore and Assign, and the DataStream,
 * SkinData and DataSize properties. Stores read from text are owned by a bare TStoreForm, and Read
 * hands back its first component. The suite registers the store classes once, before any case.
 * Cases that need no description build an ownerless TSkinStore directly.
 */
#include "WinSkinStore.h"

#include <gtest/gtest.h>

#include <string>

#include "FormReader.h"

namespace {

// A do-nothing owner component, registered so that a description's outer object F: TStoreForm can
// be read into it.
class TStoreForm : public TComponent {
    PLATFORM_CLASS(TStoreForm, TComponent)
public:
    using TComponent::TComponent;
};
PLATFORM_CLASS_INFO(TStoreForm, TComponent)

std::string Bytes(TMemoryStream& stream)
{
    // Takes every byte of the stream whatever its position, so a position left mid-stream does not
    // shorten a comparison.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

class SkinStore : public testing::Test {
protected:
    // Registered once for the suite, before any case reads a description that names TSkinStore.
    static void SetUpTestSuite() { RegisterSkinStoreClasses(); }

    TSkinStore& Read(const char* text)
    {
        ReadForm(&form, text);
        // The store must be the form's first component; the reference dynamic_cast throws
        // std::bad_cast otherwise.
        return dynamic_cast<TSkinStore&>(*form.Components(0));
    }

    // Each case gets a fresh form, so components read by one case never carry into the next.
    TStoreForm form{nullptr};
};

TEST_F(SkinStore, ReadsNamedPackagesFromAFormDescription)
{
    // The first item's hex runs over two lines and the second's sits on one; both must give the
    // same bytes. The third item has neither name nor data.
    TSkinStore& store = Read(R"(object F: TStoreForm
  object SkinStore1: TSkinStore
    Store = <
      item
        Name = 'Blue'
        DataStream = {
          0A000000FF}
      end
      item
        Name = 'Green'
        DataStream = {0A000000FF}
      end
      item
      end>
  end
end
)");
    TSkinCollection& items = *store.Store();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Items(0)->Name(), "Blue");
    EXPECT_EQ(items.Items(0)->DataSize(), 5);
    // The hex 0A000000FF is five bytes. The expected string passes its length 5 explicitly because
    // it holds NUL bytes.
    EXPECT_EQ(Bytes(items.Items(0)->Data()), std::string("\x0A\0\0\0\xFF", 5));
    // Two names may hold the same package.
    EXPECT_EQ(Bytes(items.Items(1)->Data()), Bytes(items.Items(0)->Data()));
    // An item read without a Name keeps the default that follows from its ID, here the third item,
    // SkinItem2.
    EXPECT_EQ(items.Items(2)->Name(), "SkinItem2");
    EXPECT_EQ(items.Items(2)->DataSize(), 0);
    EXPECT_EQ(items.Items(1)->GetDisplayName(), "Green");
    // The collection reports the store as its owner.
    EXPECT_EQ(items.GetOwner(), &store);
}

TEST_F(SkinStore, ADescriptionWithATakenNameDoesNotRead)
{
    // Two items named Blue make the read fail with EReadError.
    EXPECT_THROW(Read(R"(object F: TStoreForm
  object SkinStore1: TSkinStore
    Store = <
      item
        Name = 'Blue'
      end
      item
        Name = 'Blue'
      end>
  end
end
)"),
                 EReadError);
    // The failed read leaves no half-read component on the form.
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(SkinStore, NewItemsAreNamedByTheirId)
{
    TSkinStore store(nullptr);
    EXPECT_EQ(store.Store()->Add()->Name(), "SkinItem0");
    EXPECT_EQ(store.Store()->Add()->Name(), "SkinItem1");
    // IDs are not reused: after item 0 goes, the next item takes ID 2 and SkinItem2, not the freed
    // SkinItem0.
    store.Store()->Delete(0);
    EXPECT_EQ(store.Store()->Add()->Name(), "SkinItem2");
}

// A default name the program already gave another item is passed over, so
// that the store still writes a description that reads back.
TEST_F(SkinStore, ANewItemPassesOverANameTakenByRenaming)
{
    TSkinStore store(nullptr);
    TSkinCollection& items = *store.Store();
    // Trace: item 0 is renamed SkinItem2 and item 1 keeps SkinItem1. Item 2's own name is taken,
    // so it steps to SkinItem3. Item 3's own name SkinItem3 is then taken, so it becomes
    // SkinItem4.
    items.Add()->SetName("SkinItem2");
    items.Add();
    EXPECT_EQ(items.Add()->Name(), "SkinItem3") << "SkinItem2 is taken";
    EXPECT_EQ(items.Add()->Name(), "SkinItem4") << "its own ID's name is taken by the item before";

    // The names are written out as a description and read back; a duplicate among them would make
    // ReadForm throw.
    std::string description = "object F: TStoreForm\n  object SkinStore1: TSkinStore\n    Store = <";
    for (int i = 0; i < items.Count(); ++i)
        description += "\n      item\n        Name = '" + std::string(items.Items(i)->Name().c_str()) + "'\n      end";
    description += ">\n  end\nend\n";
    TStoreForm again(nullptr);
    ReadForm(&again, description.c_str());
    TSkinCollection& read = *dynamic_cast<TSkinStore&>(*again.Components(0)).Store();
    ASSERT_EQ(read.Count(), 4);
    EXPECT_EQ(read.Items(0)->Name(), "SkinItem2");
    EXPECT_EQ(read.Items(2)->Name(), "SkinItem3");
}

TEST_F(SkinStore, NamesAreUniqueExactly)
{
    TSkinStore store(nullptr);
    TSkinCollectionItem* first = store.Store()->Add();
    TSkinCollectionItem* second = store.Store()->Add();
    try {
        // An exact match of a name another item holds is refused with this message, and the name
        // stays as it was.
        second->SetName("SkinItem0");
        FAIL() << "a taken name was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "The name SkinItem0 is already used.");
    }
    EXPECT_EQ(second->Name(), "SkinItem1");
    // The comparison is case-sensitive, so a name differing only in case is accepted.
    second->SetName("skinitem0");
    EXPECT_EQ(second->Name(), "skinitem0");
    // An item does not clash with itself, so it may be set to the name it already has.
    first->SetName("SkinItem0");
    EXPECT_EQ(first->Name(), "SkinItem0");
    // Items of another store do not count.
    TSkinStore other(nullptr);
    // The check covers only one store's own items, so another store's item may take the same name.
    other.Store()->Add()->SetName("skinitem0");
}

TEST_F(SkinStore, AssigningCopiesTheData)
{
    TSkinStore source(nullptr);
    TSkinCollectionItem* item = source.Store()->Add();
    item->SetName("Blue");
    item->Data().WriteBuffer("package", 7);
    item->Data().SetPosition(3);

    TSkinStore copy(nullptr);
    // SetStore copies the source's items, names and data into this store's own collection.
    copy.SetStore(source.Store());
    ASSERT_EQ(copy.Store()->Count(), 1);
    TSkinCollectionItem* copied = copy.Store()->Items(0);
    EXPECT_EQ(copied->Name(), "Blue");
    EXPECT_EQ(Bytes(copied->Data()), "package");
    // The copy reads the source stream without leaving its position moved.
    EXPECT_EQ(item->Data().Position(), 3) << "the source keeps its position";
    item->Data().Clear();
    EXPECT_EQ(Bytes(copied->Data()), "package") << "the copy has its own bytes";

    // A null source leaves the items as they were.
    copy.SetStore(nullptr);
    EXPECT_EQ(copy.Store()->Count(), 1);
    TStringList notAnItem;
    // Assign from something that is not a skin item raises EConvertError.
    EXPECT_THROW(copied->Assign(&notAnItem), EConvertError);
}

TEST_F(SkinStore, DataStreamRoundTripsAndSkinDataIsOnlyALabel)
{
    TSkinStore store(nullptr);
    TSkinCollectionItem* item = store.Store()->Add();
    item->Data().WriteBuffer("\x00\x01\xFE", 3);
    TMemoryStream written;
    // WriteData writes the data bytes as they are, with no header.
    item->WriteData(written);
    EXPECT_EQ(Bytes(written), std::string("\x00\x01\xFE", 3));

    TSkinCollectionItem* read = store.Store()->Add();
    // The read position is left at 2, yet reading DataStream still yields all three bytes.
    written.SetPosition(2);
    ASSERT_TRUE(read->ReadBinaryProperty("DataStream", written));
    EXPECT_EQ(Bytes(read->Data()), std::string("\x00\x01\xFE", 3));
    // Any property name other than DataStream is not handled and gives false.
    EXPECT_FALSE(read->ReadBinaryProperty("SkinStream", written));

    // SkinData always reads as the fixed label, and a write to it is accepted but changes nothing.
    EXPECT_EQ(GetStrProp(read, "SkinData"), "Load Skin");
    EXPECT_TRUE(SetStrProp(read, "SkinData", "anything"));
    EXPECT_EQ(GetStrProp(read, "SkinData"), "Load Skin");
    EXPECT_EQ(GetOrdProp(read, "DataSize"), 3);
    // DataSize follows the data and refuses writes.
    EXPECT_FALSE(SetOrdProp(read, "DataSize", 9));
}

}  // namespace
