/*
 * Builds two columns of tabs, one for each frame, with a button for every entry of allPages. A
 * press goes through showPage, which records the page and its zoom in the root and then updates
 * the character and the editor.
 */
#include "dressup/right_bar.h"

#include "dressup/home_layout.h"
#include "dressup/page.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

constexpr Grid wideTabs{{742, 56, 102, 374}, 1, allPages.size(), 6};
constexpr Grid narrowTabs{{794, 72, 50, 418}, 1, allPages.size(), 7};

void showPage(GameRoot& root, const PageInfo& info) {
    root.zoomin = info.zoomStep;
    root.custompage = info.page;
    // Pages after body in the enum's order also clear the remembered pose, which has to happen
    // before updatechar.
    if (info.page > CustomPage::body) {
        root.oldpose[1] = 0;
    }
    updatechar(root);
    customupdate(root);
}

class Tabs : public GameClip {
public:
    Tabs(Place place, bool narrow) : GameClip(std::move(place)) {
        int cell = 0;
        for (const PageInfo& info : allPages) {
            // Cells count from 1, hence the increment before use. The handler keeps a reference to
            // the entry, not a copy, so allPages must outlive the button.
            add<Button>(info.tab, (narrow ? narrowTabs : wideTabs).cell(++cell),
                        ButtonLook{.icon = info.icon,
                                   .caption = narrow ? "" : info.caption,
                                   .colour = theme::cream,
                                   .textSize = 15},
                        [this, &info] { showPage(root, info); });
        }
    }
};

}  // namespace

RightBar::RightBar(Place where) : GameClip(std::move(where)) {
    place<Tabs>(closedFrame, closedFrame, "", false);
    place<Tabs>(openFrame, openFrame, "", true);
    add<SelectionMark>("customx", narrowTabs).clear();
}

}  // namespace marovelle
