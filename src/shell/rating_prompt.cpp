/*
 * Moves root.rater through its steps: arriveHome turns notShown into shown, the question's buttons
 * set later or chosen, and payRatingReward turns chosen into rewarded. "Rate now" does not close
 * the question; the payment puts the thanks in its place.
 */
#include "shell/rating_prompt.h"

#include "shell/top_bar.h"
#include "state/saving.h"
#include "widgets/dialog.h"

namespace marovelle {
namespace {

constexpr int thanksFrame = 3;
constexpr int levelToAsk = 10;
constexpr int reward = 500;

class RatingQuestion : public Dialog {
public:
    explicit RatingQuestion(Place place)
        : Dialog(std::move(place), {.box = centred(440, 280),
                                    .title = "Enjoying Marovelle?",
                                    .icon = "heart",
                                    .closeButton = ""}) {
        // Sets the stars in an arch with the middle one highest: star 0 stands upright at (425,
        // 202), star -2 at (301, 218) with a rotation of -16.
        for (int star = -2; star <= 2; ++star) {
            add<Picture>("", "icon/star", Point{425.0 + 62 * star, 202.0 + 4 * star * star}, 1.9)
                .setRotation(8 * star);
        }
        add<TextField>("", Rect{235, 246, 380, 70}, theme::paragraph(18),
                       "Rate the game in the store, and come back for 500 gems!");
        add<Button>("laterbt", Rect{237, 328, 180, 46}, ButtonLook{"clock", "Later"}, [this] {
            root.rater = Rating::later;
            close();
        });
        add<Button>("gobt", Rect{433, 328, 180, 46}, ButtonLook{"star", "Rate now", theme::mint}, [this] {
            root.rater = Rating::chosen;
            if (const std::string address = root.device.settings.text("storepage"); !address.empty()) {
                root.device.system.openLink(address);
            }
        });
    }
};

class RatingThanks : public Dialog {
public:
    explicit RatingThanks(Place place)
        : Dialog(std::move(place), {.box = centred(400, 280), .title = "Thank you!", .icon = "heart"}) {
        add<Picture>("", "shell/gem-pile", Point{425, 240});
        add<TextField>("", Rect{245, 324, 360, 44}, theme::label(22), "Here are your 500 gems.");
    }
};

}  // namespace

RatingPrompt::RatingPrompt(Place where) : GameClip(std::move(where)) {
    place<RatingQuestion>(openFrame, openFrame, "");
    place<RatingThanks>(thanksFrame, thanksFrame, "");
}

void RatingPrompt::arriveHome() {
    if (root.o8 == 0 && root.rater == Rating::notShown && root.levelnum >= levelToAsk) {
        root.rater = Rating::shown;
    }
    // Tested apart from the step above, so a question that has just become due opens in the same
    // call, and one left at shown opens again on a later arrival.
    if (root.o8 == 0 && root.rater == Rating::shown) {
        stopAt(openFrame);
    }
}

void payRatingReward(GameRoot& root) {
    if (root.rater == Rating::chosen && root.o8 == 0) {
        // The prompt may be absent from the current screen. The gems are then paid all the same,
        // without the thanks.
        if (Clip* rategame = root.find("rategame")) {
            rategame->stopAt(thanksFrame);
        }
        root.o1 += reward;
        // Either of these two changes makes a second call pay nothing, and both come before the
        // save.
        root.o8 = 2;
        root.rater = Rating::rewarded;
        updatetop(root);
        savex(root);
    }
}

}  // namespace marovelle
