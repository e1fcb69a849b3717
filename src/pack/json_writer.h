#pragma once
// A small streaming JSON writer: keys in the order written, two-space
// indentation, strings escaped (input is UTF-8).

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::pack {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next value's key, inside an object.
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(int64_t number);
    void value(bool flag);

    // Ends the document with a line break.
    void finish() { out_ << '\n'; }

private:
    void beforeValue();
    void newline();
    void close(char bracket);

    std::ostream& out_;
    std::vector<bool> hasMembers_;  // per open container
    bool afterKey_ = false;
};

// The JSON form of a string, quotes included.
std::string JsonQuote(std::string_view text);

}  // namespace kestrel::pack
