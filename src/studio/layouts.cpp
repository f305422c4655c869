/*
 * Turns table rows into roles for a cast and writes roles into the scene arrays of root. The cast
 * from drawCast() goes into Layouts::roles(), and its result into randomship().
 */
#include "studio/layouts.h"

#include <algorithm>

#include "studio/scene_rules.h"

namespace marovelle {

Layouts::Layouts(const Device& device)
    : table_(Table::load("studio/layouts.tsv", device.assets, device.messages)) {}

std::vector<Role> Layouts::roles(int layout, const Cast& cast) const {
    std::vector<Role> roles;
    for (const Table::Row& row : table_.rows()) {
        // The first matching row takes the first slot of the cast, and so on; rows beyond the size
        // of the cast are passed over.
        if (row.integer("layout") == layout && roles.size() < cast.size()) {
            roles.push_back({cast.at(roles.size()),
                             {row.number("x"), row.number("y")},
                             row.integer("size"),
                             row.integer("flip"),
                             row.integer("emote")});
        }
    }
    return roles;
}

Cast drawCast(Random& random) {
    Cast cast{};
    for (int& role : cast) {
        int slot = 0;
        // The entry being filled still holds 0, so 0 is refused like a slot already taken: after 3
        // and 5, a draw of 0, 3 or 5 is repeated.
        while (std::ranges::count(cast, slot) != 0) {
            slot = random.between(0, positionCount);
        }
        role = slot;
    }
    return cast;
}

void randomship(GameRoot& root, const std::vector<Role>& roles) {
    resetPlaces(root);
    root.scenechar.reset();
    root.scenerotation.reset();
    root.sceneflip.reset();
    root.sceneemote.reset();
    for (const Role& role : roles) {
        root.scenechar[role.slot] = Flag::on;
        root.xpos[role.slot] = role.place.x;
        root.ypos[role.slot] = role.place.y;
        root.sceneheight[role.slot] = role.size;
        root.sceneflip[role.slot] = role.flip;
        root.sceneemote[role.slot] = role.emote;
    }
}

}  // namespace marovelle
