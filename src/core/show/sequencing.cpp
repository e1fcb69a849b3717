#include "show/sequencing.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace kestrel {

DisplayOrderKind EffectiveDisplayOrder(int32_t displayOrder) {
    switch (displayOrder) {
        case 1:
            return DisplayOrderKind::Random;
        case 2:
            return DisplayOrderKind::Shuffle;
        default:
            return DisplayOrderKind::Sequential;
    }
}

std::optional<int> FirstItemWithoutChoice(const SequenceSettings& settings) {
    if (settings.itemCount <= 0) return std::nullopt;
    if (settings.firstItemOnce || EffectiveDisplayOrder(settings.displayOrder) == DisplayOrderKind::Sequential)
        return 0;
    return std::nullopt;
}

namespace {

// A new deck 0 .. n-1, mixed by at least 3n + 1 random swaps; after those,
// swapping goes on until the deck's back (the first item it deals) differs
// from `old`, the item on screen, so a new pass never repeats it at once.
std::vector<int> NewDeck(int n, int old, RandomSource& random) {
    std::vector<int> deck(static_cast<size_t>(n));
    std::iota(deck.begin(), deck.end(), 0);
    const int64_t minimumSwaps = 3 * static_cast<int64_t>(n);
    int64_t swaps = 0;
    for (;;) {
        int a = random.next(n);
        int b = random.next(n);
        std::swap(deck[static_cast<size_t>(a)], deck[static_cast<size_t>(b)]);
        ++swaps;
        if (n < 2) break;
        if (swaps > minimumSwaps && deck.back() != old) break;
    }
    return deck;
}

void ChooseOnce(SequenceState& state, int n, DisplayOrderKind order, int old, RandomSource& random) {
    if (order == DisplayOrderKind::Sequential) {
        if (state.goBackwards) {
            // The remainder keeps the dividend's sign, as C++'s does.
            state.counter = (state.counter - 1) % n;
            if (state.counter < 0) state.counter = n - 1;
        } else {
            state.counter = (state.counter + 1) % n;
        }
        return;
    }
    auto& deck = state.orderDeck;
    if (deck.empty()) deck = NewDeck(n, old, random);
    state.counter = deck.back();
    if (order == DisplayOrderKind::Random) {
        deck.pop_back();
    } else {
        // Turn left by one: the next choice takes what was the first element.
        std::rotate(deck.begin(), deck.begin() + 1, deck.end());
    }
}

}  // namespace

void ChooseNextCounter(SequenceState& state, const SequenceSettings& settings, RandomSource& random,
                       std::string& effect) {
    const int n = settings.itemCount;
    const int old = state.counter;
    state.previousCounter = state.counter;
    if (n > 0) {
        const DisplayOrderKind order = EffectiveDisplayOrder(settings.displayOrder);
        // Item 0 is shown once, at the start: step past it, in either direction.
        do {
            ChooseOnce(state, n, order, old, random);
        } while (n > 1 && settings.firstItemOnce && state.counter <= 0);
    }
    if (n <= 1 || (settings.firstItemOnce && n <= 2 && old != 0)) effect.clear();
    state.goBackwards = false;
}

}  // namespace kestrel
