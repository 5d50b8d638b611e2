// The skin store: a component that keeps several packed skin packages in a
// form description, each under a name unique within the store, so that an
// application can switch skins while it runs (TSkinData::LoadFromCollection).
// Free of windows.h.
//
// Threads: the user-interface thread.
#pragma once

#include "Classes.h"

// One named skin package. Form descriptions hold its bytes as the binary
// property "DataStream" (the bytes alone; the description gives their count).
class TSkinCollectionItem : public TCollectionItem {
    PLATFORM_CLASS(TSkinCollectionItem, TCollectionItem)
public:
    // Named "SkinItem" followed by the item's ID, or by the first number
    // after it that gives a name no other item of the collection has.
    explicit TSkinCollectionItem(TCollection* collection);

    AnsiString Name() const { return name_; }
    // Raises Exception "The name X is already used." when another item of
    // the collection has that name (compared exactly); the name stays then.
    void SetName(const AnsiString& name);
    int DataSize() const;
    // The packed package.
    TMemoryStream& Data() { return data_; }

    // From another skin item: its name and a copy of its data.
    void Assign(TPersistent* source) override;
    void LoadFromFile(const AnsiString& fileName);
    AnsiString GetDisplayName() const override { return name_; }

    bool ReadBinaryProperty(const AnsiString& name, TStream& data) override;
    // Writes what ReadBinaryProperty reads as "DataStream".
    void WriteData(TStream& data);

    static void Publish(TClassBuilder<TSkinCollectionItem>& c);

private:
    // Shown in the designer as an action; nothing is stored.
    AnsiString SkinData() const { return "Load Skin"; }
    void SetSkinData(const AnsiString&) {}
    // Whether another item of the collection has the name (exactly).
    bool NameTaken(const AnsiString& name) const;
    // The whole of source, whose position is kept.
    void CopyData(TStream& source);

    AnsiString name_;
    TMemoryStream data_;
};

class TSkinCollection : public TOwnedCollection {
    PLATFORM_CLASS(TSkinCollection, TOwnedCollection)
public:
    explicit TSkinCollection(TPersistent* owner);
    TSkinCollectionItem* Add() { return static_cast<TSkinCollectionItem*>(TCollection::Add()); }
    TSkinCollectionItem* Items(int index) const { return static_cast<TSkinCollectionItem*>(TCollection::Items(index)); }
};

class TSkinStore : public TComponent {
    PLATFORM_CLASS(TSkinStore, TComponent)
public:
    explicit TSkinStore(TComponent* owner);

    TSkinCollection* Store() const { return const_cast<TSkinCollection*>(&store_); }
    // Takes over the items of the given collection; nullptr is ignored.
    void SetStore(TSkinCollection* store);

    static void Publish(TClassBuilder<TSkinStore>& c);

private:
    TSkinCollection store_{this};
};

void RegisterSkinStoreClasses();
