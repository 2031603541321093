/*
 * Gives the quantity names and rebuilds the "relative to:" lists in one pass over U..R. A set of
 * taken flags carries each claim on to the later quantities. InitialReferenceLists seeds each list
 * with the stored reference alone and lets that pass decide.
 */
#include "voltaro/graph/GraphSetupReferences.h"

namespace voltaro {

std::string_view ReferenceQuantityName(int quantity) {
    static constexpr std::string_view kNames[kReferenceQuantities] = {"U", "I", "C", "E", "R"};
    return quantity >= 0 && quantity < kReferenceQuantities ? kNames[quantity] : std::string_view();
}

void RecomputeReferenceLists(ReferenceChoices& choices) {
    // Marks the left-hand quantities already claimed by an earlier right-hand quantity.
    std::array<bool, kReferenceQuantities> taken{};
    // Every check is enabled first, because the pass below only ever disables checks.
    for (ReferenceChoice& c : choices)
        c.rightEnabled = true;

    for (int i = 0; i < kReferenceQuantities; ++i) {
        ReferenceChoice& c = choices[static_cast<std::size_t>(i)];
        if (!c.right)
            c.selected = -1;
        else if (c.selected < 0 && !c.offered.empty())
            c.selected = c.offered.front();
        const int remembered = c.selected;
        c.selected = -1;
        c.offered.clear();
        for (int j = 0; j < kReferenceQuantities; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            if (j == i || choices[jj].right || taken[jj])
                continue;
            c.offered.push_back(j);
            if (j == remembered) {
                c.selected = j;
                taken[jj] = true;
                if (c.right)
                    choices[jj].rightEnabled = false;
            }
        }
        if (c.offered.empty() && !c.right)
            c.rightEnabled = false;
    }
}

ReferenceChoices InitialReferenceLists(const std::array<bool, kReferenceQuantities>& right,
                                       const std::array<int, kReferenceQuantities>& reference) {
    ReferenceChoices choices;
    for (int i = 0; i < kReferenceQuantities; ++i) {
        ReferenceChoice& c = choices[static_cast<std::size_t>(i)];
        c.right = right[static_cast<std::size_t>(i)];
        const int stored = reference[static_cast<std::size_t>(i)];
        // A stored reference to the quantity itself, or outside 0..4, is dropped and leaves no
        // selection.
        if (stored != i && stored >= 0 && stored < kReferenceQuantities) {
            c.offered.push_back(stored);
            c.selected = stored;
        }
    }
    RecomputeReferenceLists(choices);
    return choices;
}

}  // namespace voltaro
