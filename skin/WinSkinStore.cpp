/*
 * Keeps named skin packages for a form: each item holds one package's bytes in a memory stream,
 * the owned collection creates those items, and the component publishes that collection as Store.
 * NameTaken keeps names distinct within a collection. It is checked when a new item picks its
 * default name and again on every SetName. Bytes reach an item through LoadFromFile, through
 * Assign from another item, or from the form description's "DataStream" binary property via
 * ReadBinaryProperty. WriteData writes them back out.
 */
#include "WinSkinStore.h"

PLATFORM_CLASS_INFO(TSkinCollectionItem, TCollectionItem)
PLATFORM_CLASS_INFO(TSkinCollection, TOwnedCollection)
PLATFORM_CLASS_INFO(TSkinStore, TComponent)

// ---- TSkinCollectionItem ------------------------------------------------------------

TSkinCollectionItem::TSkinCollectionItem(TCollection* collection) : TCollectionItem(collection)
{
    // The program may have renamed another item to this one's default name;
    // two items of one name would make the form description unreadable.
    for (int number = ID();; ++number) {
        // With ID 3 and another item already called "SkinItem3", the loop tries "SkinItem4" next
        // and stops at the first name no other item holds.
        name_ = "SkinItem" + IntToStr(number);
        if (!NameTaken(name_))
            break;
    }
}

bool TSkinCollectionItem::NameTaken(const AnsiString& name) const
{
    if (TCollection* collection = Collection())
        for (int i = 0; i < collection->Count(); ++i) {
            auto* other = dynamic_cast<TSkinCollectionItem*>(collection->Items(i));
            if (other && other != this && other->name_ == name)
                return true;
        }
    return false;
}

void TSkinCollectionItem::Publish(TClassBuilder<TSkinCollectionItem>& c)
{
    c.Property("Name", &TSkinCollectionItem::Name, &TSkinCollectionItem::SetName);
    c.Property("SkinData", &TSkinCollectionItem::SkinData, &TSkinCollectionItem::SetSkinData);
    c.Property("DataSize", &TSkinCollectionItem::DataSize, nullptr);
}

void TSkinCollectionItem::SetName(const AnsiString& name)
{
    if (name == name_)
        return;
    // The check skips this item itself, so renaming an item to a name only it holds cannot throw.
    if (NameTaken(name))
        throw Exception("The name " + name + " is already used.");
    name_ = name;
}

int TSkinCollectionItem::DataSize() const { return static_cast<int>(const_cast<TMemoryStream&>(data_).Size()); }

void TSkinCollectionItem::CopyData(TStream& source)
{
    // The source's position is saved and put back around the copy. A caller that goes on reading
    // from the source therefore finds it where it left it.
    const long long position = source.Position();
    data_.Clear();
    data_.CopyFrom(source, 0);
    data_.SetPosition(0);
    source.SetPosition(position);
}

void TSkinCollectionItem::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TSkinCollectionItem*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    // Self-assignment returns early because CopyData clears data_ before copying, so copying an
    // item onto itself would empty it.
    if (other == this)
        return;
    // SetName runs first and throws when another item holds the name; the data is then left
    // untouched.
    SetName(other->name_);
    CopyData(other->data_);
}

void TSkinCollectionItem::LoadFromFile(const AnsiString& fileName)
{
    data_.LoadFromFile(fileName);
    data_.SetPosition(0);
}

bool TSkinCollectionItem::ReadBinaryProperty(const AnsiString& name, TStream& data)
{
    // Any other binary property name is left unread and answered false.
    if (!SameText(name, "DataStream"))
        return false;
    data.SetPosition(0);
    CopyData(data);
    return true;
}

void TSkinCollectionItem::WriteData(TStream& data) { data_.SaveToStream(data); }

// ---- TSkinCollection and TSkinStore ---------------------------------------------------

TSkinCollection::TSkinCollection(TPersistent* owner) : TOwnedCollection(owner, CreateItem<TSkinCollectionItem>) {}

TSkinStore::TSkinStore(TComponent* owner) : TComponent(owner) {}

void TSkinStore::Publish(TClassBuilder<TSkinStore>& c) { c.Property("Store", &TSkinStore::Store, &TSkinStore::SetStore); }

void TSkinStore::SetStore(TSkinCollection* store)
{
    // store_ is a member that is never replaced: the setter copies into it with Assign, so the
    // pointer Store hands out stays the same.
    if (store)
        store_.Assign(store);
}

void RegisterSkinStoreClasses() { RegisterClass(TSkinStore::StaticClassInfo()); }
