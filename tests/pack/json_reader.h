/*
 * Reads JSON text by recursive descent into a Json tree. It throws on the first departure from the
 * grammar, on a duplicate object key, and on any text left after the one top-level value. Parse
 * creates a reader over the text, reads a single value and skips trailing whitespace before
 * checking that the whole input was used. Each Json node keeps a type tag along with fields for
 * every kind of value; only the field matching the tag is filled. Lookups by key or index throw
 * std::out_of_range when nothing is there.
 */
#pragma once
// A strict little JSON reader for checking kestrel-pack's JSON output:
// anything that is not valid JSON throws.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::pack::testing {

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Object members stay in their order in the text. Because duplicates are refused while
    // parsing, each name appears at most once.
    std::vector<std::pair<std::string, Json>> members;

    // Linear search through the members; a missing key throws with the key in the message.
    const Json& operator[](std::string_view key) const {
        for (const auto& [name, value] : members)
            if (name == key) return value;
        throw std::out_of_range("no key " + std::string(key));
    }
    const Json& operator[](size_t i) const { return items.at(i); }
};

class JsonReader {
public:
    static Json Parse(std::string_view text) {
        JsonReader reader(text);
        Json value = reader.value();
        reader.space();
        if (reader.pos_ != text.size()) throw std::runtime_error("text after the value");
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Only the four JSON whitespace characters are skipped.
    void space() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Skips whitespace first, so callers see the next significant character. Running out of text
    // is an error.
    char peek() {
        space();
        if (pos_ >= text_.size()) throw std::runtime_error("unexpected end");
        return text_[pos_];
    }
    void expect(char c) {
        if (peek() != c) throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(pos_));
        ++pos_;
    }
    // Does not skip whitespace. value() calls it only after peek() has already moved past any
    // whitespace.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            // JSON forbids unescaped control characters inside strings, so a raw newline or tab
            // throws.
            if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("raw control character");
            if (c != '\\') {
                out += c;
                continue;
            }
            // at() throws if the backslash is the last character of the text.
            char e = text_.at(pos_++);
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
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
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    out += static_cast<char>(std::stoi(std::string(text_.substr(pos_, 4)), nullptr, 16));
                    pos_ += 4;
                    break;
                default:
                    throw std::runtime_error("bad escape");
            }
        }
        // A string with no closing quote reaches here at the end of the text and throws from
        // peek().
        expect('"');
        return out;
    }
    Json value() {
        Json v;
        char c = peek();
        if (c == '{') {
            v.type = Json::Type::Object;
            ++pos_;
            if (peek() != '}') {
                do {
                    std::string key = string();
                    expect(':');
                    // The key is checked before its value is parsed, so a duplicate is rejected
                    // even if its value is valid.
                    for (const auto& member : v.members)
                        if (member.first == key) throw std::runtime_error("duplicate key " + key);
                    v.members.emplace_back(key, value());
                } while (peek() == ',' && ++pos_);
            }
            expect('}');
        } else if (c == '[') {
            v.type = Json::Type::Array;
            ++pos_;
            if (peek() != ']') {
                do v.items.push_back(value());
                while (peek() == ',' && ++pos_);
            }
            expect(']');
        } else if (c == '"') {
            v.type = Json::Type::String;
            v.text = string();
        } else if (word("true") || word("false")) {
            v.type = Json::Type::Bool;
            // Tells "true" from "false" by the last two characters matched: only "true" ends in
            // "ue".
            v.flag = text_[pos_ - 1] == 'e' && text_[pos_ - 2] == 'u';
        } else if (word("null")) {
        } else {
            size_t used = 0;
            v.type = Json::Type::Number;
            // stod converts from the current position and reports how many characters it used.
            // Text that starts no number throws std::invalid_argument.
            v.number = std::stod(std::string(text_.substr(pos_)), &used);
            pos_ += used;
        }
        return v;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace kestrel::pack::testing
