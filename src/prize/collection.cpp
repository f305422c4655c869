/*
 * Shows the prizes a page at a time, with tabs to choose the page and one preview that opens over
 * them. updatecollection is the single way to change page: it brings the grid, the shelf's colour,
 * the page count and the lit tab into step. What has been won is read from root.c, where a
 * negative value means never won and 0 or more counts as won, even with none left.
 */
#include "prize/collection.h"

#include "prize/draw_rules.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr int openingPage = 6;
constexpr Rect shelf{186, 70, 612, 406};
// One cell for each number of stars and a last one for the button that turns the page.
constexpr Grid tabs{{52, 70, 122, 406}, 1, mostStars + 1, 8};
constexpr std::array<Colour, ItemGrid::pages> shelfColours{0xDDF5E3, 0xD9F0FF, 0xE6DEFF, 0xFFE0EC,
                                                           0xFFEFC2, 0xFFD9C7, 0xFFD0DC};

}  // namespace

// One dialog serves every prize: showItem() changes its picture, stars and name.
class Collection::Preview : public Dialog {
public:
    explicit Preview(Place place)
        : Dialog(std::move(place), {.box = centred(400, 400), .title = "Prize", .icon = "gift"}) {
        prizex.frameAt({425, 228}, 215);
        starx.moveTo(425, 368);
    }

    void showItem(int item) {
        prizex.stopAt(item);
        starx.stopAt(starsOfItem(item));
        namex.field.setText(root.giftname[item].text());
    }

private:
    Picture& glow_ = add<Picture>("", "shell/glow", Point{425, 228}, 1.7);
    ItemPicture& prizex = add<ItemPicture>("prizex");
    NumberedPicture& starx = add<NumberedPicture>("starx", "stars");
    Plate& namex = add<Plate>("namex", "namex", Rect{240, 392, 370, 44}, theme::label(26));
};

Collection::Collection(Place place)
    : Dialog(std::move(place), {.box = centred(770, 476), .title = "Collection", .icon = "grid"}),
      backshow(add<Shape>("backshow", theme::well(shelf))),
      grid_(add<ItemGrid>("", Grid{shelf.inset(10), 5, 4, 9}, [this](int tile) { opengiftgo(tile); })),
      starbt("starbt", mostStars,
             [this](const std::string& name, int stars) -> Button& {
                 auto& tab = add<Button>(name, tabs.cell(stars), ButtonLook{},
                                         [this, stars] { updatecollection(stars); });
                 auto& row = tab.face().add<NumberedPicture>("", "stars");
                 row.stopAt(stars);
                 row.fitInto(tab.faceBox().inset(6), 0.9);
                 // Steps one page on, coming round to the first after the last.
                 return tab;
             }),
      rightbt(add<Button>("rightbt", tabs.cell(mostStars + 1),
                          ButtonLook{.icon = "right", .colour = theme::mint},
                          [this] { updatecollection(wrapped(grid_.page() + 1, 1, ItemGrid::pages)); })),
      previewgo(add("previewgo")),
      preview_(previewgo.place<Preview>(openFrame, prizeCount + 1, "")) {
    int won = 0;
    for (int item = 1; item <= prizeCount; ++item) {
        // An item counts once, however many of it are held.
        won += root.c[item] >= 0 ? 1 : 0;
    }
    setTitle("Collection  " + std::to_string(won) + "/" + std::to_string(prizeCount));
    updatecollection(openingPage);
}

void Collection::updatecollection(int page) {
    grid_.showPage(page);
    backshow.stopAt(page);
    // Pages count from 1 and the array from 0, so `page` must lie between 1 and ItemGrid::pages.
    backshow.setFill(shelfColours[static_cast<std::size_t>(page - 1)]);
    rightbt.setCaption(std::to_string(page) + "/" + std::to_string(ItemGrid::pages));
    for (int stars = 1; stars <= mostStars; ++stars) {
        // There are tabs only up to six stars, so a page beyond the sixth keeps the six-star tab
        // lit.
        starbt[stars].setColour(stars == std::min(page, mostStars) ? theme::white : theme::lilac);
    }
}

void Collection::opengiftgo(int tile) {
    // A prize that was never won does not react at all, not even with a click.
    if (const int item = grid_.itemOn(tile); root.c[item] >= 0) {
        playClick(root);
        // The frames run one ahead of the items: item 1 is on frame 2, and the last prize on
        // prizeCount + 1, where the preview's span ends.
        previewgo.stopAt(item + 1);
        preview_->showItem(item);
    }
}

}  // namespace marovelle
