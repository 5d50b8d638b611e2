/*
 * Each access-by-name function looks the property up in the object's class information, lets Find
 * reject one of the wrong kind, then calls the accessor stored in its TPropInfo. A missing
 * property or accessor gives the fallback, an empty value, nullptr or false, and changes nothing.
 * Enumerations and sets convert between values and identifiers through EnumNames, by position. A
 * registry keyed by upper-cased type name keeps each integer type's identifier converter.
 */
#include "TypInfo.h"

#include <map>

namespace {
// The property if it is there and of a kind that test accepts.
template <class Test>
const TPropInfo* Find(const TObject* object, const AnsiString& name, Test test)
{
    // A null object gets no property from GetPropInfo, so every caller answers "missing" for it.
    const TPropInfo* info = GetPropInfo(object, name);
    return info && test(*info) ? info : nullptr;
}

bool IsOrdinal(const TPropInfo& p) { return p.IsOrdinal(); }
bool IsString(const TPropInfo& p) { return p.IsString(); }
bool IsEnumeration(const TPropInfo& p) { return p.Kind == tkEnumeration; }
bool IsSet(const TPropInfo& p) { return p.Kind == tkSet; }
bool IsObject(const TPropInfo& p) { return p.Kind == tkClass; }
bool IsMethod(const TPropInfo& p) { return p.Kind == tkMethod; }
}  // namespace

const TPropInfo* GetPropInfo(const TObject* object, const AnsiString& name)
{
    return object ? object->ClassInfo().FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TObject* object, const AnsiString& name) { return GetPropInfo(object, name) != nullptr; }

TTypeKind PropType(const TObject* object, const AnsiString& name)
{
    const TPropInfo* info = GetPropInfo(object, name);
    return info ? info->Kind : tkUnknown;
}

long long GetOrdProp(TObject* object, const AnsiString& name, long long fallback)
{
    const TPropInfo* info = Find(object, name, IsOrdinal);
    return info && info->GetOrd ? info->GetOrd(object) : fallback;
}

bool SetOrdProp(TObject* object, const AnsiString& name, long long value)
{
    const TPropInfo* info = Find(object, name, IsOrdinal);
    if (!info || !info->SetOrd)
        return false;
    info->SetOrd(object, value);
    return true;
}

bool IsStoredProp(TObject* object, const AnsiString& name)
{
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info)
        return false;
    // A property is left out only when it has both a Default and a getter and the current value
    // equals that Default. For example, Default 0 with value 0 is not stored, while value 1 is. A
    // Default without a getter is always stored.
    return !(info->Default && info->GetOrd && info->GetOrd(object) == *info->Default);
}

AnsiString GetEnumName(const TPropInfo& info, long long value)
{
    // A value outside the name list comes back as its number, so 5 with three names gives "5".
    if (value >= 0 && value < static_cast<long long>(info.EnumNames.size()))
        return info.EnumNames[static_cast<std::size_t>(value)];
    return IntToStr(value);
}

int GetEnumValue(const TPropInfo& info, const AnsiString& identifier)
{
    // The scan is linear and case-insensitive, and the first matching name wins if names repeat.
    for (std::size_t i = 0; i < info.EnumNames.size(); ++i)
        if (SameText(info.EnumNames[i], identifier))
            return static_cast<int>(i);
    return -1;
}

AnsiString GetEnumProp(TObject* object, const AnsiString& name)
{
    const TPropInfo* info = Find(object, name, IsEnumeration);
    return info && info->GetOrd ? GetEnumName(*info, info->GetOrd(object)) : AnsiString();
}

bool SetEnumProp(TObject* object, const AnsiString& name, const AnsiString& identifier)
{
    const TPropInfo* info = Find(object, name, IsEnumeration);
    if (!info || !info->SetOrd)
        return false;
    int value = GetEnumValue(*info, Trim(identifier));
    if (value < 0)
        return false;
    info->SetOrd(object, value);
    return true;
}

AnsiString GetSetProp(TObject* object, const AnsiString& name, bool brackets)
{
    const TPropInfo* info = Find(object, name, IsSet);
    if (!info || !info->GetOrd)
        return AnsiString();
    // Bit i stands for EnumNames[i], and only the first 64 names can be represented. Bits 0b101
    // with names a,b,c give "a,c".
    auto bits = static_cast<std::uint64_t>(info->GetOrd(object));
    AnsiString out;
    for (std::size_t i = 0; i < info->EnumNames.size() && i < 64; ++i) {
        if (!((bits >> i) & 1u))
            continue;
        if (!out.IsEmpty())
            out += ",";
        out += info->EnumNames[i];
    }
    return brackets ? "[" + out + "]" : out;
}

bool SetSetProp(TObject* object, const AnsiString& name, const AnsiString& value)
{
    const TPropInfo* info = Find(object, name, IsSet);
    if (!info || !info->SetOrd)
        return false;
    AnsiString text = Trim(value);
    // AnsiString indexes from 1, so text[1] is the first character and text[Length] the last.
    // Brackets are stripped only when both are present.
    if (text.Length() >= 2 && text[1] == '[' && text[text.Length()] == ']')
        text = text.SubString(2, text.Length() - 2);
    std::uint64_t bits = 0;
    // Tracing "[a, c]": it becomes "a, c", then the element "a" leaves " c", which gives "c" and
    // leaves empty text. An empty input or "[]" sets no bits.
    while (!Trim(text).IsEmpty()) {
        int comma = text.Pos(",");
        AnsiString element = Trim(comma ? text.SubString(1, comma - 1) : text);
        text = comma ? text.SubString(comma + 1, text.Length()) : AnsiString();
        int bit = GetEnumValue(*info, element);
        // An unknown element returns before SetOrd is called, so the property keeps its old value.
        if (bit < 0 || bit >= 64)
            return false;
        bits |= std::uint64_t(1) << bit;
    }
    info->SetOrd(object, static_cast<long long>(bits));
    return true;
}

AnsiString GetStrProp(TObject* object, const AnsiString& name)
{
    const TPropInfo* info = Find(object, name, IsString);
    return info && info->GetStr ? info->GetStr(object) : AnsiString();
}

bool SetStrProp(TObject* object, const AnsiString& name, const AnsiString& value)
{
    const TPropInfo* info = Find(object, name, IsString);
    if (!info || !info->SetStr)
        return false;
    info->SetStr(object, value);
    return true;
}

TObject* GetObjectProp(TObject* object, const AnsiString& name, const TClassInfo* minClass)
{
    const TPropInfo* info = Find(object, name, IsObject);
    TObject* value = info && info->GetObj ? info->GetObj(object) : nullptr;
    // A value outside minClass answers nullptr, the same as a missing property.
    if (value && minClass && !value->ClassInfo().InheritsFrom(*minClass))
        return nullptr;
    return value;
}

bool SetObjectProp(TObject* object, const AnsiString& name, TObject* value)
{
    const TPropInfo* info = Find(object, name, IsObject);
    if (!info || !info->SetObj)
        return false;
    // A null value skips the class check, so it clears the property.
    if (value && info->ObjectClass() && !value->ClassInfo().InheritsFrom(*info->ObjectClass()))
        return false;
    info->SetObj(object, value);
    return true;
}

std::any GetMethodProp(TObject* object, const AnsiString& name)
{
    const TPropInfo* info = Find(object, name, IsMethod);
    return info && info->GetMethod ? info->GetMethod(object) : std::any();
}

bool SetMethodProp(TObject* object, const AnsiString& name, const std::any& closure)
{
    const TPropInfo* info = Find(object, name, IsMethod);
    // SetMethod itself answers false when the std::any holds a different closure type.
    return info && info->SetMethod && info->SetMethod(object, closure);
}

namespace {
std::map<std::string, TIdentToInt>& IntegerConsts()
{
    // A function-local static is built on first use, so registrations made during other static
    // initialisation find it already constructed.
    static std::map<std::string, TIdentToInt> registry;
    return registry;
}
}  // namespace

void RegisterIntegerConsts(const AnsiString& typeName, TIdentToInt identToInt)
{
    // Upper-casing the key lets type names match in any letter case. Registering the same type
    // again replaces its converter.
    IntegerConsts()[UpperCase(typeName).str()] = identToInt;
}

bool IdentToIntOf(const AnsiString& typeName, const AnsiString& identifier, long long& value)
{
    auto it = IntegerConsts().find(UpperCase(typeName).str());
    // False both when no converter is registered and when the converter does not know the
    // identifier.
    return it != IntegerConsts().end() && it->second(identifier, value);
}
