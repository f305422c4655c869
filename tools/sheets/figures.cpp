/*
 * Builds the families of pictures that show characters and what they wear. A family couples a list
 * of numbers with a function that titles a number, one that fills a cell for it, the box to frame
 * and the columns and rows of a page. Except for the presets, a look starts as the plain model,
 * has some attributes changed and is then dressed onto a figure or shown as a tile. The functions
 * run after their builder has returned and hold references into the Offscreen, so it must outlive
 * the families.
 */
#include "sheets/figures.h"

#include <numeric>

#include "figure/avatar.h"
#include "figure/figure.h"
#include "figure/part_preview.h"
#include "presets/preset_table.h"
#include "presets/presets.h"
#include "stage/shape.h"

namespace marovelle {
namespace {

// Reaches from 160 left of the cell's origin to 160 right of it, and from 365 above to 20 below.
constexpr Rect wholeFigure{-160, -365, 320, 385};

// Counts from 1, so 3 gives 1, 2, 3. A negative last would turn into a huge size in the cast.
std::vector<int> numbersUpTo(int last) {
    std::vector<int> numbers(static_cast<std::size_t>(last));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

// Those that have a drawing so far.
std::vector<int> drawnNumbers(ArtLibrary& art, const PartInfo& info) {
    std::vector<int> numbers = art.catalogue(std::string(info.name)).numbers();
    // Works on a copy, so the catalogue keeps its entry for wearing nothing.
    std::erase(numbers, notWorn);
    return numbers;
}

// The first of the pants that is a skirt, and so leaves the legs bare.
int plainSkirt(ArtLibrary& art) {
    const auto numbers = drawnNumbers(art, infoOf(Part::pants));
    // A skirt is recognised by its art: the drawing called "skirt" under, say, "pants/7" has
    // bounds that are not empty.
    const auto skirt = std::ranges::find_if(numbers, [&](int number) {
        return !art.bounds({"pants/" + std::to_string(number), "skirt"}).empty();
    });
    // Without a skirt this falls back to 1, the pants that the model wears anyway.
    return skirt == numbers.end() ? 1 : *skirt;
}

// Plainly dressed in quiet colours, so that whatever is tried on stands out.
Character model(const Palettes& palettes) {
    using enum Attribute;
    const auto colour = [&](int index) { return palettes.mainpalette.colour(index); };
    Character look;
    for (const PartInfo& info : allParts()) {
        // Everything comes off first and the basics go on below; the other way round, this loop
        // would strip them again.
        look[info.attribute] = notWorn;
        // A part that has a colour must have a second colour too, as only the first is tested.
        if (info.colour) {
            look[*info.colour] = colour(119);
            look[*info.secondColour] = colour(86);
        }
    }
    for (const Attribute worn :
         {fronthair, rearhair, eyes, pupil, eyebrows, mouth, shirt, pants, shoes, heightx}) {
        look[worn] = 1;
    }
    // These follow the loop so that they win wherever a part's own colour attribute is one of
    // them.
    look[pantscolor] = colour(109);
    look[skincolor] = palettes.skinpalette.colour(4);
    look[haircolor] = colour(118);
    look[haircoloralt] = colour(10);
    look[haircolorfade] = colour(27);
    look[haircoloracc] = colour(94);
    look[eye1color] = look[eye2color] = colour(24);
    look[pupil1color] = look[pupil2color] = colour(35);
    return look;
}

// The figure gets a clip of its own inside the cell, so a caller can shift it through its parent,
// as poses does to set several side by side.
Figure& addFigure(Clip& cell, const Character& look) {
    auto& figure = cell.add("").add<Figure>("char");
    figure.takeStance(look[Attribute::stance].integer());
    figure.dress(look);
    return figure;
}

// The box is in the cell's units, and columns times rows is what one sheet holds: 24 unless a part
// says otherwise.
struct Framing {
    Rect box;
    int columns = 6;
    int rows = 4;
};

Framing framingOf(Part part) {
    using enum Part;
    switch (part) {
        case fronthair:
        case rearhair:
        case glasses:
        case accessory:
            return {{-105, -325, 210, 210}};
        case ahoge:
        case hat:
        case other:
            return {{-130, -385, 260, 260}};
        case backhair:
        case ponytail:
            return {{-150, -335, 300, 320}};
        case eyes:
        case pupil:
        case eyebrows:
        case mouth:
        case blush:
            // A flatter box leaves room for a fifth row: six columns are 313 pixels wide, so these
            // cells are about 235 high where a square one takes 313.
            return {{-70, -245, 140, 105}, 6, 5};
        case shirt:
        case belt:
        case scarf:
        case pants:
            return {{-85, -165, 170, 175}};
        case sleeves:
        case gloves:
            return {{-75, -165, 150, 115}, 6, 5};
        case shoes:
            return {{-50, -80, 100, 90}, 7, 4};
        case cape:
        case tail:
        case shield:
            return {{-125, -225, 250, 240}};
        default:
            // A part without a case of its own lands here, in the widest box, so a new part is
            // framed without a change to this switch.
            return {{-175, -300, 350, 320}};
    }
}

// Dresses the model so that this part shows well.
void suit(Character& look, Part part, int number, ArtLibrary& art) {
    using enum Attribute;
    // Rear hair is tried with front hair 1 on odd numbers and 0 on even ones, while eyebrows are
    // shown with no front hair over them.
    if (part == Part::rearhair || part == Part::eyebrows) {
        look[fronthair] = part == Part::eyebrows ? notWorn : number % 2;
    } else if (part == Part::shoes) {
        // Bare legs keep the pants from covering the shoes.
        look[pants] = plainSkirt(art);
    } else if (part == Part::eyes) {
        look[pupil] = number % 2;
    }
}

SheetFamily partFamily(Offscreen& offscreen, const PartInfo& info) {
    const Catalogue& catalogue = offscreen.art.catalogue(std::string(info.name));
    const Palettes& palettes = offscreen.stage.once<Palettes>();
    const Framing framing = framingOf(info.part);
    // The framing is local and so is copied; info is held by reference and must live as long as
    // the family.
    const auto show = [&offscreen, &info, &palettes, framing](Clip& cell, int number, bool alone) {
        Character look = model(palettes);
        // Other colours than the model's 119 and 86, to set the part off from the rest of the
        // clothes.
        if (info.colour) {
            look[*info.colour] = palettes.mainpalette.colour(111);
            look[*info.secondColour] = palettes.mainpalette.colour(93);
        }
        // On its own the part is drawn without a figure; on a sheet it is worn by the model.
        if (alone) {
            auto& preview = cell.add<PartPreview>("", Rect{});
            preview.showPart(info.part, number, look);
            // Relies on the order of Part: weapon and whatever follows it are moved to the middle
            // of the box, and 50 lower except for the shield. For a weapon the box is the default
            // one, with its centre at (0, -140), so it goes to (0, -90).
            if (info.part >= Part::weapon) {
                preview.moveTo(framing.box.centre() + Point{0, info.part == Part::shield ? 0.0 : 50.0});
            }
        } else {
            suit(look, info.part, number, offscreen.art);
            look[info.attribute] = number;
            addFigure(cell, look);
        }
    };
    return {std::string(info.name),
            drawnNumbers(offscreen.art, info),
            [&catalogue](int number) { return catalogue.entry(std::to_string(number))->title; },
            show,
            framing.box,
            framing.columns,
            framing.rows};
}

Character randomOutfit(Offscreen& offscreen, int seed) {
    using enum Attribute;
    const Palettes& palettes = offscreen.stage.once<Palettes>();
    // The number of the picture is the seed, so an outfit can be drawn again. Adding, dropping or
    // moving a draw below changes the outfits that follow from the same seeds.
    Random random(static_cast<std::uint64_t>(seed));
    const auto anyColour = [&] {
        return palettes.mainpalette.colour(random.between(1, palettes.mainpalette.swatches()));
    };
    // Three random colours and a fixed quiet one are shared by the whole outfit, so that its parts
    // go together.
    const std::array scheme{anyColour(), anyColour(), anyColour(), palettes.mainpalette.colour(86)};
    Character look = model(palettes);
    for (const PartInfo& info : allParts()) {
        const auto numbers = drawnNumbers(offscreen.art, info);
        // Parts that the model already wears, and sleeves and back hair, get a drawing whenever
        // there is one; the others need a draw below 0.3.
        const bool usual =
            look[info.attribute] != notWorn || info.part == Part::sleeves || info.part == Part::backhair;
        if (!numbers.empty() && (usual || random.unit() < 0.3)) {
            look[info.attribute] =
                numbers[static_cast<std::size_t>(random.between(0, static_cast<int>(numbers.size()) - 1))];
        }
        if (info.colour) {
            // The main colour is one of the three random ones. The second is 1 to 3 places further
            // round the four, so it is never the same place: main 2 and step 3 give 5 % 4 = 1.
            const auto main = static_cast<std::size_t>(random.between(0, 2));
            look[*info.colour] = scheme[main];
            look[*info.secondColour] =
                scheme[(main + static_cast<std::size_t>(random.between(1, 3))) % scheme.size()];
        }
    }
    for (const Attribute colour : {haircolor, haircoloralt, haircoloracc, haircolorfade}) {
        look[colour] = anyColour();
    }
    // One draw serves both eyes and both pupils, whereas the hair colours above are drawn one by
    // one.
    look[eye1color] = look[eye2color] = look[pupil1color] = look[pupil2color] = anyColour();
    look[skincolor] = palettes.skinpalette.colour(random.between(1, 17));
    look[head] = random.between(1, 7);
    look[chin] = random.between(1, 5);
    look[eyecam] = random.between(1, 2);
    // A wink takes a second draw, which shifts nothing else because it is the last.
    look[eyewink] = random.unit() < 0.15 ? random.between(1, 10) : 0;
    return look;
}

// Sixty outfits standing, then thirty-six in stances of every kind.
SheetFamily outfits(Offscreen& offscreen) {
    constexpr int standing = 60;
    const auto stanceOf = [](int number) {
        // Numbers up to 60 use stance 1. After that 61 gives stance 2, and steps of 37 wrap round
        // within 2 to stillStanceCount, so that neighbours differ widely instead of running in
        // order.
        return number <= standing ? 1 : 2 + (number - standing - 1) * 37 % (stillStanceCount - 1);
    };
    const PoseBook& book = offscreen.stage.once<PoseBook>();
    // The lambda copies stanceOf, a local, but refers to the Offscreen. The unnamed flag is
    // ignored, so an outfit looks the same alone as on a sheet.
    const auto show = [&offscreen, stanceOf](Clip& cell, int number, bool) {
        Character look = randomOutfit(offscreen, number);
        look[Attribute::stance] = stanceOf(number);
        addFigure(cell, look);
    };
    return {"outfit",
            numbersUpTo(standing + 36),
            [&book, stanceOf](int number) { return book.nameOf(stanceOf(number)); },
            show,
            wholeFigure,
            6,
            3};
}

Character poser(Offscreen& offscreen, int number) {
    const Palettes& palettes = offscreen.stage.once<Palettes>();
    using enum Attribute;
    Character look = model(palettes);
    look[stance] = number;
    look[sleeves] = look[backhair] = 1;
    // Numbers divisible by three wear the skirt, so that some poses show the legs.
    look[pants] = number % 3 == 0 ? plainSkirt(offscreen.art) : 1;
    look[shirtcolor] = look[shoescolor] = palettes.mainpalette.colour(28);
    look[sleevescolor] = palettes.mainpalette.colour(93);
    return look;
}

SheetFamily stances(Offscreen& offscreen) {
    const PoseBook& book = offscreen.stage.once<PoseBook>();
    const auto show = [&offscreen](Clip& cell, int number, bool) {
        // A strip of floor from the origin down to the bottom edge of the box, -335 + 355 = 20. It
        // is added before the figure so as to lie behind it.
        cell.add<Shape>("", ShapeLook{.box = {wholeFigure.x, 0, wholeFigure.width, 20}, .fill = 0xDAD2F0});
        addFigure(cell, poser(offscreen, number));
    };
    return {"stance", numbersUpTo(stillStanceCount), [&book](int number) { return book.nameOf(number); },
            show,     {-160, -335, 320, 355},        9,
            5};
}

SheetFamily poses(Offscreen& offscreen) {
    constexpr int samples = 8;
    constexpr double pitch = 215;
    const PoseBook& book = offscreen.stage.once<PoseBook>();
    const auto show = [&offscreen, &book](Clip& cell, int number, bool) {
        // Runs are stored from 0 but numbered from 1, and their stances follow animatedStanceBase.
        const PoseBook::Run& run = book.runs()[static_cast<std::size_t>(number - 1)];
        for (int i = 0; i < samples; ++i) {
            Figure& figure = addFigure(cell, poser(offscreen, animatedStanceBase + number));
            // Divides the run into eight equal steps and stops at the start of each: from 10 to 26
            // the stops are 10, 12 and so on up to 24. The end itself is not shown.
            figure.stopAt(run.first + (run.last() - run.first) * i / samples);
            figure.parent()->setX(pitch * i);
        }
    };
    return {"pose",
            numbersUpTo(static_cast<int>(book.runs().size())),
            [&book](int number) { return book.nameOf(animatedStanceBase + number); },
            show,
            {-150, -345, pitch * (samples - 1) + 300, 360},
            2,
            8};
}

SheetFamily presets(Offscreen& offscreen) {
    // The lambdas refer to the stage itself, not to this local name, so they stay valid after the
    // return.
    Stage& stage = offscreen.stage;
    return {"preset",
            stage.once<PresetTable>().numbers(),
            [&stage](int number) { return presetLook(stage, number)[Attribute::namex].text(); },
            [&stage](Clip& cell, int number, bool) { addFigure(cell, presetLook(stage, number)); },
            wholeFigure,
            8,
            3};
}

// The drawings that are not worn: chooser tiles of each part, and the avatars.
SheetFamily tiles(Offscreen& offscreen) {
    const auto show = [&offscreen](Clip& cell, int number, bool) {
        Character look = randomOutfit(offscreen, number);
        // The first partCount numbers stand for the parts in order, and the rest for avatars.
        if (const auto index = static_cast<std::size_t>(number - 1); index < partCount) {
            const PartInfo& info = allParts()[index];
            cell.add<PartPreview>("", Rect{-30, -30, 60, 60})
                .showPart(info.part, std::max(look[info.attribute].integer(), 1), look);
        } else {
            // Odd numbers give 2 and even ones 1, so the avatars alternate.
            look[Attribute::gender] = 1 + number % 2;
            cell.add<Avatar>("").dress(look);
        }
    };
    const auto title = [](int number) {
        const auto index = static_cast<std::size_t>(number - 1);
        return std::string(index < partCount ? allParts()[index].name : "avatar");
    };
    // 33 tiles fill one sheet of 11 by 3, with a margin of 4 round each 60-unit tile.
    return {"tile", numbersUpTo(33), title, show, {-34, -34, 68, 68}, 11, 3};
}

}  // namespace

std::vector<SheetFamily> figureFamilies(Offscreen& offscreen) {
    std::vector families{outfits(offscreen), stances(offscreen), poses(offscreen), presets(offscreen),
                         tiles(offscreen)};
    // The part families are named after their parts, and a name must not repeat one above, because
    // a lookup by name stops at the first match.
    for (const PartInfo& info : allParts()) {
        families.push_back(partFamily(offscreen, info));
    }
    return families;
}

}  // namespace marovelle
