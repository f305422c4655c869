#pragma once
// Two arrows with a page label between them. Add it without a name, so that the three count as children
// of the panel that they page.

#include "widgets/button.h"

namespace marovelle {

struct PagerNames {
    std::string previous = "leftbt";
    std::string next = "rightbt";
    std::string label = "pagex";
};

class Pager : public Clip {
public:
    // `step` is told -1 or +1; see `wrapped` for going round.
    Pager(Place place, const Rect& box, const std::function<void(int)>& step, const PagerNames& names = {},
          Click click = Click::normal);

    TextField& label;
    Button& previous;
    Button& next;

    // Writes "3/12".
    void showPage(int page, int pages) { label.setText(std::to_string(page) + "/" + std::to_string(pages)); }
};

}  // namespace marovelle
