#pragma once
// The camera shots that a part can be played in, from assets/skit/layouts.tsv: `stage.once<SkitLayouts>()`.
// The player and the thumbnails both place their speakers from here.

#include <array>
#include <string>
#include <vector>

#include "stage/clip.h"
#include "stage/device.h"
#include "state/counts.h"

namespace marovelle {

constexpr int layoutsPerGroup = 25;
constexpr int layoutGroupCount = 5;
constexpr int layoutCount = layoutsPerGroup * layoutGroupCount;

struct Layout {
    struct Spot {
        Point feet;
        double scale = 1;  // always positive: mirroring is the speaker's own choice
        double turn = 0;
    };

    std::string name;
    std::array<Spot, skitSideCount> spots;

    // Puts two neighbouring clips on the spots, the larger in front.
    void place(Clip& left, Clip& right) const;
};

// A part that has not been given a layout is shown in the first.
constexpr int shownLayout(int number) {
    return number >= 1 && number <= layoutCount ? number : 1;
}

class SkitLayouts {
public:
    explicit SkitLayouts(const Device& device);

    const Layout& operator[](int number) const {
        return layouts_[static_cast<std::size_t>(shownLayout(number) - 1)];
    }

private:
    std::vector<Layout> layouts_;
};

}  // namespace marovelle
