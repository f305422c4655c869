#pragma once
// The page of ready-made layouts, behind the saved scenes. Each opening casts the characters afresh, and each
// button shows its layout as it will turn out.

#include "studio/layouts.h"
#include "studio/studio.h"
#include "widgets/dialog.h"

namespace marovelle {

class LayoutPage : public Dialog {
public:
    // Its frame in the saved scenes' panel, and the empty one that the panel rests on after a pick.
    static constexpr int shownFrame = 3;
    static constexpr int putAwayFrame = 4;

    LayoutPage(Place place, Studio& studio);

protected:
    void dismiss() override { parent()->stopAt(openFrame); }

private:
    void addPreview(Button& button, std::vector<Role> roles);
};

}  // namespace marovelle
