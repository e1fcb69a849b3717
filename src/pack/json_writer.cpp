/*
 * Writes JSON as a stream of calls, without buffering. hasMembers_ holds one flag per open
 * container; beforeValue uses the innermost flag to put a comma before every member but the first
 * and to start each member on a new indented line. afterKey_ keeps a value on its key's line.
 * Inside an object, each value must come right after a call to key. For example, beginObject,
 * key("a"), value(1), endObject writes "{", then a line with two spaces and "a": 1, then "}".
 */
#include "json_writer.h"

#include <cstdio>

namespace kestrel::pack {

std::string JsonQuote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    quoted += escape;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

void JsonWriter::newline() {
    out_ << '\n';
    // The indent depth equals the number of open containers.
    for (size_t i = 0; i < hasMembers_.size(); ++i) out_ << "  ";
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value gets no comma and no line break.
    if (hasMembers_.empty()) return;
    if (hasMembers_.back()) out_ << ',';
    hasMembers_.back() = true;
    newline();
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ << JsonQuote(name) << ": ";
    afterKey_ = true;
}

void JsonWriter::beginObject() {
    beforeValue();
    out_ << '{';
    hasMembers_.push_back(false);
}

void JsonWriter::close(char bracket) {
    // The flag is popped before the newline, so the closing bracket lines up with its opener. An
    // empty container stays on one line as {} or [].
    bool any = hasMembers_.back();
    hasMembers_.pop_back();
    if (any) newline();
    out_ << bracket;
}

void JsonWriter::endObject() { close('}'); }

void JsonWriter::beginArray() {
    beforeValue();
    out_ << '[';
    hasMembers_.push_back(false);
}

void JsonWriter::endArray() { close(']'); }

void JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ << JsonQuote(text);
}

void JsonWriter::value(int64_t number) {
    beforeValue();
    out_ << number;
}

void JsonWriter::value(bool flag) {
    beforeValue();
    out_ << (flag ? "true" : "false");
}

}  // namespace kestrel::pack
