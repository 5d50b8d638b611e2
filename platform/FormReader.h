// The form-description reader: builds a form's components from its text
// description (embedded in the program as a resource) and sets their
// published properties by name.
//
// The text format:
//
//   object MainForm: TMainForm
//     Caption = 'Title'#13#10'second line'
//     Color = clBtnFace           (identifier of an integer type, e.g. TColor)
//     Font.Height = -11           (property of a sub-object)
//     Menu = mm1                  (component of the form, may come later)
//     object Panel1: TPanel       (created, owned by the form, parent MainForm)
//       Tag = $10
//       Align = alClient          (enumeration; True/False for Booleans)
//       Anchors = [akLeft, akTop] (set)
//       OnClick = Panel1Click     (published method of the form)
//       object List1: TListBox    (parent Panel1)
//         Items.Strings = (
//           'one'
//           'two')
//       end
//     end
//     object Skin1: TSkin
//       SkinStream = {
//         0400000001020304}       (handed to the component's ReadBinaryProperty)
//       Items = <                 (collection: its items replaced by these)
//         item
//           Name = 'first'        (properties of the new item)
//         end>
//     end
//   end
//
// Strings are quoted fragments with '' for a quote, joined without blanks
// to #nnn byte codes (0..255); a value may continue on the next line after
// "+". The reader works on GBK bytes: the description files are UTF-8 in
// the source tree and the build converts them to GBK (add_form_resources in
// cmake/FormResources.cmake), so quoted text reaches the properties as the
// program's own AnsiString text.
//
// Threads: the user-interface thread, like the components it creates.
#pragma once

#include <any>
#include <typeinfo>

#include "Classes.h"
#include "SysUtils.h"

// Reads the description onto root: the outermost object must be of root's
// class and its properties are set on root; every nested object is created
// by its registered class name, owned by root in description order, and
// given the enclosing object as parent component. Every component read
// (root first) carries csLoading and csReading until the whole description
// and its component references are done; then Loaded() runs on each in
// creation order. Raises EReadError naming the line (and the component and
// property) for an unknown class, property or identifier, a bad value or
// bad syntax; the components this read created are freed then, and root
// keeps csLoading since its description was not read to the end.
void ReadForm(TComponent* root, const AnsiString& text);

// Reads the form description stored as the RCDATA resource resourceName
// (the form's class name) of the program; false when there is none.
bool ReadFormResource(TComponent* root, const AnsiString& resourceName);

// The component `name` that the description placed on form, of class T
// (which the code relies on); raises EReadError naming the form, the name
// and the class when there is none.
template <class T>
T* DescribedComponent(const TComponent& form, const char* name)
{
    auto* component = dynamic_cast<T*>(form.FindComponent(name));
    if (!component)
        throw EReadError(Format("The form description of %s has no %s of class %s", form.ClassName().c_str(), name,
                                T::StaticClassInfo().Name().c_str()));
    return component;
}

// Events are bound to the form's published methods by rebinding the
// method's closure to the form, which needs the closure type. TNotifyEvent
// is known; a unit that declares an event type of its own registers it
// once, before forms that use it are read:
//   RegisterFormEventType<TDrawItemEvent>();
using TFormEventRebinder = std::any (*)(const std::any& method, void* object);
void RegisterFormEventRebinder(const std::type_info& closureType, TFormEventRebinder rebinder);

template <class Closure>
void RegisterFormEventType()
{
    RegisterFormEventRebinder(typeid(Closure), [](const std::any& method, void* object) {
        return std::any(std::any_cast<const Closure&>(method).Rebound(object));
    });
}
