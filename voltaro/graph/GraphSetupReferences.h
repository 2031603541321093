#pragma once
// The "Right Axis" checks and "relative to:" lists of the Graph Setup dialog,
// as plain data. A quantity on the right-hand axis is drawn against a quantity
// on the left; each left-hand quantity serves at most one right-hand quantity,
// the first in the order U, I, C, E, R that asks for it. RecomputeReferenceLists
// rebuilds every list from the right-hand flags and the current selections; the
// dialog copies the result into its check boxes and combo boxes.

#include <array>
#include <string_view>
#include <vector>

namespace voltaro {

inline constexpr int kReferenceQuantities = 5;  // U, I, C, E, R

// "U" .. "R": the names the lists show.
std::string_view ReferenceQuantityName(int quantity);

struct ReferenceChoice {
    bool right = false;        // the "Right Axis" check
    std::vector<int> offered;  // quantity indices, in list order
    int selected = -1;         // quantity index of the selected entry; -1 none
    bool rightEnabled = true;  // the "Right Axis" check may be clicked

    bool operator==(const ReferenceChoice&) const = default;
};

using ReferenceChoices = std::array<ReferenceChoice, kReferenceQuantities>;

// For each quantity in order: a left-hand quantity drops its selection; a
// right-hand one without a selection takes the first entry of its present list.
// Its new list offers every other quantity that is on the left and not yet taken
// by an earlier right-hand quantity; the selection survives when it is offered
// again, and then takes that quantity, whose own "Right Axis" check is disabled.
// A quantity left with an empty list cannot move to the right: its check is
// disabled, unless the quantity is on the right already, so that it can always
// be taken back.
void RecomputeReferenceLists(ReferenceChoices& choices);

// The lists for stored flags and reference indices, as the dialog opens: a
// right-hand quantity keeps its stored reference when that can serve, and has
// no selection otherwise (the user has to choose one).
ReferenceChoices InitialReferenceLists(const std::array<bool, kReferenceQuantities>& right,
                                       const std::array<int, kReferenceQuantities>& reference);

}  // namespace voltaro
