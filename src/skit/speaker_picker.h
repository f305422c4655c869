#pragma once
// Chooses who stands on one side of a part: one of the first eight characters, or nobody.

#include "skit/editor_panel.h"

namespace marovelle {

class SpeakerPicker : public EditorPanel {
public:
    explicit SpeakerPicker(Place place);

private:
    void addEntry(int slot, const Rect& box);
    void choose(int slot);
};

}  // namespace marovelle
