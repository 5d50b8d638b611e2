// The non-visual core of the class library: class identity by name, event
// closures, sets, persistent objects and components with ownership, lists,
// string lists and streams. Free of windows.h.
//
// Threads: nothing here is thread-safe; every object belongs to the thread
// that uses it (the user-interface thread for components).
#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "SysUtils.h"

class TObject;
class TComponent;
class TStream;
struct TPropInfo;
template <class T>
class TClassBuilder;

// ---- class identity ---------------------------------------------------------

// What the platform knows of a class at run time: its name, its parent, its
// published properties and, for components, how to create one by name.
class TClassInfo {
public:
    using Creator = TComponent* (*)(TComponent* owner);

    TClassInfo(const char* name, const TClassInfo* parent, Creator creator = nullptr)
        : name_(name), parent_(parent), creator_(creator) {}

    AnsiString Name() const { return name_; }
    const TClassInfo* Parent() const { return parent_; }
    Creator Create() const { return creator_; }
    // Case-insensitive test along the parent chain, this class included.
    bool InheritsFrom(const AnsiString& className) const;
    bool InheritsFrom(const TClassInfo& other) const;
    // Published property by name (case-insensitive), own class first.
    const TPropInfo* FindProperty(const AnsiString& name) const;
    // Own properties followed by those of the ancestors, parents last.
    std::vector<const TPropInfo*> Properties() const;
    // Published method by name, for binding events read from a form
    // description: an unbound closure of the method's own closure type.
    const std::any* FindMethod(const AnsiString& name) const;

    std::vector<std::unique_ptr<TPropInfo>> OwnProperties;
    // Names an ancestor publishes that this class and its descendants do
    // not (a control whose events come from an inner window).
    std::vector<AnsiString> Withheld;
    std::vector<std::pair<AnsiString, std::any>> OwnMethods;

private:
    const char* name_;
    const TClassInfo* parent_;
    Creator creator_;
};

// windows.h maps RegisterClass to RegisterClassW when it comes first; ours
// is the class registry (Win32 code calls RegisterClassW by its own name).
#ifdef RegisterClass
#undef RegisterClass
#endif

// Classes that form descriptions can create by name.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(const AnsiString& name);

// Registers component classes for form descriptions and lists them on a
// page of the component palette, in the order given.
void RegisterComponents(const AnsiString& page, std::initializer_list<const TClassInfo*> classes);
// The class names listed on a palette page (compared case-insensitively),
// in registration order; empty for an unknown page.
std::vector<AnsiString> PaletteClasses(const AnsiString& page);

class TObject {
public:
    virtual ~TObject() = default;
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    AnsiString ClassName() const { return ClassInfo().Name(); }
    bool ClassNameIs(const AnsiString& name) const { return SameText(ClassName(), name); }
    bool InheritsFrom(const AnsiString& className) const { return ClassInfo().InheritsFrom(className); }
};

// Declares the class identity members; put it first in a class body.
#define PLATFORM_CLASS(ThisClass, ParentClass)                                     \
public:                                                                            \
    using inherited = ParentClass;                                                 \
    static const TClassInfo& StaticClassInfo();                                    \
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

// Defines the class identity in the class's source file. A class that has
// a static member `static void Publish(TClassBuilder<ThisClass>&)` gets its
// published properties and methods from it.
#define PLATFORM_CLASS_INFO(ThisClass, ParentClass)                                \
    const TClassInfo& ThisClass::StaticClassInfo()                                 \
    {                                                                              \
        static const TClassInfo info = MakeClassInfo<ThisClass>(#ThisClass, &ParentClass::StaticClassInfo()); \
        return info;                                                               \
    }

// ---- event closures --------------------------------------------------------

// An event handler: an object and one of its methods (or a plain function).
// Closures compare equal when they name the same object and method, so an
// event can be saved, replaced and put back.
template <class Signature>
class TClosure;

template <class R, class... Args>
class TClosure<R(Args...)> {
public:
    TClosure() = default;
    TClosure(std::nullptr_t) {}

    template <class C, class M>
    TClosure(C* object, R (M::*method)(Args...))
    {
        static_assert(std::is_base_of_v<M, C>, "method of another class");
        static_assert(sizeof(method) <= sizeof(code_), "method pointer too large");
        object_ = static_cast<M*>(object);
        std::memcpy(code_, &method, sizeof(method));
        invoke_ = &CallMethod<M>;
    }

    explicit TClosure(R (*function)(Args...))
    {
        std::memcpy(code_, &function, sizeof(function));
        invoke_ = &CallFunction;
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    bool Assigned() const { return invoke_ != nullptr; }
    R operator()(Args... args) const { return invoke_(object_, code_, std::forward<Args>(args)...); }

    void* Data() const { return object_; }
    // The same method bound to another object (used when events of a form
    // description are bound to the form that is being read).
    TClosure Rebound(void* object) const
    {
        TClosure copy(*this);
        copy.object_ = object;
        return copy;
    }

    friend bool operator==(const TClosure& a, const TClosure& b)
    {
        return a.invoke_ == b.invoke_ && a.object_ == b.object_ && std::memcmp(a.code_, b.code_, sizeof(a.code_)) == 0;
    }

private:
    using Invoker = R (*)(void*, const unsigned char*, Args...);

    template <class M>
    static R CallMethod(void* object, const unsigned char* code, Args... args)
    {
        R (M::*method)(Args...);
        std::memcpy(&method, code, sizeof(method));
        return (static_cast<M*>(object)->*method)(std::forward<Args>(args)...);
    }

    static R CallFunction(void*, const unsigned char* code, Args... args)
    {
        R (*function)(Args...);
        std::memcpy(&function, code, sizeof(function));
        return function(std::forward<Args>(args)...);
    }

    void* object_ = nullptr;
    alignas(void*) unsigned char code_[2 * sizeof(void*)] = {};
    Invoker invoke_ = nullptr;
};

using TNotifyEvent = TClosure<void(TObject* Sender)>;

// ---- sets -------------------------------------------------------------------

// A set of enumeration values, up to 64 of them.
template <class E>
class Set {
public:
    Set() = default;
    Set(std::initializer_list<E> values)
    {
        for (E v : values)
            *this << v;
    }
    static Set FromBits(std::uint64_t bits)
    {
        Set s;
        s.bits_ = bits;
        return s;
    }
    bool Contains(E v) const { return (bits_ >> Index(v)) & 1u; }
    Set& operator<<(E v) { bits_ |= std::uint64_t(1) << Index(v); return *this; }
    Set& operator>>(E v) { bits_ &= ~(std::uint64_t(1) << Index(v)); return *this; }
    bool Empty() const { return bits_ == 0; }
    std::uint64_t Bits() const { return bits_; }
    friend Set operator+(Set a, Set b) { return FromBits(a.bits_ | b.bits_); }
    friend Set operator-(Set a, Set b) { return FromBits(a.bits_ & ~b.bits_); }
    friend Set operator*(Set a, Set b) { return FromBits(a.bits_ & b.bits_); }
    friend bool operator==(Set a, Set b) { return a.bits_ == b.bits_; }

private:
    static unsigned Index(E v) { return static_cast<unsigned>(v) & 63u; }
    std::uint64_t bits_ = 0;
};

// ---- persistent objects and components --------------------------------------

class TPersistent : public TObject {
    PLATFORM_CLASS(TPersistent, TObject)
public:
    // Copies source into this object; raises EConvertError
    // "Cannot assign a %s to a %s" when neither side knows how.
    virtual void Assign(TPersistent* source);
    // Binary data of a form description for a property that the object
    // stores itself; false when the object has no such property.
    virtual bool ReadBinaryProperty(const AnsiString& name, TStream& data) { return false; }

protected:
    virtual void AssignTo(TPersistent* dest);
};

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups };
using TComponentState = Set<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

// A component is owned by another component, which frees it. Owned
// components are kept in creation order and freed newest first.
class TComponent : public TPersistent {
    PLATFORM_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(const AnsiString& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    AnsiString Name() const { return name_; }
    virtual void SetName(const AnsiString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TComponentState ComponentState() const { return state_; }
    // Called on every component of a form once the whole description is read.
    virtual void Loaded();
    // Marks this component and all it owns as being destroyed.
    void Destroying();
    // Asks to be told (Notification opRemove) when component goes away.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    void SetLoadingState(bool loading);
    // The component that holds this one on screen (a control's parent);
    // form descriptions nest objects by it. Plain components have none.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* parent) {}

    static void Publish(TClassBuilder<TComponent>& c);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Points a reference this component watches at value: the old target
    // stops telling it of its end, the new one starts. False if unchanged.
    template <typename T>
    bool ChangeWatched(T*& reference, T* value)
    {
        if (reference == value)
            return false;
        RemoveFreeNotification(reference);
        reference = value;
        FreeNotification(value);
        return true;
    }
    TComponentState state_;

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    AnsiString name_;
    int tag_ = 0;
};

// ---- collections ---------------------------------------------------------------

class TCollection;

// An item of a collection: it joins the collection it is created with and
// leaves it when it is destroyed.
class TCollectionItem : public TPersistent {
    PLATFORM_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const { return collection_; }
    // Position in the collection.
    int Index() const;
    // Never reused within its collection: the number of items the
    // collection had taken in before this one.
    int ID() const { return id_; }
    // How lists show the item; its class name unless a descendant names it.
    virtual AnsiString GetDisplayName() const { return ClassName(); }

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

// An ordered list of items of one class, which it owns. Form descriptions
// write a collection property as its items:
//   Store = <
//     item
//       Name = 'first'
//     end
//     item
//       Name = 'second'
//     end>
class TCollection : public TPersistent {
    PLATFORM_CLASS(TCollection, TPersistent)
public:
    // Makes a new item of the collection's item class inside the collection.
    using ItemCreator = TCollectionItem* (*)(TCollection* collection);
    template <class Item>
    static TCollectionItem* CreateItem(TCollection* collection) { return new Item(collection); }

    explicit TCollection(ItemCreator createItem);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index out of range.
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    void Delete(int index);
    void Clear();
    // From another collection: new items of this one, each assigned from
    // the source's item at its position.
    void Assign(TPersistent* source) override;
    // The object that owns the collection; nullptr for a free collection.
    virtual TPersistent* GetOwner() const { return nullptr; }

private:
    friend class TCollectionItem;
    ItemCreator createItem_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
};

// A collection that belongs to a component (or another persistent object).
class TOwnedCollection : public TCollection {
    PLATFORM_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* owner, ItemCreator createItem) : TCollection(createItem), owner_(owner) {}
    TPersistent* GetOwner() const override { return owner_; }

private:
    TPersistent* owner_;
};

// ---- lists ------------------------------------------------------------------

class TList : public TObject {
    PLATFORM_CLASS(TList, TObject)
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void* Items(int index) const;
    void SetItems(int index, void* item);
    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    int Remove(void* item);
    int IndexOf(void* item) const;
    void Clear() { items_.clear(); }
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    void Exchange(int a, int b);
    void Move(int from, int to);
    // Removes the nullptr entries.
    void Pack();
    void Sort(int (*compare)(void*, void*));

private:
    void Check(int index) const;
    std::vector<void*> items_;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings, each with an object pointer beside it. Descendants
// keep the strings elsewhere (a control's items) by overriding the core.
class TStrings : public TPersistent {
    PLATFORM_CLASS(TStrings, TPersistent)
public:
    // The core every descendant provides.
    virtual int Count() const = 0;
    virtual AnsiString Strings(int index) const = 0;
    virtual void SetStrings(int index, const AnsiString& s);
    virtual TObject* Objects(int index) const { return nullptr; }
    virtual void SetObjects(int index, TObject* object) {}
    virtual void Insert(int index, const AnsiString& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const AnsiString& s);
    int AddObject(const AnsiString& s, TObject* object);
    void InsertObject(int index, const AnsiString& s, TObject* object);
    void AddStrings(const TStrings& other);
    void Assign(TPersistent* source) override;
    // Case-insensitive, as the platform's list does by default.
    virtual int IndexOf(const AnsiString& s) const;
    int IndexOfObject(TObject* object) const;
    bool Equals(const TStrings& other) const;
    void Move(int from, int to);
    void Exchange(int a, int b);

    // "name=value" lines.
    AnsiString Names(int index) const;
    int IndexOfName(const AnsiString& name) const;
    AnsiString Values(const AnsiString& name) const;
    void SetValues(const AnsiString& name, const AnsiString& value);

    // Every line followed by CR LF.
    virtual AnsiString Text() const;
    // Splits at CR, LF or CR LF; a final line break adds no empty line.
    virtual void SetText(const AnsiString& text);
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);
    AnsiString DelimitedText() const;
    void SetDelimitedText(const AnsiString& text);
    char Delimiter = ',';
    char QuoteChar = '"';

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;

protected:
    virtual void SetUpdateState(bool updating) {}
    void CheckIndex(int index, int count) const;

private:
    int updateCount_ = 0;
};

class TStringList : public TStrings {
    PLATFORM_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    TStringList(const TStringList& other) : TStrings() { AddStrings(other); }

    int Count() const override { return static_cast<int>(items_.size()); }
    AnsiString Strings(int index) const override;
    void SetStrings(int index, const AnsiString& s) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const AnsiString& s) override;
    int IndexOf(const AnsiString& s) const override;

    // Binary search in a sorted list; index is where s is or would go.
    bool Find(const AnsiString& s, int& index) const;
    void Sort();
    void CustomSort(int (*compare)(TStringList* list, int a, int b));
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates = dupIgnore;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;

private:
    int Compare(const AnsiString& a, const AnsiString& b) const;
    void Changing();
    void Changed();
    std::vector<std::pair<AnsiString, TObject*>> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

// ---- streams ----------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
    PLATFORM_CLASS(TStream, TObject)
public:
    // Read and Write move up to count bytes and return how many they moved.
    virtual long long Read(void* buffer, long long count) = 0;
    virtual long long Write(const void* buffer, long long count) = 0;
    virtual long long Seek(long long offset, TSeekOrigin origin) = 0;
    virtual void SetSize(long long size) = 0;

    long long Position() { return Seek(0, soCurrent); }
    void SetPosition(long long position) { Seek(position, soBeginning); }
    virtual long long Size();
    // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* buffer, long long count);
    void WriteBuffer(const void* buffer, long long count);
    // Copies count bytes from source (count 0: all of source from its start).
    long long CopyFrom(TStream& source, long long count);
};

class TMemoryStream : public TStream {
    PLATFORM_CLASS(TMemoryStream, TStream)
public:
    long long Read(void* buffer, long long count) override;
    long long Write(const void* buffer, long long count) override;
    long long Seek(long long offset, TSeekOrigin origin) override;
    void SetSize(long long size) override;
    long long Size() override { return static_cast<long long>(data_.size()); }

    void* Memory() { return data_.data(); }
    const void* Memory() const { return data_.data(); }
    void Clear();
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;

private:
    std::vector<unsigned char> data_;
    long long position_ = 0;
};

enum : unsigned short {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF,
};

// A file opened by a GBK path. Raises EFOpenError "Cannot open file %s" or
// EFCreateError "Cannot create file %s".
class TFileStream : public TStream {
    PLATFORM_CLASS(TFileStream, TStream)
public:
    TFileStream(const AnsiString& fileName, unsigned short mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    long long Read(void* buffer, long long count) override;
    long long Write(const void* buffer, long long count) override;
    long long Seek(long long offset, TSeekOrigin origin) override;
    void SetSize(long long size) override;
    AnsiString FileName() const { return fileName_; }

private:
    std::FILE* file_ = nullptr;
    AnsiString fileName_;
};

// ---- class information builder ------------------------------------------------

#include "TypInfo.h"

// ---- threads ------------------------------------------------------------------

#include <atomic>

// A worker thread: override Execute and poll Terminated() in it.
//
// Threads: the constructor, Start, Terminate, WaitFor and the destructor are
// called by the thread that owns the object (normally the user-interface
// thread); Execute runs on the worker. Synchronize, called on the worker,
// runs a method on the main thread (the thread that started the program)
// and waits for it: the main thread runs it from its message loop, or from
// WaitFor while it waits for a thread, so waiting never deadlocks.
using TThreadMethod = TClosure<void()>;

class TThread : public TObject {
    PLATFORM_CLASS(TThread, TObject)
public:
    // Unless createSuspended, the worker starts once the object is built:
    // at the owner's first call to it (Start, Terminate, WaitFor, the
    // destructor) or, for an object built on the main thread, when the
    // main thread next serves Synchronize calls (its message loop), as
    // nothing in C++ runs after the most derived constructor. Execute thus
    // never meets an object still being built.
    explicit TThread(bool createSuspended);
    // Terminates the worker and waits for it (unless it frees itself).
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Resume() { Start(); }
    // Only asks: Execute ends when it sees Terminated().
    void Terminate();
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    bool Suspended() const { return !started_; }
    // Waits for Execute to end; returns ReturnValue.
    int WaitFor();

    // The worker deletes the object when Execute has ended; set before Start.
    bool FreeOnTerminate = false;
    int ReturnValue = 0;
    // Runs on the main thread after Execute.
    TNotifyEvent OnTerminate;

    // Runs method on the main thread and waits; an exception it raises is
    // raised again here. Called on the main thread it runs at once.
    static void Synchronize(TThread* thread, TThreadMethod method);

protected:
    virtual void Execute() = 0;
    void Synchronize(TThreadMethod method) { Synchronize(this, method); }

private:
    struct Worker;
    friend bool CheckSynchronize();
    // Lets a worker that waits for its object to be built run Execute.
    void Release();
    void Run();
    void DoTerminate();
    void ReportFatal();
    std::unique_ptr<Worker> worker_;
    std::exception_ptr fatal_;
    std::atomic<bool> terminated_ = false;
    std::atomic<bool> finished_ = false;
    bool started_ = false;
};

// Runs the Synchronize calls waiting for the main thread; true when it ran
// any. The main thread's message loop calls it when woken.
bool CheckSynchronize();
// True on the thread that started the program.
bool IsMainThread();
// Called by a worker that queued a Synchronize call, so that a main thread
// blocked in its message loop wakes up (the application posts itself a
// message). Empty until the application object sets it.
extern void (*WakeMainThread)();
// Shows an exception that no one caught; called inside the catch block.
// Set by the application object; threads use it for an exception that
// escapes Execute.
extern void (*ApplicationHandleException)(TObject* sender);
