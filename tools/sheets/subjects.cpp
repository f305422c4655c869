/*
 * Builds the list of artwork families that sheets can show. Catalogue-backed families take numbers
 * and titles from one catalogue, plus a callback that adds a picture and stops it at the wanted
 * number; props and prizes then replace that callback. Layouts and figures come from their own
 * builders, and figures are appended last.
 */
#include "sheets/subjects.h"

#include "prize/item_picture.h"
#include "sheets/figures.h"
#include "sheets/layouts.h"

namespace marovelle {
namespace {

// The title callback holds a reference to the catalogue, which must therefore outlive the returned
// family; the name is copied into the drawing callback.
SheetFamily catalogued(ArtLibrary& art, const std::string& name, Rect framing, int columns, int rows) {
    const Catalogue& catalogue = art.catalogue(name);
    return {name,
            catalogue.numbers(),
            [&catalogue](int number) { return catalogue.entry(std::to_string(number))->title; },
            [name](Clip& cell, int number, bool) { cell.add<NumberedPicture>("", name).stopAt(number); },
            framing,
            columns,
            rows};
}

// Props differ so much in size that a contact sheet gives each all the room of its cell.
SheetFamily props(ArtLibrary& art) {
    SheetFamily family = catalogued(art, "prop", {-190, -350, 380, 380}, 8, 4);
    // Framing is captured by value because the callback runs after this local family is gone.
    family.show = [framing = family.framing](Clip& cell, int number, bool alone) {
        auto& picture = cell.add<ItemPicture>("", ItemPicture::Kind::prop);
        picture.stopAt(number);
        if (!alone) {
            picture.fitInto(framing.inset(14), 3);
        }
    };
    return family;
}

SheetFamily prizes(ArtLibrary& art) {
    SheetFamily family = catalogued(art, "prize", {-70, -130, 140, 140}, 8, 4);
    family.show = [](Clip& cell, int number, bool) { cell.add<ItemPicture>("").stopAt(number); };
    return family;
}

}  // namespace

std::vector<SheetFamily> sheetFamilies(Offscreen& offscreen) {
    ArtLibrary& art = offscreen.art;
    std::vector families{
        catalogued(art, "background", stageRect, 4, 4),
        catalogued(art, "location", stageRect, 4, 4),
        props(art),
        prizes(art),
        layoutFamily(offscreen),
        catalogued(art, "emote", {-40, -40, 80, 80}, 6, 2),
    };
    std::ranges::move(figureFamilies(offscreen), std::back_inserter(families));
    return families;
}

}  // namespace marovelle
