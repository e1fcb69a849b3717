#pragma once
// A random source that answers from a script and records what it was asked.

#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/random_source.h"

namespace kestrel::testing {

class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::initializer_list<int> answers) : answers_(answers) {}

    // The answer to the next call; each answer must lie in [0, n), and calls
    // with n <= 0 return 0 without using an answer. Without a script every
    // call answers n - 1, the largest value allowed.
    int next(int n) override {
        asked.push_back(n);
        if (n <= 0) return 0;
        if (answers_.empty()) return n - 1;
        int answer = answers_.front();
        answers_.pop_front();
        if (answer < 0 || answer >= n) throw std::out_of_range("scripted answer outside [0, n)");
        return answer;
    }

    std::vector<int> asked;

private:
    std::deque<int> answers_;
};

}  // namespace kestrel::testing
