#pragma once
// All that a figure shows of a character, as plain values, wherever the character is kept: in a slot, in a
// townsperson's look, in a preset or in a server's reply.

#include <array>
#include <string>

#include "figure/parts.h"

namespace marovelle {

struct Appearance {
    PerPart<int> parts{};
    PerPart<std::string> colours;  // of the parts that have their own
    PerPart<std::string> secondColours;

    int gender = 1;
    int stance = 1;
    int heightx = 1;
    int head = 1;
    int chin = 1;
    int eyehigh = 1;
    int eyewink = 0;
    int eyecam = 1;
    int shadow = 1;

    std::string skincolor;
    std::string haircolor;
    std::string haircoloralt;
    std::string haircoloracc;
    std::string haircolorfade;
    std::array<std::string, 2> eyecolor;
    std::array<std::string, 2> pupilcolor;
};

// The outline colours last found. One stays as it is while its colour is in no palette.
struct Outlines {
    std::string skin;
    std::string hair;
    std::array<std::string, 2> eye;
    std::array<std::string, 2> pupil;
};

}  // namespace marovelle
