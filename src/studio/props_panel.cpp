/*
 * Shows props on sixteen tiles that are reused for all the pages. The frame of petpage and page_
 * together say which page is on view, propOn() turns a tile into a picture number, and proploop()
 * redraws the tiles and controls from root. Choosing, scaling, flipping and removing a prop end in
 * changed(), which updates the scene and then the drawer. Turning a page drops the selection
 * first, because the mark belongs to a tile and not to a prop.
 */
#include "studio/props_panel.h"

#include <array>

#include "stage/animation.h"
#include "studio/scale_steps.h"
#include "studio/scene_rules.h"

namespace marovelle {
namespace {

constexpr int tileCount = 16;
constexpr Rect drawerBox{6, 5, 838, 208};
constexpr Grid tileGrid{{18, 62, 610, 139}, 8, 2, 6};
constexpr Grid controlRows{{640, 62, 192, 139}, 1, 3, 8};

struct Category {
    const char* button;
    const char* icon;
    const char* caption;
    int pagesBefore;
    int pages;
};

// The fourth value is the running sum of the page counts before it: 0, 10, 10 + 13 = 23, 23 + 11 =
// 34. A change to one count must be carried into the rows after it, and it shifts the picture
// numbers of their props.
constexpr std::array<Category, 4> propcategories{{
    {"petsbt", "paw", "Pets", 0, 10},
    {"propsbt", "chair", "Things", 10, 13},
    {"specialbt", "sparkle", "Special", 23, 11},
    {"extrabt", "gift", "Prizes", 34, 9},
}};

// Frames count from 1 and the array from 0. An unknown frame makes at() throw.
const Category& categoryOf(const Clip& petpage) {
    return propcategories.at(static_cast<std::size_t>(petpage.frame() - 1));
}

}  // namespace

PropsPanel::PropsPanel(Place place, Studio& studio)
    : Dialog(std::move(place), {.box = drawerBox, .title = "Props", .surround = Surround::live}),
      studio_(studio) {
    addTabs();
    for (int tile = 1; tile <= tileCount; ++tile) {
        tiles_.push_back(addTile(tile));
    }
    poseselect = &add<SelectionMark>("poseselect", tileGrid);
    fadee = &add<Fade>("fadee", Fade::Way::lifts, 4);
    fadee->setMask(RoundRect{tileGrid.area.inset(-3), 12});
    addControls();
    toomany = &add<Notice>("toomany", "warning", "A scene has room for ten props", Point{425, 270});
    poseselect->mark(0);
    // Must come last: it runs proploop(), which uses the tiles, the pager and the controls made
    // above.
    showPage(1, 1);
}

void PropsPanel::addTabs() {
    const Rect bar = titleBar();
    // The handlers below take copies of this lambda, because it is gone once addTabs() returns.
    const auto turnTo = [this](int category, int page) {
        fadee->playFrom(2);
        dropSelection();
        showPage(category, page);
    };
    const Grid grid{{bar.x + 72, bar.y, 452, bar.height}, propcategories.size(), 1, 5};
    std::vector<Button*> tabs;
    for (const Category& category : propcategories) {
        const int number = static_cast<int>(tabs.size()) + 1;
        tabs.push_back(&add<Button>(category.button, grid.cell(number),
                                    ButtonLook{category.icon, category.caption, theme::cream},
                                    [turnTo, number] { turnTo(number, 1); }));
    }
    // Has one frame for each tab. Stopping it at a category marks that category's tab as selected
    // and the others as not.
    auto& marker = add<Animation>("petpage", grid.columns);
    marker.animate([tabs](int frame) {
        int number = 0;
        for (Button* tab : tabs) {
            tab->setSelected(++number == frame);
        }
    });
    petpage = &marker;
    // Pages go round within the category: a step on from page 10 of Pets leads to its page 1, not
    // to Things.
    pager_ = &add<Pager>("", Rect{bar.right() - 218, bar.y, 158, bar.height}, [this, turnTo](int step) {
        turnTo(petpage->frame(), wrapped(page_ + step, 1, categoryOf(*petpage).pages));
    });
    add<Button>("godownbt", Rect{bar.right() - 46, bar.y, 46, bar.height},
                ButtonLook{.icon = "down", .colour = theme::mint},
                [this] { parent()->stopAt(loweredFrame); });
}

PropsPanel::Tile PropsPanel::addTile(int number) {
    const std::string suffix = std::to_string(number);
    const Rect box = tileGrid.cell(number);
    auto& propbt = add<Button>("propbt" + suffix, box, ButtonLook{.colour = theme::mist},
                               [this, number] { tapTile(number); });
    Clip& overlays = add("");
    // The overlays lie over the button, and without this they would keep taps from it.
    overlays.letPointerThrough();
    auto& propx = overlays.add("prop" + suffix).add<ItemPicture>("propx", ItemPicture::Kind::prop);

    Clip& lockx = overlays.add("lockx" + suffix);
    lockx.add<Shape>("", theme::well(box, theme::plum.faded(0.38), 11));
    lockx.add<Picture>("", "icon/lock", box.topLeft() + Point{14, 15}, 0.7);

    const Rect badge{box.right() - 26, box.y + 4, 22, 22};
    Clip& poseon = overlays.add("poseon" + suffix);
    poseon.add<Shape>("", theme::card(badge, theme::mint, 11));
    return {propbt, propx, lockx, poseon, poseon.add<TextField>("numx", badge, theme::label(13))};
}

void PropsPanel::addControls() {
    const Rect top = controlRows.cell(1);
    add<Shape>("", theme::well({top.x, top.y, 62, top.height}));
    desc = &add<TextField>("desc", Rect{top.x, top.y, 62, top.height}, theme::label(18));
    removeallbt = &add<Button>("removeallbt", Rect{top.x + 68, top.y, top.width - 68, top.height},
                               ButtonLook{.icon = "erase", .caption = "Remove all", .textSize = 14}, [this] {
                                   // Clears all places first and updates once at the end, rather
                                   // than for each prop.
                                   for (int place = 1; place <= propCount; ++place) {
                                       clearProp(root, place);
                                   }
                                   dropSelection();
                                   changed();
                               });
    // Fills the second and third rows, which the controls of a selected prop take over.
    hint_ = &add<TextField>("", controlRows.cell(2).united(controlRows.cell(3)),
                            theme::paragraph(15, Align::centre, theme::dusk),
                            "Pick a prop, then tap the scene where it should go.");

    scalea =
        &add<Stepper>("scalea", controlRows.cell(2),
                      StepperLook{.down = "minusbt", .label = "scalex", .up = "plusbt", .click = Click::none},
                      [this](int step) {
                          stepScale(root.propheight[root.proppick], step);
                          changed();
                      });
    // Holds the flip and remove buttons, so that one call shows or hides both.
    forSelected_ = &add("");
    const Rect row = controlRows.cell(3);
    forSelected_->add<Button>("flipbt", Rect{row.x, row.y, 82, row.height},
                              ButtonLook{.icon = "flip", .caption = "Flip", .textSize = 14}, [this] {
                                  root.propflip[root.proppick].toggle();
                                  changed();
                              });
    forSelected_->add<Button>(
        "removebt", Rect{row.x + 88, row.y, row.width - 88, row.height},
        ButtonLook{.icon = "trash", .caption = "Remove", .colour = theme::pink, .textSize = 14}, [this] {
            // The prop is cleared before the selection is dropped, as proppick is what names it.
            clearProp(root, root.proppick);
            dropSelection();
            changed();
        });
}

// Picture numbers run on through all categories, sixteen to a page. Tile 3 on page 2 of Things is
// 16 * (10 + 2 - 1) + 3 = 179; the last tile of Prizes is 16 * (34 + 9 - 1) + 16 = 688.
int PropsPanel::propOn(int tile) const {
    return tileCount * (categoryOf(*petpage).pagesBefore + page_ - 1) + tile;
}

// The frame and page_ are both set before proploop(), since propOn() works from them.
void PropsPanel::showPage(int category, int page) {
    petpage->stopAt(category);
    page_ = page;
    pager_->showPage(page, categoryOf(*petpage).pages);
    proploop();
}

// When chooseProp() refuses, the notice plays and the mark stays where it was. The drawer and the
// scene are updated either way.
void PropsPanel::tapTile(int tile) {
    if (chooseProp(root, propOn(tile))) {
        poseselect->mark(tile);
    } else {
        toomany->playFrom(2);
    }
    changed();
}

// Keeps the mark in step with root; 0 stands for no tile.
void PropsPanel::dropSelection() {
    dropPropSelection(root);
    poseselect->mark(0);
}

void PropsPanel::changed() {
    studio_.updatescenechars();
    proploop();
}

void PropsPanel::proploop() {
    int number = 0;
    for (const Tile& tile : tiles_) {
        const int picture = propOn(++number);
        tile.propx.stopAt(picture);
        // Fitted after stopAt(), as the size to fit is that of the new picture.
        tile.propx.fitInto(tileGrid.cell(number).inset(6), 1);
        tile.propbt.setVisible(propUnlocked(root, picture));
        // A tile shows either its button or the lock, never both.
        tile.lockx.setVisible(!tile.propbt.visible());
        // A place of 0 means that the prop is not in the scene; any other is the number on the
        // badge.
        const int place = placeOfProp(root, picture);
        tile.poseon.setVisible(place != 0);
        tile.numx.setText(place != 0 ? std::to_string(place) : "");
    }
    // Counts afresh before root.totalprops is read for the label and for the button that removes
    // all.
    countProps(root);
    desc->setText(root.totalprops.text() + "/" + std::to_string(propCount));
    removeallbt->setVisible(root.totalprops >= 1);
    forSelected_->setVisible(root.editprop == Flag::on);
    // Shares the third row with the flip and remove buttons, and so shows only while they are
    // hidden.
    hint_->setVisible(!forSelected_->visible());
    scalea->setVisible(root.proppick != 0);
    scalea->label.setText("");
    scalea->showScale(root.propheight[root.proppick]);
}

// Clears the selection in root as well, so that no prop stays selected once the drawer is gone.
void PropsPanel::dismiss() {
    close();
    dropPropSelection(root);
    studio_.showBars(true);
    studio_.deselect();
}

}  // namespace marovelle
