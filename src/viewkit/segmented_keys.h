// The keys of a segmented control: an exclusive group of checkable buttons side by side. Tab stops on
// the chosen segment only (the first while none is chosen); Left and Up choose the segment before it,
// Right and Down the one after it, as a click would, and move the focus there. At either end an arrow
// does nothing, so it never sends the focus out of the control.
#pragma once

class QButtonGroup;

namespace corvane {

// Gives the group's buttons, all added before the call, the keys of a segmented control. The keys stay
// with the group and go when it does.
void enableSegmentedKeys(QButtonGroup* group);

}  // namespace corvane
