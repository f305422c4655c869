/*
 * Plays the opening as one animation whose whole picture is worked out from the frame number. Each
 * part adds a layout function to a shared list, and animate() runs the list for a frame, so a tap
 * can jump straight to the end and still find everything in its place. The last frame sets
 * root.godo, and the loop started by enter() sees it and sends the root to "loaddata".
 */
#include "app/opening_screen.h"

#include <array>

#include "stage/animation.h"
#include "stage/picture.h"

namespace marovelle {
namespace {

constexpr int lastFrame = 59;
constexpr int burstFrame = 14;
constexpr Point wardrobeFoot{425, 452};
constexpr Point wardrobeMouth{425, 350};
constexpr std::array treasures{"shirt", "star", "camera",  "heart", "gift",
                               "music", "gem",  "palette", "games", "hair"};
// One spot serves two treasures, mirrored left and right. Here x is a distance from the wardrobe's
// mouth but y is a height on the stage: {185, 385} gives (240, 385) and (610, 385).
constexpr std::array<Point, treasures.size() / 2> restingSpots{
    {{185, 385}, {205, 270}, {290, 335}, {325, 215}, {365, 100}}};

// Doors that swing out from their hinges, after the wardrobe has shaken with excitement.
void addWardrobe(Animation& opening, std::vector<std::function<void(int)>>& layouts) {
    Clip& wardrobe = opening.add("");
    wardrobe.moveTo(wardrobeFoot);
    wardrobe.add<Picture>("", "shell/wardrobe");
    auto& left = wardrobe.add<Picture>("", "shell/wardrobe-door", Point{-66, 0});
    auto& right = wardrobe.add<Picture>("", "shell/wardrobe-door", Point{66, 0});
    // The names captured are references, so the function holds the clips themselves, which live on
    // after this call. A plain local captured this way would dangle.
    layouts.emplace_back([&](int frame) {
        const double open = overshoot(progress(frame, burstFrame - 2, burstFrame + 6));
        wardrobe.setRotation(3 * wave(2.5 * progress(frame, 1, burstFrame - 2)));
        // Both doors use one picture, the right one mirrored by a negative scale. As open goes
        // from 0 to 1 the left goes from 1 to -0.7 and the right from -1 to 0.7, each passing
        // through edge-on at 0.
        left.setScale(1 - 1.7 * open, 1);
        right.setScale(1.7 * open - 1, 1);
    });
}

// They fly out one after another and settle in two fans beside the wardrobe.
void addTreasures(Animation& opening, std::vector<std::function<void(int)>>& layouts) {
    for (int i = 0; i < std::ssize(treasures); ++i) {
        auto& icon = opening.add<Picture>("", std::string("icon/") + treasures[static_cast<std::size_t>(i)]);
        const double side = i % 2 == 0 ? -1 : 1;
        const Point spot = restingSpots[static_cast<std::size_t>(i / 2)];
        const Point rest{wardrobeMouth.x + side * spot.x, spot.y};
        // The values that differ for each treasure are copied, as they end with this turn of the
        // loop. Starts are a frame apart: the first flies from frame 14 to 30, the tenth from 23
        // to 39, well before the last frame.
        layouts.emplace_back([&icon, rest, side, start = burstFrame + i](int frame) {
            const double flown = easeOut(progress(frame, start, start + 16));
            icon.moveTo(wardrobeMouth + (rest - wardrobeMouth) * flown + Point{0, -90 * wave(flown / 2)});
            icon.setScale(2 * flown);
            // Nearly a full turn in flight, ending tilted by 10 degrees away from the wardrobe.
            icon.setRotation(side * (370 * flown - 360));
        });
    }
}

}  // namespace

OpeningScreen::OpeningScreen(Place place) : ScreenClip(std::move(place)) {
    auto& opening = add<Animation>("opening", lastFrame);
    opening.setHitBox(stageRect);
    opening.add<Picture>("", "shell/opening").setCrop(RoundRect{stageRect});
    std::vector<std::function<void(int)>> layouts;
    addWardrobe(opening, layouts);
    addTreasures(opening, layouts);

    auto& logox = add<Picture>("logox", "logo/whole");
    logox.letPointerThrough();
    layouts.emplace_back([&logox](int frame) {
        const double risen = overshoot(progress(frame, burstFrame + 6, burstFrame + 22));
        logox.moveTo(425, wardrobeMouth.y - 235 * risen);
        logox.setScale(0.02 + 1.15 * risen);
    });

    // Takes its own copy of the list, since layouts ends with the constructor.
    opening.animate([layouts](int frame) {
        for (const auto& layout : layouts) {
            layout(frame);
        }
    });
    opening.label("end", lastFrame);
    opening.restOn(lastFrame);
    // Reached by playing through or by the tap's jump to "end", so both ways lead on through the
    // same flag.
    opening.script(lastFrame, [this] { root.godo = Flag::on; });
    opening.on(Event::click, [&opening] { opening.stopAt("end"); });
    opening.play();
}

void OpeningScreen::enter() {
    root.mapx = Screen::boot;
    startLoop("openna", [this] {
        if (root.godo == Flag::on) {
            root.stopAt("loaddata");
            // Lowered again so that the jump is made once for each time the opening ends.
            root.godo = Flag::off;
        }
    });
}

}  // namespace marovelle
