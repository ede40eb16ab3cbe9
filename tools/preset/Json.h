// A small strict JSON reader for the bank sources: RFC 8259 grammar only (no
// comments, no trailing commas, no NaN), strings must be valid UTF-8, an
// object may not repeat a key, and nesting is limited so that no input can
// exhaust the stack. Every value remembers the line it starts on, so later
// checks can point at the offending line too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::json {

struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type = Type::Null;
    int line = 1;
    bool boolean = false;
    double number = 0.0;
    std::string text;            // String
    std::vector<Value> items;    // Array
    std::vector<Value> members;  // Object, in file order, each with its key
    std::string key;             // the key of an object member

    const Value* find(std::string_view key) const;
};

const char* typeName(Value::Type type);

struct ParseResult {
    Value value;
    std::string error;  // "line N: ..." when the text is refused
    bool ok() const { return error.empty(); }
};

constexpr int kMaxDepth = 64;

ParseResult parse(std::string_view text);

}  // namespace ostrel::json
