// The show's two threads and their random numbers: the main thread draws the
// order and the effects, each transition's worker its cells, and no
// generator is ever drawn from by both. The ThreadSanitizer run covers this
// show too.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "fakes/fake_show_platform.h"
#include "trans/catalogue.h"

namespace kestrel {
namespace {

using testing::ShowRig;

// Every effect that lays the new picture down cell by cell in random order.
std::string RandomCellEffects() {
    std::string selection;
    for (int number = 1; number <= kEffectCount; ++number) {
        if (kEffectCatalogue[static_cast<size_t>(number - 1)].family == EffectFamily::RandomCells)
            selection.push_back(static_cast<char>(number));
    }
    return selection;
}

TEST(ThreadedShowTest, ARandomOrderShowWithRandomCellsDrawsEachGeneratorOnOneThreadOnly) {
    PayloadContent content = testing::ShowContent();
    content.header.DisplayOrder = 1;  // random: the main thread draws while a worker runs
    content.strings.Effect = RandomCellEffects();
    ASSERT_FALSE(content.strings.Effect.empty());
    ShowRig rig(content);
    rig.p.random.seed(17);
    rig.p.transitionRandom.seed(18);

    rig.StartShow();
    rig.Advance(120'000);

    EXPECT_GE(rig.p.image32.transitionsStarted(), 10);
    EXPECT_EQ(rig.p.random.callers(), std::set<std::thread::id>{std::this_thread::get_id()});
    const std::set<std::thread::id> workers = rig.p.transitionRandom.callers();
    EXPECT_FALSE(workers.empty()) << "the transitions drew no cells";
    EXPECT_FALSE(workers.contains(std::this_thread::get_id()));
}

}  // namespace
}  // namespace kestrel
