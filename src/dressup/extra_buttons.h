#pragma once
// The small buttons round the figure. All of them show on frame 2; on frame 1, beside an open page, only the
// zoom and the one that hides everything.

#include "widgets/button.h"

namespace marovelle {

class ExtraButtons : public GameClip {
public:
    static constexpr int besidePageFrame = 1;
    static constexpr int fullFrame = 2;

    explicit ExtraButtons(Place place);

protected:
    void arrange() override;

private:
    void addLeftColumn();
    void addPresents();
    void open(std::string_view panel);

    Clip& closedOnly_ = add("");
    Button& zoombt;
    Button& visiblebt;
};

}  // namespace marovelle
