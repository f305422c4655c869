/*
 * Looks up the open page by the root's `custompage` and keeps a page current by comparing the
 * character with its own copy on each tick.
 */
#include "dressup/page.h"

#include <algorithm>

#include "dressup/home_layout.h"

namespace marovelle {

const PageInfo* openPage(const GameRoot& root) {
    const auto found = std::ranges::find(allPages, root.custompage.as<CustomPage>(), &PageInfo::page);
    return found == allPages.end() ? nullptr : &*found;
}

Page::Page(Place place, const PageInfo& info)
    : Dialog(std::move(place), {.box = info.box(),
                                .title = info.caption,
                                .icon = info.icon,
                                .closeButton = "",
                                .surround = Surround::live}),
      info_(info),
      shown_(edited(root)) {
    startLoop("refresh", [this] {
        if (shown_ != edited(root)) {
            // Copied before refresh(), so a change made while redrawing still differs from the
            // copy and is caught on the next tick.
            shown_ = edited(root);
            refresh();
            fitBesidePage(root);
        }
    });
}

}  // namespace marovelle
