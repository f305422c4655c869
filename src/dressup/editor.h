#pragma once
// What all the pages and panels of the editor have in common: where they lie, and whom they change.

#include "dressup/editor_tables.h"
#include "stage/stage.h"
#include "state/game_root.h"
#include "widgets/layout.h"

namespace marovelle {

// Between the figure and the tabs. The figure stands further right beside the narrow pages.
constexpr Rect widePage{296, 8, 492, 484};
constexpr Rect narrowPage{350, 8, 438, 484};

constexpr int girl = 1;
constexpr int boy = 2;

inline Character& edited(GameRoot& root) {
    return root.character(root.slot);
}

inline const EditorTables& editorTables(const Clip& clip) {
    return clip.stage().once<EditorTables>();
}

inline void stepRound(Value& value, int step, int first, int last) {
    value = wrapped(value.integer() + step, first, last);
}

}  // namespace marovelle
