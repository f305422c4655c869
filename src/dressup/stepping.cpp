/*
 * Changes a part's item one step at a time and repeats the step while an arrow is held. hold takes
 * the first step at once and covers the screen; the loop then calls repeat until a release resets
 * holddown. holddown and holdtimer live in the root, shared with custupdate.
 */
#include "dressup/stepping.h"

#include <algorithm>

#include "dressup/editor.h"
#include "figure/dressing.h"
#include "widgets/dialog.h"

namespace marovelle {

// Without boys' hair, a part that cannot be bare and has 10 items goes from 10 to 1 and from 1
// back to 10. With it, the step jumps between part.last and firstBoysHair, as the numbers between
// them are not items.
int steppedItem(const PartInfo& part, int number, int step) {
    const int first = part.optional ? notWorn : 1;
    const int last = std::max(part.last, part.lastBoys);
    const int next = number + step;
    if (step < 0) {
        const bool leavesBoysHair = part.lastBoys != 0 && number == firstBoysHair;
        return next < first ? last : leavesBoysHair ? part.last : next;
    }
    if (part.lastBoys == 0) {
        return next > last ? first : next;
    }
    return number == part.last ? firstBoysHair : number == last ? first : next;
}

void custupdate(GameRoot& root) {
    if (const EditorPart* part = editorTables(root).partOfStep(root.holddown)) {
        Value& item = edited(root)[part->info.attribute];
        item = steppedItem(part->info, item.integer(), root.holddown == part->stepCode ? -1 : 1);
        updatechar(root);
        // Restarts the wait: with maxholdtimer at 3, repeat counts down for three ticks and steps
        // on the fourth.
        root.holdtimer = root.maxholdtimer;
    }
}

HoldCatcher::HoldCatcher(Place where) : GameClip(std::move(where)) {
    place<Blocker>(openFrame, openFrame, "", false);
    startLoop("custloopx", [this] { repeat(); });
    onStage(Event::release, [this] {
        root.holddown = noArrowHeld;
        stopAt(closedFrame);
    });
}

void HoldCatcher::hold(int code) {
    root.holddown = code;
    custupdate(root);
    stopAt(openFrame);
}

void HoldCatcher::repeat() {
    if (root.holdtimer >= 1) {
        --root.holdtimer;
    } else {
        custupdate(root);
    }
}

}  // namespace marovelle
