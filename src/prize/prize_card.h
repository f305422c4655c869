#pragma once
// A gift box that drops in, rattles, and bursts open on frame 32 to show its prize, with more sparkle for
// more stars. It shows nothing on frame 1 and rests, open, on the label "end". Its origin is the foot of the
// box.

#include "prize/draw_rules.h"
#include "prize/item_picture.h"
#include "stage/text_field.h"
#include "state/game_root.h"

namespace marovelle {

class PrizeCard : public GameClip {
public:
    PrizeCard(Place place, Point position, double scale);

    void hold(const Prize& prize, bool named);

protected:
    void arrange() override;

private:
    void sound();

    Clip& whole_ = add("");
    Picture& rays_ = whole_.add<Picture>("", "vexlo/rays");
    Clip& box_ = whole_.add("");
    ItemPicture& prizex = box_.add<ItemPicture>("prizex");
    NumberedPicture& giftbot = box_.add<NumberedPicture>("giftbot", "giftbox", "base");
    NumberedPicture& gifttop = box_.add<NumberedPicture>("gifttop", "giftbox", "lid");
    NumberedPicture& starx = whole_.add<NumberedPicture>("starx", "stars");
    Clip& namex = whole_.add("namex");
    TextField& txtt;  // the shadow of `txt`
    TextField& txt;
    std::vector<Picture*> sparkles_;
};

}  // namespace marovelle
