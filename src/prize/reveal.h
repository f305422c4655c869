#pragma once
// Shows what a draw gave, which by then has been paid for and saved: one card on frame 2, ten on frame 3. A
// tap skips to the end, and a tap on the finished reveal closes it.

#include <span>

#include "prize/draw_rules.h"
#include "stage/clip.h"

namespace marovelle {

class Reveal : public Clip {
public:
    static constexpr int singleFrame = 2;
    static constexpr int tenFrame = 3;

    explicit Reveal(Place place);

    // One prize or ten, in place of any reveal still on show.
    void show(std::span<const Prize> prizes);

private:
    class Show;

    std::vector<Prize> prizes_;
};

}  // namespace marovelle
