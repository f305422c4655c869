/*
 * Draws a prize or prop by frame number and lays a portrait over it when cast.tsv names that item
 * as someone's keepsake. The table of keepsakes is fetched from the stage through `once` and
 * consulted on each arrange.
 */
#include "prize/item_picture.h"

#include <map>

#include "presets/presets.h"
#include "stage/stage.h"
#include "stage/table.h"

namespace marovelle {
namespace {

constexpr Rect keepsakeWindow = Rect::around({0, -64}, {80, 80});

struct Keepsakes {
    std::map<int, int> presetOfItem;

    explicit Keepsakes(const Device& device) {
        const Table cast = Table::load("town/cast.tsv", device.assets, device.messages);
        for (const Table::Row& person : cast.rows()) {
            if (const int item = person.integer("prize"); item != 0) {
                presetOfItem[item] = person.integer("preset");
            }
        }
    }
};

}  // namespace

ItemPicture::ItemPicture(Place place, Kind kind)
    : NumberedPicture(std::move(place), kind == Kind::prize ? "prize" : "prop"), kind_(kind) {}

void ItemPicture::frameAt(Point centre, double side) {
    const double scale = side / prizeFraming.height;
    setScale(scale);
    // The framing's centre lies at (0, -61), so at side 63 the scale is 0.5 and the origin lands
    // 30.5 below `centre`.
    moveTo(centre - prizeFraming.centre() * scale);
}

void ItemPicture::arrange() {
    NumberedPicture::arrange();
    const auto& presets = stage().once<Keepsakes>().presetOfItem;
    // A prop's frame counts on from 544, so frame 545 looks up prize 1.
    const auto sitter = presets.find(frame() - (kind_ == Kind::prop ? propsBeforePrizes : 0));
    if (sitter != presets.end()) {
        // Built on the first keepsake frame, then kept and merely hidden on the others.
        if (portrait_ == nullptr) {
            portrait_ = &add<Portrait>("", keepsakeWindow, keepsakeWindow.width / 2);
        }
        portrait_->dress(presetLook(stage(), sitter->second));
    }
    if (portrait_ != nullptr) {
        portrait_->setVisible(sitter != presets.end());
    }
}

}  // namespace marovelle
