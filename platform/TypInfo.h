// Published properties and their access by name: each class lists its
// published properties (integer, enumeration, set, string, Boolean, object,
// event) in its class information, and code that does not know a class at
// build time reads and writes them by name. Names compare case-insensitively;
// a missing property, or one of another kind, answers "missing" and changes
// nothing.
#pragma once

#include "Classes.h"

#include <optional>

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkInt64,
};

struct TPropInfo {
    AnsiString Name;
    TTypeKind Kind = tkUnknown;
    // The property's type as the platform names it ("Integer", "Boolean",
    // "TColor", "TAlign", "AnsiString", "TNotifyEvent", ...); empty for an
    // object property, whose type is ObjectClass().
    AnsiString TypeName;
    // Identifiers of an enumeration, or of a set's elements, by value.
    std::vector<AnsiString> EnumNames;
    // The class of an object property, looked up when asked: a class may
    // publish a property of its own type.
    const TClassInfo& (*ObjectClassOf)() = nullptr;
    const TClassInfo* ObjectClass() const { return ObjectClassOf ? &ObjectClassOf() : nullptr; }

    // The declared default of an ordinal property: a writer leaves out a
    // value equal to it, so a reader keeps what the constructor set. It
    // must therefore agree with the constructor.
    std::optional<long long> Default;

    std::function<long long(TObject*)> GetOrd;
    std::function<void(TObject*, long long)> SetOrd;
    std::function<AnsiString(TObject*)> GetStr;
    std::function<void(TObject*, const AnsiString&)> SetStr;
    std::function<TObject*(TObject*)> GetObj;
    std::function<void(TObject*, TObject*)> SetObj;
    // Events travel as std::any holding the event's TClosure type.
    std::function<std::any(TObject*)> GetMethod;
    std::function<bool(TObject*, const std::any&)> SetMethod;

    bool IsOrdinal() const { return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet || Kind == tkInt64; }
    bool IsString() const { return Kind == tkString || Kind == tkLString || Kind == tkWString; }
    bool Writable() const { return SetOrd || SetStr || SetObj || SetMethod; }
};

namespace platform_detail {
template <class>
struct IsClosure : std::false_type {};
template <class S>
struct IsClosure<TClosure<S>> : std::true_type {};

template <class G>
struct GetterValue;
template <class T, class V>
struct GetterValue<V (T::*)() const> {
    using type = std::decay_t<V>;
};
template <class T, class V>
struct GetterValue<V (T::*)()> {
    using type = std::decay_t<V>;
};
}  // namespace platform_detail

// Fills the class information of T from T::Publish.
template <class T>
class TClassBuilder {
public:
    explicit TClassBuilder(TClassInfo& info) : info_(info) {}

    // A property whose kind follows from its type: integers, char, bool
    // (an enumeration False/True), AnsiString, pointers to objects,
    // closures.
    // setter may be nullptr for a read-only property.
    template <class Getter, class Setter>
    TClassBuilder& Property(const char* name, Getter getter, Setter setter, const char* typeName = nullptr)
    {
        using V = typename platform_detail::GetterValue<Getter>::type;
        auto prop = NewProperty(name);
        if constexpr (std::is_same_v<V, bool>) {
            prop->Kind = tkEnumeration;
            prop->TypeName = "Boolean";
            prop->EnumNames = {"False", "True"};
            prop->GetOrd = [getter](TObject* o) -> long long { return (Self(o)->*getter)() ? 1 : 0; };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetOrd = [setter](TObject* o, long long v) { (Self(o)->*setter)(v != 0); };
        } else if constexpr (std::is_same_v<V, char>) {
            // A character: written in a description as '*' or #42.
            prop->Kind = tkChar;
            prop->TypeName = "Char";
            prop->GetOrd = [getter](TObject* o) -> long long { return static_cast<unsigned char>((Self(o)->*getter)()); };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetOrd = [setter](TObject* o, long long v) { (Self(o)->*setter)(static_cast<char>(v)); };
        } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
            prop->Kind = std::is_enum_v<V> ? tkEnumeration : (sizeof(V) > 4 ? tkInt64 : tkInteger);
            prop->TypeName = "Integer";
            prop->GetOrd = [getter](TObject* o) -> long long { return static_cast<long long>((Self(o)->*getter)()); };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetOrd = [setter](TObject* o, long long v) { (Self(o)->*setter)(static_cast<V>(v)); };
        } else if constexpr (std::is_same_v<V, AnsiString>) {
            prop->Kind = tkLString;
            prop->TypeName = "AnsiString";
            prop->GetStr = [getter](TObject* o) { return AnsiString((Self(o)->*getter)()); };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetStr = [setter](TObject* o, const AnsiString& v) { (Self(o)->*setter)(v); };
        } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
            using C = std::remove_pointer_t<V>;
            prop->Kind = tkClass;
            prop->ObjectClassOf = &C::StaticClassInfo;
            prop->GetObj = [getter](TObject* o) -> TObject* { return (Self(o)->*getter)(); };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetObj = [setter](TObject* o, TObject* v) {
                    C* typed = dynamic_cast<C*>(v);
                    if (v == nullptr || typed != nullptr)
                        (Self(o)->*setter)(typed);
                };
        } else if constexpr (platform_detail::IsClosure<V>::value) {
            prop->Kind = tkMethod;
            prop->TypeName = "TNotifyEvent";
            prop->GetMethod = [getter](TObject* o) { return std::any((Self(o)->*getter)()); };
            if constexpr (!std::is_null_pointer_v<Setter>)
                prop->SetMethod = [setter](TObject* o, const std::any& v) {
                    if (v.has_value() && !std::any_cast<V>(&v))
                        return false;
                    (Self(o)->*setter)(v.has_value() ? *std::any_cast<V>(&v) : V());
                    return true;
                };
        } else {
            static_assert(sizeof(V) == 0, "no published kind for this type");
        }
        if (typeName)
            prop->TypeName = typeName;
        return *this;
    }

    // An event stored in a public member of type TClosure<...>.
    template <class V>
    TClassBuilder& Event(const char* name, V T::*member, const char* typeName = "TNotifyEvent")
    {
        auto prop = NewProperty(name);
        prop->Kind = tkMethod;
        prop->TypeName = typeName;
        prop->GetMethod = [member](TObject* o) { return std::any(Self(o)->*member); };
        prop->SetMethod = [member](TObject* o, const std::any& v) {
            if (v.has_value() && !std::any_cast<V>(&v))
                return false;
            Self(o)->*member = v.has_value() ? *std::any_cast<V>(&v) : V();
            return true;
        };
        return *this;
    }

    // An enumeration with its identifiers in value order.
    template <class Getter, class Setter>
    TClassBuilder& Enum(const char* name, const char* typeName, std::initializer_list<const char*> names, Getter getter, Setter setter)
    {
        Property(name, getter, setter, typeName);
        auto& prop = *info_.OwnProperties.back();
        prop.Kind = tkEnumeration;
        prop.EnumNames.assign(names.begin(), names.end());
        return *this;
    }

    // A set: the getter and setter move the members as bits (element value n
    // is bit n); names are the element identifiers in value order.
    TClassBuilder& SetProperty(const char* name, const char* typeName, std::initializer_list<const char*> names,
                               std::function<std::uint64_t(T*)> getter, std::function<void(T*, std::uint64_t)> setter)
    {
        auto prop = NewProperty(name);
        prop->Kind = tkSet;
        prop->TypeName = typeName;
        prop->EnumNames.assign(names.begin(), names.end());
        prop->GetOrd = [getter](TObject* o) -> long long { return static_cast<long long>(getter(Self(o))); };
        if (setter)
            prop->SetOrd = [setter](TObject* o, long long v) { setter(Self(o), static_cast<std::uint64_t>(v)); };
        return *this;
    }

    // Declares the default of the property published last.
    TClassBuilder& Default(long long value)
    {
        info_.OwnProperties.back()->Default = value;
        return *this;
    }

    // A published method that form descriptions can bind to events.
    template <class R, class... Args>
    TClassBuilder& Method(const char* name, R (T::*method)(Args...))
    {
        info_.OwnMethods.emplace_back(name, std::any(TClosure<R(Args...)>(static_cast<T*>(nullptr), method)));
        return *this;
    }

    // An ancestor's published name that this class does not publish.
    TClassBuilder& Withhold(const char* name)
    {
        info_.Withheld.emplace_back(name);
        return *this;
    }

private:
    static T* Self(TObject* o) { return static_cast<T*>(o); }
    TPropInfo* NewProperty(const char* name)
    {
        info_.OwnProperties.push_back(std::make_unique<TPropInfo>());
        info_.OwnProperties.back()->Name = name;
        return info_.OwnProperties.back().get();
    }
    TClassInfo& info_;
};

template <class T>
TClassInfo MakeClassInfo(const char* name, const TClassInfo* parent)
{
    TClassInfo::Creator creator = nullptr;
    if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
        creator = [](TComponent* owner) -> TComponent* { return new T(owner); };
    TClassInfo info(name, parent, creator);
    if constexpr (requires { &T::Publish; }) {
        if constexpr (std::is_same_v<decltype(&T::Publish), void (*)(TClassBuilder<T>&)>) {
            TClassBuilder<T> builder(info);
            T::Publish(builder);
        }
    }
    return info;
}

// ---- access by name -----------------------------------------------------------

const TPropInfo* GetPropInfo(const TObject* object, const AnsiString& name);
bool IsPublishedProp(const TObject* object, const AnsiString& name);
// tkUnknown for a missing property.
TTypeKind PropType(const TObject* object, const AnsiString& name);

// Ordinal kinds (integer, enumeration, set, Boolean). Getters answer
// fallback when the property is missing or of another kind; setters answer
// false then and change nothing.
long long GetOrdProp(TObject* object, const AnsiString& name, long long fallback = 0);
bool SetOrdProp(TObject* object, const AnsiString& name, long long value);
// Enumerations by identifier ("alClient", "True"); the setter also takes
// the identifier in any letter case and refuses an unknown one.
AnsiString GetEnumProp(TObject* object, const AnsiString& name);
bool SetEnumProp(TObject* object, const AnsiString& name, const AnsiString& identifier);
// Sets as "[a,b]" (or without brackets); the setter accepts either.
AnsiString GetSetProp(TObject* object, const AnsiString& name, bool brackets = true);
bool SetSetProp(TObject* object, const AnsiString& name, const AnsiString& value);
// True when a writer would store the property: it exists and its value
// differs from its declared default (a property without one is stored).
bool IsStoredProp(TObject* object, const AnsiString& name);
// String kinds.
AnsiString GetStrProp(TObject* object, const AnsiString& name);
bool SetStrProp(TObject* object, const AnsiString& name, const AnsiString& value);
// Object kind; minClass restricts the answer to that class and its descendants.
TObject* GetObjectProp(TObject* object, const AnsiString& name, const TClassInfo* minClass = nullptr);
bool SetObjectProp(TObject* object, const AnsiString& name, TObject* value);
// Event kind: std::any holding the event's closure type (empty = no handler).
std::any GetMethodProp(TObject* object, const AnsiString& name);
bool SetMethodProp(TObject* object, const AnsiString& name, const std::any& closure);

// Integer types whose values also have identifiers (TColor: "clBtnFace",
// TCursor: "crHandPoint"): form descriptions may write the identifier.
using TIdentToInt = bool (*)(const AnsiString& identifier, long long& value);
void RegisterIntegerConsts(const AnsiString& typeName, TIdentToInt identToInt);
// False when the type has no identifiers or does not know this one.
bool IdentToIntOf(const AnsiString& typeName, const AnsiString& identifier, long long& value);

// Identifier of an enumeration value, and back (-1 when unknown).
AnsiString GetEnumName(const TPropInfo& info, long long value);
int GetEnumValue(const TPropInfo& info, const AnsiString& identifier);
