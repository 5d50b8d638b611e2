/*
 * Parses a textual form description into a root component and the components it creates. Lexer
 * turns the text into tokens that carry their line numbers, and Reader walks nested object … end
 * blocks: it creates each child by its registered class name and applies each property through the
 * runtime type information calls. Component references wait in a fixup list until the whole text
 * is read, because the component they name may come later. Events are bound by finding a published
 * method on the root and rebinding its closure to the root, through a table keyed by closure type.
 * ReadForm deletes every created component if anything throws; otherwise it clears the loading
 * state on all of them before it calls Loaded on each.
 */
#include "FormReader.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <typeindex>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::map<std::type_index, TFormEventRebinder>& Rebinders()
{
    // A function-local static, so the table exists whenever RegisterFormEventRebinder first runs.
    // It starts with TNotifyEvent only.
    static std::map<std::type_index, TFormEventRebinder> rebinders = {
        {typeid(TNotifyEvent),
         [](const std::any& method, void* object) { return std::any(std::any_cast<const TNotifyEvent&>(method).Rebound(object)); }},
    };
    return rebinders;
}

[[noreturn]] void Fail(int line, const AnsiString& message)
{
    // Every reader error comes out as an EReadError whose message starts with the line number.
    throw EReadError(Format("Line %d: %s", line, message));
}

// ---- tokens -------------------------------------------------------------------

struct Token {
    enum Kind { End, Name, String, Number, Binary, Symbol };
    Kind kind = End;
    AnsiString text;  // the name, the string's bytes or the binary data
    long long number = 0;
    char symbol = 0;
    int line = 1;

    bool Is(char c) const { return kind == Symbol && symbol == c; }
    bool IsWord(const char* word) const { return kind == Name && SameText(text, word); }
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

AnsiString Shown(char c)
{
    auto byte = static_cast<unsigned char>(c);
    // Printable ASCII is shown quoted; anything else is shown as a hex byte, so a tab reads "byte
    // $09".
    return byte > ' ' && byte < 0x7F ? Format("'%c'", c) : Format("byte $%02X", byte);
}

class Lexer {
public:
    explicit Lexer(const AnsiString& text) : text_(text.str()) {}

    const Token& Peek()
    {
        // One token of lookahead: each token is scanned once, however often Peek is called before
        // Next.
        if (!peeked_) {
            next_ = Scan();
            peeked_ = true;
        }
        return next_;
    }

    Token Next()
    {
        Peek();
        peeked_ = false;
        return next_;
    }

private:
    // Returns '\0' past the end, so lookahead at pos_ + 1 needs no bounds check.
    char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipBlanks()
    {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
    }

    Token Scan()
    {
        SkipBlanks();
        Token t;
        // A token carries the line where it starts, after the skipped blanks.
        t.line = line_;
        if (AtEnd())
            return t;
        char c = text_[pos_];
        if (IsNameStart(c))
            ScanName(t);
        else if (c == '\'' || c == '#')
            ScanString(t);
        else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' || (c == '-' && (std::isdigit(static_cast<unsigned char>(At(pos_ + 1))) || At(pos_ + 1) == '$')))
            ScanNumber(t);
        else if (c == '{')
            ScanBinary(t);
        else if (c != '\0' && std::strchr("=:[](),+<>", c)) {
            t.kind = Token::Symbol;
            t.symbol = c;
            ++pos_;
        } else
            Fail(line_, "unexpected " + Shown(c));
        return t;
    }

    // Dotted names (Font.Name) are one token.
    void ScanName(Token& t)
    {
        std::size_t start = pos_;
        // A dot joins only when a name start follows, so "Font.Name" is one token but "A." stops
        // before the dot.
        while (IsNamePart(At(pos_)) || (At(pos_) == '.' && IsNameStart(At(pos_ + 1))))
            ++pos_;
        t.kind = Token::Name;
        t.text = text_.substr(start, pos_ - start);
    }

    // 'quoted'#13#10'fragments' written without blanks between them.
    void ScanString(Token& t)
    {
        t.kind = Token::String;
        std::string value;
        // Example: 'it''s'#13#10'x' yields it's, CR, LF, x. A doubled quote inside a fragment
        // stands for one quote.
        while (At(pos_) == '\'' || At(pos_) == '#') {
            if (text_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    // A quoted fragment may not run past the end of its line.
                    if (AtEnd() || text_[pos_] == '\n' || text_[pos_] == '\r')
                        Fail(line_, "unterminated string");
                    if (text_[pos_] == '\'') {
                        if (At(pos_ + 1) != '\'')
                            break;
                        ++pos_;
                    }
                    value += text_[pos_++];
                }
                ++pos_;
            } else {
                ++pos_;
                Token code;
                if (!std::isdigit(static_cast<unsigned char>(At(pos_))) && At(pos_) != '$')
                    Fail(line_, "character code expected after #");
                ScanNumber(code);
                // The code may be decimal or hex (#$2A), but it must fit in one byte.
                if (code.number < 0 || code.number > 255)
                    Fail(line_, Format("character code #%lld is out of range (0..255)", code.number));
                value += static_cast<char>(code.number);
            }
        }
        t.text = value;
    }

    // Decimal with an optional minus, or hexadecimal after "$".
    void ScanNumber(Token& t)
    {
        bool negative = At(pos_) == '-';
        if (negative)
            ++pos_;
        bool hex = At(pos_) == '$';
        if (hex)
            ++pos_;
        unsigned base = hex ? 16 : 10;
        // A decimal limit of 2^63 for a minus sign lets the smallest long long be read. Hex goes
        // up to 64 bits, so $FFFFFFFFFFFFFFFF becomes -1 through the conversion below.
        unsigned long long limit = hex ? ULLONG_MAX : (negative ? 1ULL << 63 : (1ULL << 63) - 1);
        unsigned long long magnitude = 0;
        int digits = 0;
        for (int d; (d = HexDigit(At(pos_))) >= 0 && unsigned(d) < base; ++pos_, ++digits) {
            // Tests magnitude * base + d <= limit without overflowing: it is true exactly when
            // magnitude <= (limit - d) / base.
            if (magnitude > (limit - d) / base)
                Fail(line_, "number out of range");
            magnitude = magnitude * base + d;
        }
        if (digits == 0)
            Fail(line_, "digits expected");
        // Rejects digits followed by a letter or a dot, such as 12px or 1.5.
        if (IsNamePart(At(pos_)) || At(pos_) == '.')
            Fail(line_, "invalid number");
        t.kind = Token::Number;
        // The negation is done on the unsigned value, so 2^63 negates without signed overflow.
        t.number = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    }

    // { hex digits } that may span lines.
    void ScanBinary(Token& t)
    {
        // An unterminated block is reported at the line of its opening brace.
        int startLine = line_;
        ++pos_;
        std::string bytes;
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(startLine, "unterminated binary data");
            // Blanks and line breaks are allowed anywhere between digits, even inside a byte.
            // Example: {0A 1f} yields the two bytes 0x0A and 0x1F.
            char c = text_[pos_++];
            if (c == '}')
                break;
            int d = HexDigit(c);
            if (d < 0)
                Fail(line_, "hexadecimal digit expected in binary data, found " + Shown(c));
            if (high < 0)
                high = d;
            else {
                bytes += static_cast<char>(high << 4 | d);
                high = -1;
            }
        }
        if (high >= 0)
            Fail(line_, "odd number of hexadecimal digits in binary data");
        t.kind = Token::Binary;
        t.text = bytes;
    }

    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token next_;
    bool peeked_ = false;
};

// ---- values -------------------------------------------------------------------

struct Value {
    enum Kind { String, Number, Identifier, SetOf, List, Binary };
    Value(Kind kind, const AnsiString& text = AnsiString(), long long number = 0) : kind(kind), text(text), number(number) {}
    Kind kind;
    AnsiString text;  // string, identifier or binary bytes
    long long number;
    std::vector<AnsiString> items;  // set elements or list strings
};

AnsiString Describe(const Value& v)
{
    switch (v.kind) {
    case Value::String: return "'" + v.text + "'";
    case Value::Number: return IntToStr(v.number);
    case Value::Identifier: return v.text;
    case Value::SetOf: return "a set";
    case Value::List: return "a string list";
    case Value::Binary: return "binary data";
    }
    return AnsiString();
}

// The type as messages name it: object properties by their class.
AnsiString TypeName(const TPropInfo& info)
{
    // An object property with no type name is named by its class.
    if (info.TypeName.IsEmpty() && info.ObjectClass())
        return info.ObjectClass()->Name();
    return info.TypeName;
}

// ---- the reader ---------------------------------------------------------------

// A component reference waits until the whole description is read: the
// component it names may come later (a form's Menu, a page control's
// ActivePage that is one of its own pages).
struct Fixup {
    TObject* object;
    AnsiString property;
    AnsiString target;
    AnsiString where;  // Component.Property for the message
    int line;
};

class Reader {
public:
    Reader(TComponent* root, const AnsiString& text) : root_(root), lex_(text) {}

    // The components created so far, in creation order.
    const std::vector<TComponent*>& Created() const { return created_; }

    void Read()
    {
        // The root is put into loading state before anything is applied to it.
        root_->SetLoadingState(true);
        ReadObject(nullptr);
        Token rest = lex_.Next();
        if (rest.kind != Token::End)
            Fail(rest.line, "text after the end of the form description");
        // Fixups are resolved only after the end check, once every component in the text exists.
        for (const Fixup& f : fixups_)
            Resolve(f);
    }

private:
    Token Expect(Token::Kind kind, const char* what)
    {
        Token t = lex_.Next();
        if (t.kind != kind)
            Fail(t.line, AnsiString(what) + " expected");
        return t;
    }

    void ExpectSymbol(char c)
    {
        Token t = lex_.Next();
        if (!t.Is(c))
            Fail(t.line, Format("'%c' expected", c));
    }

    AnsiString PlainName(const char* what)
    {
        Token t = Expect(Token::Name, what);
        // Component and class names must be single names, not dotted paths.
        if (t.text.Pos("."))
            Fail(t.line, AnsiString(what) + " expected, found " + t.text);
        return t.text;
    }

    // parent is the enclosing component, nullptr for the root object.
    void ReadObject(TComponent* parent)
    {
        Token head = lex_.Next();
        if (!head.IsWord("object"))
            Fail(head.line, "'object' expected");
        AnsiString name = PlainName("component name");
        ExpectSymbol(':');
        AnsiString className = PlainName("class name");

        // The outer object is the existing root: it is not created, its class name must match, and
        // it takes the description's name.
        TComponent* component = parent ? Create(name, className, parent, head.line) : root_;
        if (!parent) {
            if (!SameText(className, root_->ClassName()))
                Fail(head.line, "the description is of class " + className + ", the form is a " + root_->ClassName());
            root_->SetName(name);
        }
        // Child objects and properties may come in any order within a block.
        for (;;) {
            const Token& t = lex_.Peek();
            if (t.IsWord("end")) {
                lex_.Next();
                return;
            }
            if (t.IsWord("object"))
                ReadObject(component);
            else if (t.kind == Token::Name)
                ReadProperty(component, name);
            else if (t.kind == Token::End)
                Fail(t.line, "'end' expected for " + name);
            else
                Fail(t.line, "property name expected in " + name);
        }
    }

    TComponent* Create(const AnsiString& name, const AnsiString& className, TComponent* parent, int line)
    {
        const TClassInfo* info = FindClass(className);
        if (!info)
            Fail(line, "class " + className + " not found");
        if (!info->Create())
            Fail(line, "class " + className + " cannot be created by name");
        // A duplicate of any component the root already owns, or of the root's own name, is
        // rejected before anything is created.
        if (root_->FindComponent(name) || SameText(name, root_->Name()))
            Fail(line, "a component named " + name + " already exists");
        TComponent* component = info->Create()(root_);
        // The component is recorded before SetName, so ReadForm still deletes it if naming throws.
        created_.push_back(component);
        component->SetLoadingState(true);
        component->SetName(name);
        // The owner is always the root; the parent component is the enclosing object.
        component->SetParentComponent(parent);
        return component;
    }

    // objectName names the object in messages (a component's name, or
    // Component.Collection[index] for a collection item).
    void ReadProperty(TObject* object, const AnsiString& objectName)
    {
        Token name = lex_.Next();
        ExpectSymbol('=');
        AnsiString where = objectName + "." + name.text;
        // A '<' after '=' starts a collection instead of a value.
        if (lex_.Peek().Is('<')) {
            ReadCollection(CollectionOf(object, name, where), where);
            return;
        }
        Value value = ReadValue(name.line);
        try {
            Apply(object, name.text, value, where, name.line);
        } catch (const Exception& e) {
            Fail(name.line, "error reading " + where + ": " + e.Message);
        }
    }

    TCollection* CollectionOf(TObject* object, const Token& name, const AnsiString& where)
    {
        try {
            AnsiString last;
            TObject* holder = Holder(object, name.text, last);
            const TPropInfo* info = GetPropInfo(holder, last);
            if (!info)
                throw Exception("property " + last + " does not exist");
            // Only a class-kind property that holds a TCollection qualifies.
            auto* collection = info->Kind == tkClass ? dynamic_cast<TCollection*>(GetObjectProp(holder, last)) : nullptr;
            if (!collection)
                throw Exception("property " + last + " is not a collection");
            return collection;
        } catch (const Exception& e) {
            Fail(name.line, "error reading " + where + ": " + e.Message);
        }
    }

    // < item properties... end ... >: the collection's items are replaced
    // by those of the description.
    void ReadCollection(TCollection* collection, const AnsiString& where)
    {
        lex_.Next();
        // The '<' is consumed, then the collection is cleared so the description's items replace
        // the old ones.
        collection->Clear();
        for (;;) {
            Token t = lex_.Next();
            if (t.Is('>'))
                return;
            if (!t.IsWord("item"))
                Fail(t.line, "'item' or '>' expected in " + where);
            TCollectionItem* item = collection->Add();
            // The item's name in messages, such as Columns[0] after the owner's path.
            AnsiString itemName = Format("%s[%d]", where, item->Index());
            for (;;) {
                const Token& p = lex_.Peek();
                if (p.IsWord("end")) {
                    lex_.Next();
                    break;
                }
                if (p.kind == Token::Name)
                    ReadProperty(item, itemName);
                else if (p.kind == Token::End)
                    Fail(p.line, "'end' expected for " + itemName);
                else
                    Fail(p.line, "property name expected in " + itemName);
            }
        }
    }

    AnsiString ReadString(Token first)
    {
        AnsiString text = first.text;
        // 'a' + 'b' joins into ab; only string tokens may follow a plus sign.
        while (lex_.Peek().Is('+')) {
            lex_.Next();
            text += Expect(Token::String, "string").text;
        }
        return text;
    }

    Value ReadValue(int line)
    {
        Token t = lex_.Next();
        switch (t.kind) {
        case Token::String:
            return {Value::String, ReadString(t)};
        case Token::Number:
            return {Value::Number, {}, t.number};
        case Token::Name:
            return {Value::Identifier, t.text};
        case Token::Binary:
            return {Value::Binary, t.text};
        case Token::Symbol:
            if (t.symbol == '[') {
                Value v(Value::SetOf);
                // [] gives an empty set.
                if (lex_.Peek().Is(']')) {
                    lex_.Next();
                    return v;
                }
                for (;;) {
                    v.items.push_back(PlainName("set element"));
                    Token sep = lex_.Next();
                    if (sep.Is(']'))
                        return v;
                    if (!sep.Is(','))
                        Fail(sep.line, "',' or ']' expected in set");
                }
            }
            if (t.symbol == '(') {
                Value v(Value::List);
                // List strings follow one another without separators up to ')'; each one may
                // itself be a + concatenation.
                while (!lex_.Peek().Is(')'))
                    v.items.push_back(ReadString(Expect(Token::String, "string or ')'")));
                lex_.Next();
                return v;
            }
            break;
        case Token::End:
            break;
        }
        // At the end of the text, the error points at the property's line rather than at the end
        // of the text.
        Fail(t.kind == Token::End ? line : t.line, "value expected");
    }

    // Follows Font.Style to the object that holds Style; raises when a step
    // is not an assigned object property.
    static TObject* Holder(TObject* object, const AnsiString& path, AnsiString& last)
    {
        AnsiString rest = path;
        // Pos is 1-based and returns 0 when no dot is found. Example: "Font.Style" steps to Font
        // and leaves last = "Style".
        for (int dot; (dot = rest.Pos(".")) != 0;) {
            AnsiString step = rest.SubString(1, dot - 1);
            rest = rest.SubString(dot + 1, rest.Length());
            const TPropInfo* info = GetPropInfo(object, step);
            if (!info)
                throw Exception("property " + step + " does not exist");
            if (info->Kind != tkClass)
                throw Exception("property " + step + " is not an object");
            object = GetObjectProp(object, step);
            if (!object)
                throw Exception("property " + step + " holds no object");
        }
        last = rest;
        return object;
    }

    void Apply(TObject* target, const AnsiString& path, const Value& v, const AnsiString& where, int line)
    {
        AnsiString name;
        TObject* object = Holder(target, path, name);

        if (v.kind == Value::Binary) {
            auto* persistent = dynamic_cast<TPersistent*>(object);
            TMemoryStream data;
            // The bytes are handed over as a memory stream rewound to its start.
            data.WriteBuffer(v.text.data(), v.text.Length());
            data.SetPosition(0);
            if (!persistent || !persistent->ReadBinaryProperty(name, data))
                throw Exception("property " + name + " does not exist");
            return;
        }
        if (v.kind == Value::List) {
            auto* strings = dynamic_cast<TStrings*>(object);
            // A parenthesised list is accepted only for a path ending in Strings whose holder is a
            // TStrings.
            if (!strings || !SameText(name, "Strings"))
                throw Exception("a string list is only valid for the Strings of a string list property");
            strings->BeginUpdate();
            try {
                strings->Clear();
                for (const AnsiString& s : v.items)
                    strings->Add(s);
            } catch (...) {
                // EndUpdate runs on both paths, so BeginUpdate and EndUpdate stay paired when Add
                // throws.
                strings->EndUpdate();
                throw;
            }
            strings->EndUpdate();
            return;
        }

        const TPropInfo* info = GetPropInfo(object, name);
        if (!info)
            throw Exception("property " + name + " does not exist");
        if (!info->Writable())
            throw Exception("property " + name + " is read-only");
        AnsiString invalid = "invalid value " + Describe(v) + " for property of type " + TypeName(*info);

        switch (v.kind) {
        case Value::String:
            // A character property takes a text of one character: '*' or #42.
            if (info->Kind == tkChar) {
                // A one-character text is stored by its code; AnsiString indexing starts at 1.
                if (v.text.Length() != 1 || !SetOrdProp(object, name, static_cast<unsigned char>(v.text[1])))
                    throw Exception(invalid);
                return;
            }
            if (!SetStrProp(object, name, v.text))
                throw Exception(invalid);
            return;
        case Value::Number:
            // Descriptions written before characters had their own kind
            // give a character as its code.
            if (info->Kind == tkChar) {
                if (v.number < 0 || v.number > 255 || !SetOrdProp(object, name, v.number))
                    throw Exception(invalid);
                return;
            }
            // tkInteger accepts INT_MIN..UINT_MAX, so both -1 and $FFFFFFFF (4294967295) pass,
            // while 4294967296 gets the range message.
            if (info->Kind == tkInteger && (v.number < INT_MIN || v.number > static_cast<long long>(UINT_MAX)))
                throw Exception(Format("value %lld is out of range for property of type %s", v.number, TypeName(*info)));
            if ((info->Kind != tkInteger && info->Kind != tkInt64) || !SetOrdProp(object, name, v.number))
                throw Exception(invalid);
            return;
        case Value::SetOf:
            if (info->Kind != tkSet)
                throw Exception(invalid);
            // Every element is checked first, so the message names the one that does not belong.
            for (const AnsiString& element : v.items)
                if (GetEnumValue(*info, element) < 0)
                    throw Exception(element + " is not an element of " + info->TypeName);
            // The set is rebuilt as text, e.g. [a,b], for SetSetProp.
            if (!SetSetProp(object, name, "[" + JoinSet(v.items) + "]"))
                throw Exception(invalid);
            return;
        case Value::Identifier:
            ApplyIdentifier(object, *info, v.text, where, line, invalid);
            return;
        case Value::List:
        case Value::Binary:
            break;
        }
    }

    static AnsiString JoinSet(const std::vector<AnsiString>& items)
    {
        AnsiString text;
        for (const AnsiString& item : items)
            text += (text.IsEmpty() ? "" : ",") + item;
        return text;
    }

    void ApplyIdentifier(TObject* object, const TPropInfo& info, const AnsiString& identifier, const AnsiString& where, int line,
                         const AnsiString& invalid)
    {
        switch (info.Kind) {
        case tkEnumeration:
            if (!SetEnumProp(object, info.Name, identifier))
                throw Exception(invalid);
            return;
        case tkInteger:
        case tkInt64: {
            long long value = 0;
            // The identifier is translated through IdentToIntOf for the property's type name, then
            // stored.
            if (!IdentToIntOf(info.TypeName, identifier, value) || !SetOrdProp(object, info.Name, value))
                throw Exception(invalid);
            return;
        }
        case tkMethod:
            BindEvent(object, info, identifier);
            return;
        case tkClass:
            // A component reference only queues a fixup here; Resolve assigns it after reading.
            fixups_.push_back({object, info.Name, identifier, where, line});
            return;
        default:
            throw Exception(invalid);
        }
    }

    void BindEvent(TObject* object, const TPropInfo& info, const AnsiString& methodName)
    {
        // Event handlers are looked up only among the root class's published methods.
        const std::any* method = root_->ClassInfo().FindMethod(methodName);
        if (!method)
            throw Exception(methodName + " is not a published method of " + root_->ClassName());
        auto rebinder = Rebinders().find(std::type_index(method->type()));
        if (rebinder == Rebinders().end())
            throw Exception("the event type of method " + methodName + " is not registered with the form reader");
        // The method's closure expects the object of the class that declares
        // it: the form itself, whatever base class pointer we hold.
        std::any bound = rebinder->second(*method, dynamic_cast<void*>(root_));
        if (!SetMethodProp(object, info.Name, bound))
            throw Exception("method " + methodName + " does not fit event type " + TypeName(info));
    }

    void Resolve(const Fixup& f)
    {
        // The root's own name is checked first, then the components it owns.
        TComponent* target = SameText(f.target, root_->Name()) ? root_ : root_->FindComponent(f.target);
        if (!target)
            Fail(f.line, "error reading " + f.where + ": component " + f.target + " not found");
        if (!SetObjectProp(f.object, f.property, target))
            Fail(f.line, "error reading " + f.where + ": " + f.target + " (" + target->ClassName() + ") does not fit property of type " +
                             TypeName(*GetPropInfo(f.object, f.property)));
    }

    TComponent* root_;
    Lexer lex_;
    std::vector<TComponent*> created_;
    std::vector<Fixup> fixups_;
};

}  // namespace

void RegisterFormEventRebinder(const std::type_info& closureType, TFormEventRebinder rebinder)
{
    // Replaces any rebinder already registered for that type, TNotifyEvent included.
    Rebinders()[std::type_index(closureType)] = rebinder;
}

void ReadForm(TComponent* root, const AnsiString& text)
{
    Reader reader(root, text);
    try {
        reader.Read();
    } catch (...) {
        // A form that failed to read keeps none of the components it got.
        const auto& created = reader.Created();
        // Components are deleted newest first. The root stays, with its loading state cleared.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            delete *it;
        root->SetLoadingState(false);
        throw;
    }
    std::vector<TComponent*> loaded = {root};
    loaded.insert(loaded.end(), reader.Created().begin(), reader.Created().end());
    // Loading state is cleared on every component before any Loaded runs, so each Loaded sees the
    // others already out of loading.
    for (TComponent* component : loaded)
        component->SetLoadingState(false);
    for (TComponent* component : loaded)
        component->Loaded();
}

#ifdef _WIN32
bool ReadFormResource(TComponent* root, const AnsiString& resourceName)
{
    // Resource memory belongs to the module image: nothing to free.
    HRSRC info = FindResourceW(nullptr, GbkToWide(resourceName).c_str(), RT_RCDATA);
    // A resource that is not there answers false; one that is there but cannot be loaded throws.
    if (!info)
        return false;
    HGLOBAL handle = LoadResource(nullptr, info);
    const void* data = handle ? LockResource(handle) : nullptr;
    if (!data)
        throw EReadError("form description " + resourceName + " cannot be loaded");
    // The length comes from SizeofResource.
    ReadForm(root, AnsiString(static_cast<const char*>(data), static_cast<int>(SizeofResource(nullptr, info))));
    return true;
}
#else
// Only the Win32 program carries resources.
bool ReadFormResource(TComponent* root, const AnsiString& resourceName) { return false; }
#endif
