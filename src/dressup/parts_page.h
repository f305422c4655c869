#pragma once
// The pages for hair, face, clothes, other things and weapons: a row for each part, and two dice. The hair's
// colours and the eyes' switches take one more row.

#include "dressup/item_chooser.h"
#include "dressup/page.h"
#include "dressup/part_row.h"
#include "widgets/toggle.h"

namespace marovelle {

class PartsPage : public Page {
public:
    PartsPage(Place place, const PageInfo& info);

protected:
    void refresh() override;

private:
    void addDice();
    void addHairColours(const Rect& row);
    void addEyeControls(const Rect& row);
    void addEyeSwitch(std::string name, const Rect& box, const std::string& caption, Attribute attribute);
    void browse(const EditorPart& part);

    std::vector<Action> refreshers_;
    Panel<ItemChooser>& opencustom;
};

}  // namespace marovelle
