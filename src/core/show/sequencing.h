#pragma once
// Which item the slide show brings next. The show has no last item: every
// order wraps around, and the show runs until an exit condition ends it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "payload/format.h"
#include "platform/random_source.h"

namespace kestrel {

enum class DisplayOrderKind { Sequential, Random, Shuffle };

// 0 sequential, 1 random, 2 shuffle; anything else (only a hand-edited
// stored setting gives one) is sequential, as the configuration box shows it.
DisplayOrderKind EffectiveDisplayOrder(int32_t displayOrder);

// The inputs of a choice, from the effective settings in the header.
struct SequenceSettings {
    int32_t itemCount = 0;
    int32_t displayOrder = 0;
    bool firstItemOnce = false;

    static SequenceSettings From(const PayloadHeader& header) {
        return {header.ItemCount, header.DisplayOrder, header.FirstItemOnce};
    }
};

// The sequencer's state, owned by the show.
struct SequenceState {
    // The item that the next slide-timer tick shows; -1 before the first choice.
    int counter = -1;
    // The counter as it was when ChooseNextCounter was last entered: the item on screen.
    int previousCounter = 0;
    // Random order: the items still to be dealt this pass, dealt from the
    // back. Shuffle order: the fixed cycle, whose back is taken and which
    // then turns left by one. Only ChooseNextCounter touches it.
    std::vector<int> orderDeck;
    // The next choice steps back by one in sequential order; every choice clears it.
    bool goBackwards = false;
};

// The item the show starts with when no random choice decides it: item 0
// when it is shown once at the start or the order is sequential. Nothing in
// random and shuffle order, or for a show without items.
std::optional<int> FirstItemWithoutChoice(const SequenceSettings& settings);

// Moves state.counter to the item that follows. With FirstItemOnce, item 0
// is never chosen (the show start puts it on screen itself). When at most one
// item stays in rotation, `effect` (the global effect selection) is emptied
// for good, so that the item changes to itself without a transition.
void ChooseNextCounter(SequenceState& state, const SequenceSettings& settings, RandomSource& random,
                       std::string& effect);

}  // namespace kestrel
