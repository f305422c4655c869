#pragma once
// The small animations that answer a tap, a hit or a miss. None of them takes the pointer, and each is
// hidden while it rests.

#include <vector>

#include "stage/picture.h"
#include "stage/shape.h"
#include "stage/text_field.h"

namespace marovelle {

// A ring of little pictures from `minigame/cheer` that flies apart.
class Sparks : public Clip {
public:
    Sparks(Place place, const std::string& piece, double reach);

    // From 0, all together, to 1, gone.
    void spread(double t);

private:
    double reach_;
};

// Plays once from frame 1 and rests on its last frame.
class Flourish : public Clip {
public:
    Flourish(Place place, int frames);

    // `pose` is told how far the flourish has come, from 0 to 1.
    void animate(std::function<void(double)> pose) { pose_ = std::move(pose); }

    void replay();
    void replayAt(Point where);

protected:
    void arrange() override;

private:
    int frames_;
    std::function<void(double)> pose_;
};

class Burst : public Flourish {
public:
    Burst(Place place, const std::string& piece, double reach);
};

// Shows where on the ground the player has tapped.
class TapMarker : public Flourish {
public:
    TapMarker(Place place, double groundY);
};

// Pops up a word or a picture for each of its labels. It rests on frame 1.
class Verdict : public Clip {
public:
    struct Look {
        std::string label;
        std::string word;
        Colour colour;
        std::string picture = {};
        bool cheers = true;
    };

    // "perfect", "great", "good" and "miss".
    static std::vector<Look> grades();

    Verdict(Place place, std::vector<Look> looks, double size = 1);

protected:
    void arrange() override;

private:
    std::vector<Look> looks_;
    Sparks& sparks_;
    Clip& card_ = add("");
    Picture& picture_ = card_.add<Picture>("", "");
    Shape& plate_;
    TextField& word_;
};

}  // namespace marovelle
