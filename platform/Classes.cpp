/*
 * Gives the platform its class-library core. Class identity is a chain of TClassInfo records
 * reaching up to TObject's, and registries keyed by upper-cased names allow lookups by name.
 * Components form an ownership tree: an owner deletes what it owns, and free-notification links
 * tell components when a linked one goes away. Also here are collections, an untyped pointer list,
 * string lists with line, name=value and delimited text forms, memory and file streams, and worker
 * threads. The threads hand methods to the main thread through one locked queue, which
 * CheckSynchronize drains.
 */
#include "Classes.h"

#include <algorithm>
#include <map>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// ---- class identity ---------------------------------------------------------

bool TClassInfo::InheritsFrom(const AnsiString& className) const
{
    // Walks the chain from this class up to the root, comparing names without regard to case, so a
    // class also counts as inheriting from itself.
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (SameText(c->name_, className))
            return true;
    return false;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
    // Compares addresses, not names: only the very record in the chain matches, even when another
    // record has the same name.
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (c == &other)
            return true;
    return false;
}

namespace {
bool Named(const std::vector<AnsiString>& names, const AnsiString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const AnsiString& n) { return SameText(n, name); });
}
}  // namespace

const TPropInfo* TClassInfo::FindProperty(const AnsiString& name) const
{
    // The nearest class wins. A class's own properties are checked before its Withheld list, so a
    // class may withhold a name yet declare its own property of that name. Withholding only hides
    // the ancestors' property of that name.
    for (const TClassInfo* c = this; c; c = c->parent_) {
        for (const auto& prop : c->OwnProperties)
            if (SameText(prop->Name, name))
                return prop.get();
        if (Named(c->Withheld, name))
            return nullptr;
    }
    return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const
{
    std::vector<const TPropInfo*> all;
    std::vector<AnsiString> withheld;
    // Goes from this class up through its ancestors. The names withheld so far hide only the
    // properties of classes further up. A name declared at two levels appears once for each level.
    for (const TClassInfo* c = this; c; c = c->parent_) {
        for (const auto& prop : c->OwnProperties)
            if (!Named(withheld, prop->Name))
                all.push_back(prop.get());
        withheld.insert(withheld.end(), c->Withheld.begin(), c->Withheld.end());
    }
    return all;
}

// Nearest class first, names compared without case; methods are never withheld. The pointer points
// into the class record's OwnMethods.
const std::any* TClassInfo::FindMethod(const AnsiString& name) const
{
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const auto& [methodName, closure] : c->OwnMethods)
            if (SameText(methodName, name))
                return &closure;
    return nullptr;
}

namespace {
std::map<std::string, const TClassInfo*>& ClassRegistry()
{
    // A function-local static exists before its first use, so registrations made during static
    // initialisation in other files find it ready.
    static std::map<std::string, const TClassInfo*> registry;
    return registry;
}
}  // namespace

// Keys are upper-cased, so FindClass ignores case; registering a second class of the same name
// replaces the first.
void RegisterClass(const TClassInfo& info) { ClassRegistry()[UpperCase(info.Name()).str()] = &info; }

const TClassInfo* FindClass(const AnsiString& name)
{
    auto it = ClassRegistry().find(UpperCase(name).str());
    return it == ClassRegistry().end() ? nullptr : it->second;
}

namespace {
std::map<std::string, std::vector<AnsiString>>& PalettePages()
{
    static std::map<std::string, std::vector<AnsiString>> pages;
    return pages;
}
}  // namespace

void RegisterComponents(const AnsiString& page, std::initializer_list<const TClassInfo*> classes)
{
    // Page names ignore case. Each class is registered, and its name is listed on the page once,
    // in the order it was first registered.
    auto& listed = PalettePages()[UpperCase(page).str()];
    for (const TClassInfo* info : classes) {
        RegisterClass(*info);
        bool known = std::any_of(listed.begin(), listed.end(), [&](const AnsiString& n) { return SameText(n, info->Name()); });
        if (!known)
            listed.push_back(info->Name());
    }
}

std::vector<AnsiString> PaletteClasses(const AnsiString& page)
{
    auto it = PalettePages().find(UpperCase(page).str());
    // Returns a copy of the page's list; an unknown page gives an empty list.
    return it == PalettePages().end() ? std::vector<AnsiString>{} : it->second;
}

const TClassInfo& TObject::StaticClassInfo()
{
    // The root record has no parent, and the null parent ends every walk up a chain.
    static const TClassInfo info("TObject", nullptr);
    return info;
}

PLATFORM_CLASS_INFO(TPersistent, TObject)
PLATFORM_CLASS_INFO(TComponent, TPersistent)
PLATFORM_CLASS_INFO(TCollectionItem, TPersistent)
PLATFORM_CLASS_INFO(TCollection, TPersistent)
PLATFORM_CLASS_INFO(TOwnedCollection, TCollection)
PLATFORM_CLASS_INFO(TList, TObject)
PLATFORM_CLASS_INFO(TStrings, TPersistent)
PLATFORM_CLASS_INFO(TStringList, TStrings)
PLATFORM_CLASS_INFO(TStream, TObject)
PLATFORM_CLASS_INFO(TMemoryStream, TStream)
PLATFORM_CLASS_INFO(TFileStream, TStream)

// ---- persistent objects ---------------------------------------------------

void TPersistent::Assign(TPersistent* source)
{
    // The source decides how it copies itself, through its AssignTo. A null source goes to this
    // object's AssignTo instead, which in the base class throws, naming this class and "nil".
    if (source)
        source->AssignTo(this);
    else
        AssignTo(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest)
{
    // Reached when no class in the chain knows how to copy itself into dest.
    throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), dest ? dest->ClassName() : AnsiString("nil")));
}

// ---- components -------------------------------------------------------------

void TComponent::Publish(TClassBuilder<TComponent>& c)
{
    // Name and Tag are the published properties every component inherits.
    c.Property("Name", &TComponent::Name, &TComponent::SetName);
    c.Property("Tag", &TComponent::Tag, &TComponent::SetTag);
}

TComponent::TComponent(TComponent* owner)
{
    // Joining the owner's list sends the owner an opInsert notification.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Marks this component and everything it owns csDestroying before anyone is notified.
    Destroying();
    // Tell those who asked that this component goes away; they may remove
    // themselves from the list while being told.
    while (!freeNotifies_.empty()) {
        // The link is removed from the other side before it is told, and emptiness is tested again
        // on each pass, because the other's Notification may call RemoveFreeNotification and
        // change this list.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    // Owned components go before this one leaves its own owner.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    // -1 when there is no owner.
    if (!owner_)
        return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& name) const
{
    // An empty name never matches. The search is case-insensitive and looks only at directly owned
    // components.
    if (name.IsEmpty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->Name(), name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    // A component moving between owners first leaves the old one (which gets opRemove), then is
    // appended here and this owner gets opInsert.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    // A component not owned here is ignored, and no notification goes out.
    if (it == components_.end())
        return;
    // The owner is told while the component is still listed; owned components hear of it too,
    // through the base Notification.
    Notification(component, opRemove);
    // Notification may have changed the list; look again.
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
    component->owner_ = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Removing first clears the child's owner_, so its destructor does not try to leave this
        // list a second time.
        RemoveComponent(last);
        delete last;
    }
}

// Loaded clears csLoading; SetLoadingState(false) clears only csReading, so csLoading stays set
// until Loaded runs.
void TComponent::Loaded() { state_ >> csLoading; }

void TComponent::SetLoadingState(bool loading)
{
    if (loading)
        state_ << csLoading << csReading;
    else
        state_ >> csReading;
}

void TComponent::Destroying()
{
    // The flag stops repeated calls; the recursion marks the whole owned subtree.
    if (state_.Contains(csDestroying))
        return;
    state_ << csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::FreeNotification(TComponent* component)
{
    // Null and self are ignored. The link is kept on both sides, each at most once, so whichever
    // of the two is destroyed first tells the other.
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) == component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    // Removes the link from both sides.
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
    auto& theirs = component->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    // Passes a removal down to every owned component; the size is read again on each pass, so a
    // child that changes the list does not run the index past its end.
    if (operation == opRemove)
        for (std::size_t i = 0; i < components_.size(); ++i)
            components_[i]->Notification(component, operation);
}

// ---- collections ---------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection)
{
    if (collection_) {
        // Ids come from a counter that only ever grows, so they are unique within the collection
        // and are not reused after a delete.
        id_ = collection_->nextId_++;
        collection_->items_.push_back(this);
    }
}

TCollectionItem::~TCollectionItem()
{
    if (collection_) {
        auto& items = collection_->items_;
        // Leaving the list here is what lets Clear and Delete work simply by deleting.
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

int TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    // Position in the collection's list; -1 when the item belongs to none.
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::TCollection(ItemCreator createItem) : createItem_(createItem) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    return items_[static_cast<std::size_t>(index)];
}

// The creator given at construction builds the item with this collection, and the item's
// constructor appends it.
TCollectionItem* TCollection::Add() { return createItem_(this); }

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear()
{
    // Each delete shrinks items_ through the item's destructor, so the loop ends once all are
    // gone.
    while (!items_.empty())
        delete items_.back();
}

void TCollection::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning to itself returns before Clear, which would otherwise empty the source too.
    if (other == this)
        return;
    Clear();
    for (TCollectionItem* item : other->items_)
        Add()->Assign(item);
}

// ---- TList ------------------------------------------------------------------

void TList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
}

void* TList::Items(int index) const
{
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

void TList::SetItems(int index, void* item)
{
    Check(index);
    items_[static_cast<std::size_t>(index)] = item;
}

int TList::Add(void* item)
{
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item)
{
    // Count itself is allowed, which appends.
    if (index < 0 || index > Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index)
{
    Check(index);
    items_.erase(items_.begin() + index);
}

int TList::Remove(void* item)
{
    // Only the first occurrence goes; returns its old index, or -1 when absent.
    int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

int TList::IndexOf(void* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int a, int b)
{
    Check(a);
    Check(b);
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

void TList::Move(int from, int to)
{
    if (from == to)
        return;
    // Both indexes must exist. Erasing before inserting leaves the item at index to: in [A,B,C,D],
    // Move(0,2) gives [B,C,A,D].
    void* item = Items(from);
    Check(to);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
}

// Removes every null entry and keeps the order of the rest.
void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void TList::Sort(int (*compare)(void*, void*))
{
    // Stable, so entries that compare equal keep their order; compare returns a negative value for
    // "less".
    std::stable_sort(items_.begin(), items_.end(), [compare](void* a, void* b) { return compare(a, b) < 0; });
}

// ---- TStrings ---------------------------------------------------------------

void TStrings::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EStringListError(Format("List index out of bounds (%d)", index));
}

void TStrings::SetStrings(int index, const AnsiString& s)
{
    // The base version replaces a string by deleting and reinserting it, carrying its object
    // across.
    TObject* object = Objects(index);
    Delete(index);
    InsertObject(index, s, object);
}

int TStrings::Add(const AnsiString& s)
{
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object)
{
    int index = Add(s);
    SetObjects(index, object);
    return index;
}

void TStrings::InsertObject(int index, const AnsiString& s, TObject* object)
{
    Insert(index, s);
    SetObjects(index, object);
}

void TStrings::AddStrings(const TStrings& other)
{
    BeginUpdate();
    // Each string comes with its object, inside one update.
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Strings(i), other.Objects(i));
    EndUpdate();
}

void TStrings::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TStrings*>(source)) {
        // Assigning to itself returns before Clear would empty the source.
        if (other == this)
            return;
        BeginUpdate();
        Clear();
        // The delimited-text settings are copied along with the strings.
        Delimiter = other->Delimiter;
        QuoteChar = other->QuoteChar;
        AddStrings(*other);
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

int TStrings::IndexOf(const AnsiString& s) const
{
    // Case-insensitive; the first match wins.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Strings(i), s))
            return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object)
            return i;
    return -1;
}

bool TStrings::Equals(const TStrings& other) const
{
    // Strings compare case-sensitively here, and objects are not compared.
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) != other.Strings(i))
            return false;
    return true;
}

void TStrings::Move(int from, int to)
{
    if (from == to)
        return;
    BeginUpdate();
    AnsiString s = Strings(from);
    TObject* object = Objects(from);
    Delete(from);
    // The object travels with its string.
    InsertObject(to, s, object);
    EndUpdate();
}

void TStrings::Exchange(int a, int b)
{
    BeginUpdate();
    // a's string and object are saved before being overwritten. SetObjects follows each SetStrings
    // because the base SetStrings keeps the old object at that index.
    AnsiString sa = Strings(a);
    TObject* oa = Objects(a);
    SetStrings(a, Strings(b));
    SetObjects(a, Objects(b));
    SetStrings(b, sa);
    SetObjects(b, oa);
    EndUpdate();
}

AnsiString TStrings::Names(int index) const
{
    AnsiString s = Strings(index);
    // The part before the first "=": "a=b=c" gives "a"; a line with no "=" gives an empty name.
    int at = s.Pos("=");
    return at > 0 ? s.SubString(1, at - 1) : AnsiString();
}

int TStrings::IndexOfName(const AnsiString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        AnsiString s = Strings(i);
        int at = s.Pos("=");
        if (at > 0 && SameText(s.SubString(1, at - 1), name))
            return i;
    }
    return -1;
}

AnsiString TStrings::Values(const AnsiString& name) const
{
    int index = IndexOfName(name);
    if (index < 0)
        return AnsiString();
    AnsiString s = Strings(index);
    // Everything after the first "=", so "a=b=c" has the value "b=c".
    return s.SubString(s.Pos("=") + 1, s.Length());
}

void TStrings::SetValues(const AnsiString& name, const AnsiString& value)
{
    int index = IndexOfName(name);
    // An empty value deletes the pair. Otherwise the whole line becomes name=value, with the name
    // spelt as passed, replacing the old line or appended.
    if (value.IsEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0)
        Add(name + "=" + value);
    else
        SetStrings(index, name + "=" + value);
}

AnsiString TStrings::Text() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Strings(i).str();
        // Every line, the last included, ends in CR LF; an empty list gives empty text.
        out += "\r\n";
    }
    return AnsiString(std::move(out));
}

void TStrings::SetText(const AnsiString& text)
{
    BeginUpdate();
    Clear();
    std::string_view s = text.view();
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = start;
        // CR LF, a lone LF or a lone CR each end a line. A final line end adds no empty line:
        // "a\n\nb\n" gives "a", "" and "b".
        while (end < s.size() && s[end] != '\r' && s[end] != '\n')
            ++end;
        Add(AnsiString(s.substr(start, end - start)));
        if (end < s.size() && s[end] == '\r')
            ++end;
        if (end < s.size() && s[end] == '\n')
            ++end;
        start = end;
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const
{
    // A temporary list with comma and double quote keeps this list's own Delimiter and QuoteChar
    // untouched.
    TStringList copy;
    copy.Delimiter = ',';
    copy.QuoteChar = '"';
    copy.AddStrings(*this);
    return copy.DelimitedText();
}

void TStrings::SetCommaText(const AnsiString& text)
{
    // The list's settings are put back after parsing with comma and double quote.
    char delimiter = Delimiter;
    char quote = QuoteChar;
    Delimiter = ',';
    QuoteChar = '"';
    SetDelimitedText(text);
    Delimiter = delimiter;
    QuoteChar = quote;
}

namespace {
// Control characters and space count as blank, but NUL does not: at() returns NUL past the end,
// and that stops the skip loops.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

AnsiString QuotedString(const AnsiString& s, char quote)
{
    // Encloses s in quotes and doubles each quote inside: say "hi" becomes "say ""hi""".
    std::string out(1, quote);
    for (char c : s.view()) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return AnsiString(std::move(out));
}
}  // namespace

AnsiString TStrings::DelimitedText() const
{
    // A lone empty string is written as two quotes, so it reads back as one empty field rather
    // than an empty list.
    if (Count() == 1 && Strings(0).IsEmpty())
        return AnsiString(std::string(2, QuoteChar));
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        AnsiString s = Strings(i);
        bool needsQuotes = false;
        for (char c : s.view())
            if (static_cast<unsigned char>(c) <= ' ' || c == QuoteChar || c == Delimiter)
                needsQuotes = true;
        if (i > 0)
            out += Delimiter;
        out += needsQuotes ? QuotedString(s, QuoteChar).str() : s.str();
    }
    return AnsiString(std::move(out));
}

// Blanks around fields are skipped and end an unquoted field; a quoted field
// may hold blanks, delimiters and doubled quotes; empty fields are kept, a
// delimiter at the very end adds one.
void TStrings::SetDelimitedText(const AnsiString& text)
{
    BeginUpdate();
    Clear();
    std::string_view s = text.view();
    std::size_t p = 0;
    auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
    while (IsBlank(at(p)))
        ++p;
    while (p < s.size()) {
        std::string field;
        // A quoted field runs to its closing quote, or to the end of the text if none comes.
        if (at(p) == QuoteChar) {
            ++p;
            while (p < s.size()) {
                if (s[p] == QuoteChar) {
                    if (at(p + 1) == QuoteChar) {
                        field += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += s[p++];
            }
        } else {
            std::size_t start = p;
            // An unquoted field also ends at a blank, so "a b" gives two fields.
            while (p < s.size() && static_cast<unsigned char>(s[p]) > ' ' && s[p] != Delimiter)
                ++p;
            field.assign(s.substr(start, p - start));
        }
        Add(AnsiString(std::move(field)));
        while (IsBlank(at(p)))
            ++p;
        // Worked through: a, "b,c" ,,d, gives a, b,c, an empty field, d and, for the final
        // delimiter, one more empty field.
        if (at(p) == Delimiter) {
            if (p + 1 >= s.size())
                Add(AnsiString());
            do
                ++p;
            while (IsBlank(at(p)));
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // Nested pairs count. SetUpdateState runs only on the outermost BeginUpdate and on the
    // EndUpdate that brings the count back to zero; an unmatched EndUpdate does nothing.
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& stream)
{
    // Reads from the current position to the end; the string is trimmed to the bytes actually
    // read.
    long long size = stream.Size() - stream.Position();
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    bytes.resize(static_cast<std::size_t>(stream.Read(bytes.data(), static_cast<long long>(bytes.size()))));
    SetText(AnsiString(std::move(bytes)));
}

void TStrings::SaveToStream(TStream& stream) const
{
    AnsiString text = Text();
    // Writes the CR LF form from Text; WriteBuffer throws on a short write.
    stream.WriteBuffer(text.data(), text.Length());
}

void TStrings::LoadFromFile(const AnsiString& fileName)
{
    // TFileStream throws EFOpenError when the file cannot be opened.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(const AnsiString& fileName) const
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- TStringList ---------------------------------------------------------------

AnsiString TStringList::Strings(int index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].first;
}

void TStringList::SetStrings(int index, const AnsiString& s)
{
    // Replacing a string in place could break a sorted list's order.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].first = s;
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].second;
}

// Allowed on sorted lists, since the order depends only on the strings.
void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].second = object;
    Changed();
}

void TStringList::Insert(int index, const AnsiString& s)
{
    // A sorted list chooses its own positions, through Add.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    Changing();
    items_.insert(items_.begin() + index, {s, nullptr});
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list raises no events.
    if (items_.empty())
        return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::Add(const AnsiString& s)
{
    if (!sorted_) {
        int index = Count();
        Insert(index, s);
        return index;
    }
    int index;
    // Find yields the insertion index even when nothing matches. dupIgnore returns the existing
    // index and changes nothing, dupError throws, and dupAccept inserts beside the match.
    if (Find(s, index)) {
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    Changing();
    items_.insert(items_.begin() + index, {s, nullptr});
    Changed();
    return index;
}

int TStringList::Compare(const AnsiString& a, const AnsiString& b) const
{
    // A case-sensitive comparison of the raw bytes; otherwise CompareText.
    return caseSensitive_ ? a.str().compare(b.str()) : CompareText(a, b);
}

int TStringList::IndexOf(const AnsiString& s) const
{
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(items_[static_cast<std::size_t>(i)].first, s) == 0)
            return i;
    return -1;
}

bool TStringList::Find(const AnsiString& s, int& index) const
{
    // Binary search, so the list must be ordered by Compare. index becomes the place for s. In
    // ["a","c","e"], "d" gives 2 and false, and "c" gives 1 and true. With dupAccept the search
    // keeps going left, so index is the first equal entry.
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = Compare(items_[static_cast<std::size_t>(mid)].first, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort()
{
    Changing();
    // Stable, ordered by Compare, with one Changing and Changed pair for the whole sort.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const auto& a, const auto& b) { return Compare(a.first, b.first) < 0; });
    Changed();
}

void TStringList::CustomSort(int (*compare)(TStringList* list, int a, int b))
{
    // Sort indexes, then rebuild, so compare sees a stable list.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<std::pair<AnsiString, TObject*>> sorted;
    for (int i : order)
        sorted.push_back(items_[static_cast<std::size_t>(i)]);
    Changing();
    items_ = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted)
{
    // Turning sorting on sorts at once; turning it off keeps the current order.
    if (sorted && !sorted_)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    // The order depends on Compare, so a sorted list is sorted again under the new rule.
    if (sorted_)
        Sort();
}

void TStringList::SetUpdateState(bool updating)
{
    // BeginUpdate and EndUpdate land here. Changed fires OnChange only once UpdateCount() is zero,
    // so the outermost EndUpdate raises one OnChange for the whole batch.
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

// ---- streams ------------------------------------------------------------------

long long TStream::Size()
{
    // Seeking to the end gives the size; the old position is then restored.
    long long position = Seek(0, soCurrent);
    long long size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, long long count)
{
    // A zero count never calls Read; fewer bytes than asked throws.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, long long count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error");
}

long long TStream::CopyFrom(TStream& source, long long count)
{
    // A count of 0 copies the whole source from its start.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    long long done = 0;
    unsigned char buffer[65536];
    while (done < count) {
        // Works in 64 KiB chunks: 100000 bytes go as 65536, then 34464. ReadBuffer throws if the
        // source runs out first.
        long long n = std::min<long long>(count - done, sizeof buffer);
        source.ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        done += n;
    }
    return done;
}

long long TMemoryStream::Read(void* buffer, long long count)
{
    long long available = Size() - position_;
    // Clamped to the bytes left; a position at or past the end reads nothing.
    long long n = std::max<long long>(0, std::min(count, available));
    if (n > 0)
        std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

long long TMemoryStream::Write(const void* buffer, long long count)
{
    if (count <= 0)
        return 0;
    // Writing past the end grows the data to the write's end.
    if (position_ + count > Size())
        data_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

long long TMemoryStream::Seek(long long offset, TSeekOrigin origin)
{
    long long base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    // Negative results clamp to 0; a position past the end is allowed, and a later Write grows the
    // data to reach it.
    position_ = std::max<long long>(0, base + offset);
    return position_;
}

void TMemoryStream::SetSize(long long size)
{
    data_.resize(static_cast<std::size_t>(std::max<long long>(0, size)));
    // A negative size gives 0, and the position is pulled back inside the new size.
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    // Always takes the whole source from its start, whatever its position, and leaves this stream
    // at 0.
    stream.SetPosition(0);
    long long size = stream.Size();
    SetSize(size);
    stream.ReadBuffer(data_.data(), size);
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const { stream.WriteBuffer(data_.data(), static_cast<long long>(data_.size())); }

void TMemoryStream::LoadFromFile(const AnsiString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const AnsiString& fileName) const
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

TFileStream::TFileStream(const AnsiString& fileName, unsigned short mode) : fileName_(fileName)
{
    if (mode == fmCreate) {
        // fmCreate creates or empties the file, open for reading and writing.
        file_ = OpenFileGbk(fileName, "w+b");
        if (!file_)
            throw EFCreateError(Format("Cannot create file %s", fileName));
        return;
    }
    // Only the low two bits choose read-only or read-write; "r+b" needs the file to exist already.
    const char* how = (mode & 3) == fmOpenRead ? "rb" : "r+b";
    file_ = OpenFileGbk(fileName, how);
    if (!file_)
        throw EFOpenError(Format("Cannot open file %s", fileName));
}

TFileStream::~TFileStream()
{
    if (file_)
        std::fclose(file_);
}

long long TFileStream::Read(void* buffer, long long count)
{
    if (count <= 0)
        return 0;
    // May return fewer bytes than asked, at the end of the file or on an error.
    return static_cast<long long>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

long long TFileStream::Write(const void* buffer, long long count)
{
    if (count <= 0)
        return 0;
    return static_cast<long long>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

long long TFileStream::Seek(long long offset, TSeekOrigin origin)
{
    // The 64-bit seek and tell calls keep offsets beyond 2 GiB; the position after the seek is
    // returned.
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
#ifdef _WIN32
    _fseeki64(file_, offset, whence);
    return _ftelli64(file_);
#else
    fseeko(file_, offset, whence);
    return ftello(file_);
#endif
}

void TFileStream::SetSize(long long size)
{
    long long position = Position();
    // Flushing first makes buffered writes reach the file before its length changes.
    std::fflush(file_);
#ifdef _WIN32
    bool ok = _chsize_s(_fileno(file_), size) == 0;
#else
    bool ok = ftruncate(fileno(file_), size) == 0;
#endif
    if (!ok)
        throw EStreamError(Format("Cannot set the size of file %s", fileName_));
    // The old position is kept, but no further than the new end.
    Seek(std::min(position, size), soBeginning);
}

// ---- threads ------------------------------------------------------------------

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Set by the application. WakeMainThread prompts the main thread to call CheckSynchronize soon;
// ApplicationHandleException reports an exception that escaped Execute.
void (*WakeMainThread)() = nullptr;
void (*ApplicationHandleException)(TObject* sender) = nullptr;

namespace {

// Taken during static initialisation, so the thread that runs it counts as the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

// One Synchronize call waiting for the main thread.
struct SyncRequest {
    // Lives on the stack of the worker that waits in Synchronize; done is set under the queue's
    // lock.
    TThreadMethod method;
    std::exception_ptr error;
    bool done = false;
};

// The queue of Synchronize calls; the same lock and condition also tell a
// main thread in WaitFor that a worker has finished, and a worker that its
// object is built.
struct SyncQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<SyncRequest*> pending;
    // Threads built on the main thread whose workers wait to be released.
    std::vector<TThread*> unreleased;
};

SyncQueue& Sync()
{
    static SyncQueue queue;
    return queue;
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

bool CheckSynchronize()
{
    SyncQueue& q = Sync();
    if (IsMainThread()) {
        // Back in the loop, the main thread has left every constructor.
        std::vector<TThread*> built;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            // The list is taken under the lock, but the threads are released outside it, because
            // Release takes the same lock and std::mutex is not recursive.
            built.swap(q.unreleased);
        }
        for (TThread* thread : built)
            thread->Release();
    }
    bool ran = false;
    for (;;) {
        SyncRequest* request;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            if (q.pending.empty())
                return ran;
            request = q.pending.front();
            q.pending.pop_front();
        }
        try {
            // Runs with the lock free, so the method may itself take it or queue work. An
            // exception is kept for the waiting worker to rethrow.
            request->method();
        } catch (...) {
            request->error = std::current_exception();
        }
        ran = true;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            // Set under the lock so a waiter's check cannot miss it; notify_all because every
            // waiter shares one condition.
            request->done = true;
        }
        q.changed.notify_all();
    }
}

struct TThread::Worker {
    std::thread thread;
    // Guarded by the queue's lock: Execute may run.
    bool released = false;
};

PLATFORM_CLASS_INFO(TThread, TObject)

TThread::TThread(bool createSuspended) : worker_(std::make_unique<Worker>())
{
    // A suspended thread gets no worker until Start.
    if (createSuspended)
        return;
    started_ = true;
    // Built on the main thread, the worker is held until the main loop's CheckSynchronize, after
    // the derived constructors have finished and Execute's overrides are ready. Built elsewhere,
    // it stays held until Start, Terminate, WaitFor or the destructor releases it.
    if (IsMainThread()) {
        {
            std::lock_guard<std::mutex> guard(Sync().lock);
            Sync().unreleased.push_back(this);
        }
        if (WakeMainThread)
            WakeMainThread();
    }
    // The worker starts here but waits in Run until released.
    worker_->thread = std::thread(&TThread::Run, this);
}

TThread::~TThread()
{
    // The parts of the derived classes are gone: a worker still waiting
    // for the object must not run Execute now.
    {
        std::lock_guard<std::mutex> guard(Sync().lock);
        if (!worker_->released)
            terminated_ = true;
    }
    // A worker still waiting wakes here and, with terminated_ set, skips Execute.
    Release();
    // An owned running thread is asked to stop and awaited; a FreeOnTerminate thread deletes
    // itself instead.
    if (started_ && !FreeOnTerminate) {
        Terminate();
        WaitFor();
    }
    if (worker_->thread.joinable()) {
        // When Run's delete this brings the destructor onto the worker itself, joining would wait
        // on its own thread, so the thread is detached.
        if (worker_->thread.get_id() == std::this_thread::get_id())
            worker_->thread.detach();
        else
            worker_->thread.join();
    }
}

void TThread::Start()
{
    if (!started_) {
        // Only the first Start makes the thread. A self-deleting thread is detached because no
        // owner will join it; later calls only release.
        started_ = true;
        worker_->thread = std::thread(&TThread::Run, this);
        if (FreeOnTerminate)
            worker_->thread.detach();
    }
    Release();
}

void TThread::Terminate()
{
    // Also releases a held worker, so it leaves Run without calling Execute.
    terminated_ = true;
    Release();
}

void TThread::Release()
{
    SyncQueue& q = Sync();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        // Only the first call acts. Leaving the unreleased list keeps CheckSynchronize from
        // touching this object afterwards.
        if (worker_->released)
            return;
        worker_->released = true;
        q.unreleased.erase(std::remove(q.unreleased.begin(), q.unreleased.end(), this), q.unreleased.end());
    }
    q.changed.notify_all();
}

void TThread::Run()
{
    {
        std::unique_lock<std::mutex> guard(Sync().lock);
        // Blocks until Release, so Execute never runs before the object is fully built.
        Sync().changed.wait(guard, [this] { return worker_->released; });
    }
    try {
        if (!terminated_)
            Execute();
    } catch (...) {
        // An exception from Execute is kept in fatal_ instead of ending the process.
        fatal_ = std::current_exception();
    }
    try {
        if (fatal_ && ApplicationHandleException)
            Synchronize(TThreadMethod(this, &TThread::ReportFatal));
        if (OnTerminate)
            Synchronize(TThreadMethod(this, &TThread::DoTerminate));
    } catch (...) {
        // The main thread's handler failed too; the thread still ends.
    }
    // Read before finished_ is set: after that, a WaitFor may return and the owner may delete this
    // object.
    bool freeSelf = FreeOnTerminate;
    {
        std::lock_guard<std::mutex> guard(Sync().lock);
        finished_ = true;
    }
    Sync().changed.notify_all();
    if (freeSelf)
        delete this;
}

void TThread::DoTerminate() { OnTerminate(this); }

void TThread::ReportFatal()
{
    try {
        // Rethrown so the handler runs inside a catch, with the exception current.
        std::rethrow_exception(fatal_);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

int TThread::WaitFor()
{
    // A thread never started returns ReturnValue at once.
    if (!started_)
        return ReturnValue;
    // A held worker must be released or it would never finish.
    Release();
    SyncQueue& q = Sync();
    bool onMain = IsMainThread();
    for (;;) {
        // On the main thread, pending Synchronize calls keep being served while waiting. A worker
        // blocked in Synchronize, such as one running OnTerminate, could otherwise never finish.
        if (onMain)
            CheckSynchronize();
        std::unique_lock<std::mutex> guard(q.lock);
        if (finished_)
            break;
        // Wakes when the worker finishes or, on the main thread, when a new request arrives.
        q.changed.wait(guard, [&] { return finished_ || (onMain && !q.pending.empty()); });
    }
    if (worker_->thread.joinable())
        worker_->thread.join();
    return ReturnValue;
}

void TThread::Synchronize(TThread*, TThreadMethod method)
{
    if (IsMainThread()) {
        // On the main thread the method runs directly, so no queue is involved.
        method();
        return;
    }
    SyncQueue& q = Sync();
    SyncRequest request;
    request.method = method;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        // The request is queued by address; this call blocks until it is done, so the stack object
        // outlives its use.
        q.pending.push_back(&request);
    }
    q.changed.notify_all();
    if (WakeMainThread)
        WakeMainThread();
    std::unique_lock<std::mutex> guard(q.lock);
    q.changed.wait(guard, [&] { return request.done; });
    // An exception thrown by the method on the main thread surfaces here, in the worker.
    if (request.error)
        std::rethrow_exception(request.error);
}
