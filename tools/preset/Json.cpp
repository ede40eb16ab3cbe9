/*
 * Turns JSON text into a tree of Value objects by recursive descent, working directly on the
 * caller's string view. A single Parser carries the read position, the line counter and the error
 * text. Each grammar step starts with the position on its first character and leaves it just past
 * its last. A step that fails records a message and returns false, and its callers return false in
 * turn, so parsing ends at the first problem. Callers must check ok() before using the tree,
 * because a refused text can leave a partly filled one behind.
 */
#include "tools/preset/Json.h"

#include <cmath>
#include <cstdlib>

namespace ostrel::json {

// Linear search in file order; a value that is no object has no members and gives nullptr. The
// pointer refers into the members vector, so it is valid only until that vector grows or goes
// away.
const Value* Value::find(std::string_view key) const {
    for (const auto& member : members)
        if (member.key == key) return &member;
    return nullptr;
}

// The names carry their article so that they fit straight into a sentence such as "expected a
// number, found a string".
const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "a boolean";
        case Value::Type::Number:
            return "a number";
        case Value::Type::String:
            return "a string";
        case Value::Type::Array:
            return "an array";
        case Value::Type::Object:
            return "an object";
    }
    // Reached only by a value that is none of the enumerators.
    return "a value";
}

namespace {

// Holds a view and not a copy, so the text must outlive the parser. The strings it puts into the
// tree are copies and do not depend on the text afterwards.
class Parser {
public:
    explicit Parser(std::string_view text) : text(text) {}

    ParseResult run() {
        ParseResult result;
        // An editor's byte-order mark is not content.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
        skipSpace();
        if (!parseValue(result.value, 0)) {
            result.error = error;
            return result;
        }
        skipSpace();
        // A complete value may be followed by white space alone: "[] []" is refused here although
        // its first array parsed well.
        if (pos != text.size()) fail("unexpected text after the end of the document");
        result.error = error;
        return result;
    }

private:
    // Keeps the first message only, with the line reached at that moment. It returns false so that
    // a step can record the problem and give up in one statement.
    bool fail(const std::string& message) {
        if (error.empty()) error = "line " + std::to_string(line) + ": " + message;
        return false;
    }

    bool atEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches no grammar character, so callers can compare without testing
    // atEnd() first. A real NUL byte in the text looks the same here; describeHere() tells the two
    // apart.
    char peek() const { return atEnd() ? '\0' : text[pos]; }

    // The one place that counts lines. That is enough because parseString() refuses a raw line
    // break, and a CR LF pair counts once, through its '\n'.
    void skipSpace() {
        while (!atEnd()) {
            const char c = text[pos];
            if (c == '\n')
                ++line;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++pos;
        }
    }

    std::string describeHere() const {
        if (atEnd()) return "the end of the text";
        // Unsigned, because a byte from 0x80 up could otherwise be negative and would spoil both
        // the range test and the table index below.
        const unsigned char c = (unsigned char)text[pos];
        if (c >= 0x20 && c < 0x7F) return std::string("'") + (char)c + "'";
        char hex[8];
        static const char digits[] = "0123456789ABCDEF";
        hex[0] = '0';
        hex[1] = 'x';
        hex[2] = digits[c >> 4];
        hex[3] = digits[c & 15];
        hex[4] = 0;
        return std::string("byte ") + hex;
    }

    // Chooses the rule from one character. The line is stored before anything is consumed, so an
    // array spanning several lines reports the line of its '[', and an object member the line of
    // its value rather than its key.
    bool parseValue(Value& out, int depth) {
        out.line = line;
        const char c = peek();
        switch (c) {
            case '{':
                return parseObject(out, depth);
            case '[':
                return parseArray(out, depth);
            case '"':
                out.type = Value::Type::String;
                return parseString(out.text);
            case 't':
                out.type = Value::Type::Bool;
                out.boolean = true;
                return literal("true");
            case 'f':
                out.type = Value::Type::Bool;
                out.boolean = false;
                return literal("false");
            case 'n':
                out.type = Value::Type::Null;
                return literal("null");
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    out.type = Value::Type::Number;
                    return parseNumber(out.number);
                }
                return fail("expected a value, found " + describeHere());
        }
    }

    // Matches just the letters of the word. In "trueish" the first four pass, and the caller then
    // refuses the 'i' because it expects a separator or the end.
    bool literal(std::string_view word) {
        if (text.substr(pos, word.size()) != word) return fail("expected a value, found " + describeHere());
        pos += word.size();
        return true;
    }

    // The outermost value has depth 0, so 64 nested containers pass and the 65th is refused. This
    // bounds the recursion through parseValue(); scalars do not recurse and need no check.
    bool enter(int depth) {
        if (depth >= kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
    }

    bool parseArray(Value& out, int depth) {
        out.type = Value::Type::Array;
        if (!enter(depth)) return false;
        ++pos;  // '['
        skipSpace();
        if (peek() == ']') {
            ++pos;
            return true;
        }
        for (;;) {
            skipSpace();
            // The element is built in place. The reference to it stays valid during the recursive
            // call, which adds only to the element's own vectors.
            out.items.emplace_back();
            if (!parseValue(out.items.back(), depth + 1)) return false;
            skipSpace();
            if (peek() == ',') {
                ++pos;
                skipSpace();
                // Without this test the loop would try to parse ']' as a value and give a less
                // helpful message.
                if (peek() == ']') return fail("trailing comma before ']'");
                continue;
            }
            if (peek() == ']') {
                ++pos;
                return true;
            }
            return fail("expected ',' or ']', found " + describeHere());
        }
    }

    bool parseObject(Value& out, int depth) {
        out.type = Value::Type::Object;
        if (!enter(depth)) return false;
        ++pos;  // '{'
        skipSpace();
        if (peek() == '}') {
            ++pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') return fail("expected a quoted key, found " + describeHere());
            std::string key;
            if (!parseString(key)) return false;
            if (out.find(key)) return fail("duplicate key \"" + key + "\"");
            skipSpace();
            if (peek() != ':') return fail("expected ':' after the key \"" + key + "\", found " + describeHere());
            ++pos;
            skipSpace();
            out.members.emplace_back();
            // The messages above still need the key, so it is moved only now. parseValue() fills
            // the same Value and leaves its key alone.
            out.members.back().key = std::move(key);
            if (!parseValue(out.members.back(), depth + 1)) return false;
            skipSpace();
            if (peek() == ',') {
                ++pos;
                skipSpace();
                if (peek() == '}') return fail("trailing comma before '}'");
                continue;
            }
            if (peek() == '}') {
                ++pos;
                return true;
            }
            return fail("expected ',' or '}', found " + describeHere());
        }
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool readHex4(unsigned& out) {
        // pos does not pass the end of the text, so the subtraction cannot wrap.
        if (text.size() - pos < 4) return fail("\\u needs four hexadecimal digits");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = hexValue(text[pos + k]);
            if (v < 0) return fail("\\u needs four hexadecimal digits");
            out = out * 16 + (unsigned)v;
        }
        pos += 4;
        return true;
    }

    // Packs the code point into one to four bytes, six bits in each continuation byte. U+00E9, for
    // example, becomes 0xC3 0xA9. The caller has already combined or refused surrogates.
    static void appendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += (char)cp;
        } else if (cp < 0x800) {
            s += (char)(0xC0 | (cp >> 6));
            s += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += (char)(0xE0 | (cp >> 12));
            s += (char)(0x80 | ((cp >> 6) & 0x3F));
            s += (char)(0x80 | (cp & 0x3F));
        } else {
            s += (char)(0xF0 | (cp >> 18));
            s += (char)(0x80 | ((cp >> 12) & 0x3F));
            s += (char)(0x80 | ((cp >> 6) & 0x3F));
            s += (char)(0x80 | (cp & 0x3F));
        }
    }

    // One UTF-8 sequence starting at pos, validated (no overlongs, no
    // surrogates, nothing above U+10FFFF) and copied.
    bool copyUtf8(std::string& out) {
        const unsigned char lead = (unsigned char)text[pos];
        int extra = 0;
        unsigned cp = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return fail("invalid UTF-8 in a string");
        }
        // The sequence needs extra + 1 bytes, so having exactly extra left is already too few.
        if (text.size() - pos <= (size_t)extra) return fail("invalid UTF-8 in a string");
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = (unsigned char)text[pos + k];
            if ((c & 0xC0) != 0x80) return fail("invalid UTF-8 in a string");
            cp = (cp << 6) | (c & 0x3F);
        }
        const unsigned smallest[4] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes and catches overlong forms:
        // 0xE0 0x80 0x80 decodes to 0, below the 0x800 that three bytes require.
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("invalid UTF-8 in a string");
        out.append(text.substr(pos, (size_t)extra + 1));
        pos += (size_t)extra + 1;
        return true;
    }

    // Appends the decoded text to out, which the callers pass in empty. Plain ASCII, UTF-8
    // sequences and escapes each advance pos by themselves.
    bool parseString(std::string& out) {
        ++pos;  // opening quote
        for (;;) {
            if (atEnd()) return fail("unterminated string");
            const unsigned char c = (unsigned char)text[pos];
            if (c == '"') {
                ++pos;
                return true;
            }
            // Line breaks get their own message since they usually mean a forgotten closing quote.
            // The counter has not moved yet, so the error names the line of the string itself.
            if (c < 0x20)
                return fail(c == '\n' ? "unterminated string (line break inside it)"
                                      : "control character inside a string");
            if (c >= 0x80) {
                if (!copyUtf8(out)) return false;
                continue;
            }
            ++pos;
            if (c != '\\') {
                out += (char)c;
                continue;
            }
            if (atEnd()) return fail("unterminated string");
            const char e = text[pos++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!readHex4(cp)) return false;
                    // A low half is valid only straight after a high half, which the branch below
                    // reads together with it.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("unpaired surrogate in a \\u escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (text.substr(pos, 2) != "\\u") return fail("unpaired surrogate in a \\u escape");
                        pos += 2;
                        if (!readHex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    // The character is quoted only if it is printable ASCII, which keeps stray
                    // bytes out of the message.
                    if ((unsigned char)e >= 0x20 && (unsigned char)e < 0x7F)
                        return fail(std::string("unknown escape '\\") + e + "'");
                    return fail("unknown escape in a string");
            }
        }
    }

    bool digits() {
        if (!(peek() >= '0' && peek() <= '9')) return false;
        while (peek() >= '0' && peek() <= '9') ++pos;
        return true;
    }

    // Checks the grammar by hand first, because strtod() alone would also take forms JSON forbids,
    // such as "+1", ".5", "0x10" or "inf".
    bool parseNumber(double& out) {
        const size_t start = pos;
        if (peek() == '-') ++pos;
        if (peek() == '0') {
            ++pos;
            if (peek() >= '0' && peek() <= '9') return fail("numbers may not have leading zeros");
        } else if (!digits()) {
            // Only a '-' can lead here, since parseValue() calls this for a digit or a minus sign.
            return fail("expected digits after '-'");
        }
        if (peek() == '.') {
            ++pos;
            if (!digits()) return fail("expected digits after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            if (peek() == '+' || peek() == '-') ++pos;
            if (!digits()) return fail("expected digits in the exponent");
        }
        // strtod() needs a terminated string, which a view into the text does not provide.
        const std::string token(text.substr(start, pos - start));
        out = std::strtod(token.c_str(), nullptr);
        // An exponent such as 1e999 overflows to infinity and is refused; one that is too small,
        // such as 1e-999, is still finite and passes.
        if (!std::isfinite(out)) return fail("number " + token + " is out of range");
        return true;
    }

    std::string_view text;
    size_t pos = 0;
    int line = 1;
    std::string error;
};

}  // namespace

ParseResult parse(std::string_view text) { return Parser(text).run(); }

}  // namespace ostrel::json
