/*
 * Compares two ShowPlans field by field under gtest, so every difference is reported instead of
 * only the first. Single members are matched by presence and then by file. Lists are matched by
 * length, then by record, file and name at each index. All paths are made canonical first, so the
 * same file reached through different spellings counts as equal.
 */
#pragma once
// Whether two ShowPlans describe the same show: the same settings, strings
// and records, and members from the same files under the same names.

#include <gtest/gtest.h>

#include <filesystem>

#include "show_plan.h"

namespace kestrel::pack::testing {

inline std::filesystem::path SameFileName(const std::filesystem::path& path) {
    // weakly_canonical also accepts files that do not exist: it resolves what it can and
    // normalises the rest, so '.' and '..' parts do not make two paths differ.
    return std::filesystem::weakly_canonical(path);
}

inline void ExpectSameMember(const std::optional<authoring::MemberFile>& a,
                             const std::optional<authoring::MemberFile>& b, const char* what) {
    // An ASSERT here returns only from this helper, and the caller goes on to compare the
    // remaining members.
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (a) {
        EXPECT_EQ(SameFileName(a->path), SameFileName(b->path)) << what;
    }
}

template <class Record>
void ExpectSameMembers(const std::vector<authoring::PlannedMember<Record>>& a,
                       const std::vector<authoring::PlannedMember<Record>>& b, const char* what) {
    // The size is checked before the loop, so b is never indexed past its end.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].record, b[i].record) << what << "[" << i << "]";
        EXPECT_EQ(SameFileName(a[i].file.path), SameFileName(b[i].file.path)) << what << "[" << i << "]";
        EXPECT_EQ(a[i].name, b[i].name) << what << "[" << i << "]";
    }
}

inline void ExpectSamePlans(const authoring::ShowPlan& a, const authoring::ShowPlan& b) {
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.strings, b.strings);
    ASSERT_EQ(a.textTableFile.has_value(), b.textTableFile.has_value());
    if (a.textTableFile) {
        EXPECT_EQ(SameFileName(*a.textTableFile), SameFileName(*b.textTableFile));
    }
    ExpectSameMember(a.flashControl, b.flashControl, "flash control");
    ExpectSameMember(a.previewPicture, b.previewPicture, "preview");
    ExpectSameMember(a.bannerPicture, b.bannerPicture, "banner");
    ExpectSameMember(a.exitBanner, b.exitBanner, "exit banner");
    ExpectSameMember(a.logo, b.logo, "logo");
    ExpectSameMember(a.backPicture, b.backPicture, "background");
    ExpectSameMembers(a.items, b.items, "items");
    ExpectSameMembers(a.masks, b.masks, "masks");
    ExpectSameMembers(a.enterSounds, b.enterSounds, "enter sounds");
    ExpectSameMembers(a.melodies, b.melodies, "melodies");
}

}  // namespace kestrel::pack::testing
