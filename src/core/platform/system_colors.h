#pragma once
// The system colour table (window, button face, highlight, ...), as the
// shell reads it from Windows. Colours in the payload and the settings may
// name one of its entries instead of giving red, green and blue.

#include <array>
#include <cstdint>

namespace kestrel {

class SystemColorSource {
public:
    // Entries 0..30 of the table. A colour is 0x00BBGGRR; an unknown index
    // gives black, as Windows does.
    static constexpr int kCount = 31;

    virtual ~SystemColorSource() = default;
    virtual uint32_t systemColor(int index) const = 0;
};

// A table held in memory: the shell fills one at start-up, tests fill one by
// hand.
class SystemColorTable final : public SystemColorSource {
public:
    SystemColorTable() { colors_.fill(0); }
    void set(int index, uint32_t color) {
        if (index >= 0 && index < kCount) colors_[static_cast<size_t>(index)] = color & 0x00FFFFFF;
    }
    uint32_t systemColor(int index) const override {
        return index >= 0 && index < kCount ? colors_[static_cast<size_t>(index)] : 0;
    }

private:
    std::array<uint32_t, kCount> colors_;
};

}  // namespace kestrel
