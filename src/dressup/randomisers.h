#pragma once
// Dressing and colouring a character by chance, one page of the editor at a time. The skin is never touched.

#include "figure/palette.h"
#include "stage/random.h"
#include "state/game_root.h"

namespace marovelle {

inline constexpr std::array partPages{CustomPage::hairstyle, CustomPage::face, CustomPage::clothes,
                                      CustomPage::other, CustomPage::weapon};

void randomiseParts(Character& look, CustomPage page, Random& random);
void randomiseColours(Character& look, CustomPage page, const Palette& palette, Random& random);

}  // namespace marovelle
