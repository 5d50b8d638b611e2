// What each field of the module's parameter set may hold before it goes to
// the module: one table of rules, checked on the window's fields before a
// write sends its first command and on a parameter file before it fills the
// window. Plain functions on the record, free of windows.h. docs/configurator.md
// gives the reason for every limit.
#pragma once

#include "ConfigText.h"

#include <optional>
#include <span>

// What a field's value must be.
enum TValueRule {
    vrText,     // free text of at most MaxLength bytes
    vrItem,     // one of Items, whole and case-sensitive
    vrIndex,    // an index field: one of Items chosen (the value is its number)
    vrNumber,   // decimal digits, Min to Max (or 0 where ZeroIsOff)
    vrAddress,  // a dotted quad: four numbers 0 to 255
    vrMask,     // a dotted quad whose one bits come first
};

struct TFieldRule {
    const char* Label;    // as the window shows it, without the colon
    const char* Control;  // the window's control that holds the field
    // The text field or choice field; nullptr for the two index fields.
    AnsiString TModuleParams::*Field;
    int Line;      // the command and parameter-file line: 1 UART, 2 WIFI, 3 DSC
    int Protocol;  // ProtocolNone: travels with every write; else only with that protocol
    TValueRule Rule;
    std::span<const char* const> Items{};  // vrItem, vrIndex
    int Min = 0;                           // vrNumber
    int Max = 0;
    bool ZeroIsOff = false;    // vrNumber: 0 switches the feature off
    bool NoneAllowed = false;  // "none", the module's word for a value not set
    bool MayBeEmpty = false;   // vrText
    int MaxLength = 0;         // vrText, in bytes
};

// Every field of the record, in the order the commands carry them.
std::span<const TFieldRule> FieldRules();
// The rule of the field a control holds, or nullptr.
const TFieldRule* FindFieldRule(const char* control);

// What is wrong with a value by its rule ("不能为空", ...), or an empty text
// when nothing is. An index field's value is its number ("0", "-1").
AnsiString ValueProblem(const TFieldRule& rule, const AnsiString& value);
// A field's value as the rule reads it from the record.
AnsiString FieldValue(const TFieldRule& rule, const TModuleParams& params);

struct TRuleFailure {
    const TFieldRule* Field;  // nullptr: the file's line as a whole is wrong
    int Line;
    AnsiString Problem;
};

// The first field that a write would send and that breaks its rule, in the
// order the commands carry them; nothing when every one keeps its rule.
std::optional<TRuleFailure> CheckParams(const TModuleParams& params);

// Reads a parameter file's text (LF line ends) into params under the same
// rules. A file with three lines of the export text's form, each carrying
// exactly its fields, whose values all keep their rules, fills the fields it
// carries; any other leaves params as it was and tells the first line and
// field that are wrong. One line end after the last line is allowed.
std::optional<TRuleFailure> ReadParamFileText(const AnsiString& text, TModuleParams& params);

// The message boxes' texts: "“WIFI密码”不能为空。" for a window field,
// "参数文件第2行“WIFI密码”不能为空。" for a file.
AnsiString FieldMessage(const TRuleFailure& failure);
AnsiString FileMessage(const TRuleFailure& failure);
