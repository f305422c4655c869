#pragma once
// A game root with one figure in the holder `char`, showing the first slot.

#include <gtest/gtest.h>

#include "common/offscreen.h"
#include "figure/dressing.h"
#include "stage/text.h"
#include "state/game_root.h"

namespace marovelle {

struct FigureTest : testing::Test {
    Offscreen offscreen;
    GameRoot& root = offscreen.stage.makeRoot<GameRoot>();
    Clip& holder = root.add("char");
    Figure& figure = holder.add<Figure>("char");
    Character& hero = root.character(1);

    void TearDown() override { EXPECT_FALSE(offscreen.messages.any()); }

    // A clip inside the figure, by its instance names joined with dots.
    Clip& at(std::string_view path) const {
        Clip* clip = &figure;
        for (const std::string_view name : split(path, '.')) {
            clip = clip->find(name);
            if (clip == nullptr) {
                throw std::out_of_range("the figure has no " + std::string(path));
            }
        }
        return *clip;
    }

    std::uint32_t tintAt(std::string_view path) const { return at(path).tint().colour.rgb; }

    void redrawWith(Attribute attribute, const Value& value) {
        hero[attribute] = value;
        updatechar(root);
    }

    void tick(int count) {
        for (int i = 0; i < count; ++i) {
            offscreen.stage.tick();
        }
    }
};

}  // namespace marovelle
