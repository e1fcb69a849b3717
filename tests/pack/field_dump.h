#pragma once
// Every field of a header or record as "name -> value text", so that tests
// compare a table of expected values against what was read back.

#include <map>
#include <string>

#include "payload/format.h"

namespace kestrel::pack::testing {

struct FieldDump {
    std::map<std::string, std::string>& fields;

    void operator()(FieldAt at, const int32_t& v) const { fields[std::string(at.name)] = std::to_string(v); }
    void operator()(FieldAt at, const bool& v) const { fields[std::string(at.name)] = v ? "true" : "false"; }
    void operator()(FieldAt at, const uint8_t& v) const { fields[std::string(at.name)] = std::to_string(v); }
    template <class Text>
    void operator()(FieldAt at, const PaddedText<Text>& f) const {
        fields[std::string(at.name)] = f.text;
    }
    template <class Text>
    void operator()(FieldAt at, const ShortText<Text>& f) const {
        fields[std::string(at.name)] = f.text;
    }
};

template <class Record, class Visitor>
std::map<std::string, std::string> Dump(const Record& record, Visitor visit) {
    std::map<std::string, std::string> fields;
    visit(record, FieldDump{fields});
    return fields;
}

}  // namespace kestrel::pack::testing
