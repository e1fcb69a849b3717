/*
 * Prints a payload as text or as JSON. Both forms cover the same data in the same order: header,
 * strings, then items, masks, enter sounds and melodies. The Visit*Fields functions call a printer
 * with each field's name and typed value, and TextFieldPrinter and JsonFieldPrinter overload on
 * that type. Colour fields get a hex form in the text dump only. Effect selections are expanded to
 * effect names in both forms, and stored text is converted to UTF-8.
 */
#include "inspect.h"

#include <cstdio>
#include <iomanip>
#include <type_traits>

#include "ansi_text.h"
#include "effect_selection.h"
#include "json_writer.h"
#include "trans/catalogue.h"

namespace kestrel::pack {
using namespace authoring;
namespace {

bool IsColourField(std::string_view name) {
    // Fields are matched by name: any name containing "Color", plus LogoTransparent.
    return name.find("Color") != std::string_view::npos || name == "LogoTransparent";
}

bool IsSelectionField(std::string_view name) { return name == "Effect" || name == "Effects"; }

std::string DescribeColour(int32_t value) {
    // The no-transparent marker is checked before the negative test.
    if (value == kNoTransparentColor) return "none";
    if (value < 0) return "system colour";
    char text[16];
    // The lowest byte prints first: 0x0000FF gives "#FF0000", and 0x123456 gives "#563412".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    return text;
}

std::string DescribeSelection(std::string_view selection) {
    auto numbers = DecodeSelection(selection);
    if (numbers.empty()) return "(none: no transition)";
    // Compared with the encoding of every effect, so a full selection prints as one phrase instead
    // of every name.
    if (selection == EncodeSelection(AllEffects())) return "all " + std::to_string(kEffectCount) + " effects";
    std::string text;
    for (int number : numbers) text += (text.empty() ? "" : ", ") + DescribeEffect(number);
    return text;
}

// Text form: one "Name  value" line per field.
struct TextFieldPrinter {
    std::ostream& out;
    std::string indent;

    void line(std::string_view name, const std::string& value) const {
        // Names are padded to 24 columns; a longer name runs straight into its value.
        out << indent << std::left << std::setw(24) << name << value << '\n';
    }
    void operator()(FieldAt at, const int32_t& value) const {
        std::string text = std::to_string(value);
        // The text keeps the raw number and adds the colour form, e.g. "255  (#FF0000)".
        if (IsColourField(at.name)) text += "  (" + DescribeColour(value) + ")";
        line(at.name, text);
    }
    void operator()(FieldAt at, const bool& value) const { line(at.name, value ? "true" : "false"); }
    void operator()(FieldAt at, const uint8_t& value) const { line(at.name, std::to_string(value)); }
    template <class Text>
    void operator()(FieldAt at, const PaddedText<Text>& field) const {
        std::string quoted = "\"";
        // PaddedText is wrapped in quotes as it is, while ShortText below is escaped through
        // JsonQuote.
        quoted.append(AnsiToUtf8(field.text)).append("\"");
        line(at.name, quoted);
    }
    template <class Text>
    void operator()(FieldAt at, const ShortText<Text>& field) const {
        if (IsSelectionField(at.name))
            line(at.name, DescribeSelection(field.text));
        else
            line(at.name, JsonQuote(AnsiToUtf8(field.text)));
    }
};

template <class Record, class Visitor>
void PrintTableText(std::ostream& out, std::string_view title, const std::vector<Record>& records,
                    Visitor visitFields) {
    out << title << " (" << records.size() << ")\n";
    for (size_t i = 0; i < records.size(); ++i) {
        out << "  [" << i << "]\n";
        // Each record's fields are indented four spaces, under its two-space index line.
        visitFields(records[i], TextFieldPrinter{out, "    "});
    }
}

void WriteSelectionJson(JsonWriter& json, std::string_view selection) {
    json.beginArray();
    for (int number : DecodeSelection(selection)) {
        json.beginObject();
        json.key("number");
        json.value(static_cast<int64_t>(number));
        json.key("name");
        const EffectInfo* effect = FindEffect(number);
        // An effect number with no catalogue entry still appears, named "(unknown)".
        json.value(effect ? effect->name : std::string_view("(unknown)"));
        json.endObject();
    }
    json.endArray();
}

struct JsonFieldPrinter {
    JsonWriter& json;

    void operator()(FieldAt at, const int32_t& value) const {
        json.key(at.name);
        json.value(static_cast<int64_t>(value));
    }
    void operator()(FieldAt at, const bool& value) const {
        json.key(at.name);
        json.value(value);
    }
    void operator()(FieldAt at, const uint8_t& value) const {
        json.key(at.name);
        json.value(static_cast<int64_t>(value));
    }
    template <class Text>
    void operator()(FieldAt at, const PaddedText<Text>& field) const {
        json.key(at.name);
        json.value(AnsiToUtf8(field.text));
    }
    template <class Text>
    void operator()(FieldAt at, const ShortText<Text>& field) const {
        json.key(at.name);
        if (IsSelectionField(at.name))
            WriteSelectionJson(json, field.text);
        else
            json.value(AnsiToUtf8(field.text));
    }
};

template <class Record, class Visitor>
void PrintTableJson(JsonWriter& json, std::string_view key, const std::vector<Record>& records, Visitor visitFields) {
    json.key(key);
    json.beginArray();
    for (const auto& record : records) {
        json.beginObject();
        visitFields(record, JsonFieldPrinter{json});
        json.endObject();
    }
    json.endArray();
}

// Strings 4 to 10, 15 and 16 share the name "Reserved"; they are told apart
// by their place in the block.
template <class Visit>
void VisitNumberedStrings(const PayloadStrings& strings, Visit&& visit) {
    // number counts every string from 1, named or not, so each Reserved label carries its place in
    // the block: the fourth string prints as Reserved4. The JSON strings object relies on this for
    // unique keys.
    int number = 0;
    VisitStrings(strings, [&](std::string_view name, const std::string& text) {
        ++number;
        std::string label = name == "Reserved" ? "Reserved" + std::to_string(number) : std::string(name);
        visit(label, text);
    });
}

// The printer parameter is generic, so one lambda serves both the text and the JSON printer.
const auto kItemFields = [](const ItemRecord& r, auto printer) { VisitItemFields(r, printer); };
const auto kMaskFields = [](const MaskRecord& r, auto printer) { VisitMaskFields(r, printer); };
const auto kEnterSoundFields = [](const EnterSoundRecord& r, auto printer) { VisitEnterSoundFields(r, printer); };
const auto kMelodyFields = [](const MelodyRecord& r, auto printer) { VisitMelodyFields(r, printer); };

}  // namespace

void PrintPayloadText(const Payload& payload, std::ostream& out) {
    out << "File size " << payload.fileSize << " bytes, payload " << payload.header.PayloadSize << " bytes starting at "
        << PayloadStart(payload.header, payload.fileSize) << "\n\nHeader\n";
    VisitHeaderFields(payload.header, TextFieldPrinter{out, "  "});
    out << "\nStrings\n";
    VisitNumberedStrings(payload.strings, [&](const std::string& name, const std::string& text) {
        // Empty reserved strings are left out of the text dump but kept in the JSON.
        if (name.starts_with("Reserved") && text.empty()) return;
        TextFieldPrinter printer{out, "  "};
        printer.line(name, IsSelectionField(name) ? DescribeSelection(text) : JsonQuote(AnsiToUtf8(text)));
    });
    out << '\n';
    PrintTableText(out, "Items", payload.items, kItemFields);
    PrintTableText(out, "Masks", payload.masks, kMaskFields);
    PrintTableText(out, "Enter sounds", payload.enterSounds, kEnterSoundFields);
    PrintTableText(out, "Melodies", payload.melodies, kMelodyFields);
}

void PrintPayloadJson(const Payload& payload, std::ostream& out) {
    JsonWriter json(out);
    json.beginObject();
    json.key("fileSize");
    json.value(payload.fileSize);
    json.key("payloadStart");
    json.value(PayloadStart(payload.header, payload.fileSize));
    json.key("header");
    json.beginObject();
    VisitHeaderFields(payload.header, JsonFieldPrinter{json});
    json.endObject();
    json.key("strings");
    json.beginObject();
    VisitNumberedStrings(payload.strings, [&](const std::string& name, const std::string& text) {
        json.key(name);
        if (IsSelectionField(name))
            WriteSelectionJson(json, text);
        else
            json.value(AnsiToUtf8(text));
    });
    json.endObject();
    PrintTableJson(json, "items", payload.items, kItemFields);
    PrintTableJson(json, "masks", payload.masks, kMaskFields);
    PrintTableJson(json, "enterSounds", payload.enterSounds, kEnterSoundFields);
    PrintTableJson(json, "melodies", payload.melodies, kMelodyFields);
    json.endObject();
    // Adds the closing line break after the outer object.
    json.finish();
}

}  // namespace kestrel::pack
