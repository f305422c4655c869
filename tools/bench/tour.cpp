/*
 * Builds the tour as a flat list of replay steps, one tap, tick or set to a string. Nothing is
 * played or checked here: a step relies on the screen that the steps before it leave open, so a
 * panel left unclosed or a changed order can break taps much further on. Each section appends to
 * the same Tour.
 */
#include "bench/tour.h"

#include "figure/parts.h"
#include "stage/text.h"

namespace marovelle {
namespace {

class Tour {
public:
    std::vector<std::string> steps;

    // Taps each path in turn.
    void tap(std::string_view paths, int times = 1) {
        // The whole list is repeated, not each path: "a b" twice gives a, b, a, b.
        for (int i = 0; i < times; ++i) {
            for (const std::string_view path : words(paths)) {
                steps.push_back("tap " + std::string(path));
            }
        }
    }
    void run(std::string step) { steps.push_back(std::move(step)); }

    // Expects each name to be both a known part, since partNamed's result is used unchecked, and
    // the start of a button's name: "hat" is opened by "hatbt".
    void browse(std::string_view page, std::string_view parts) {
        constexpr int tilesAPage = 20;
        tap(page);
        for (const std::string_view name : words(parts)) {
            tap(std::string(name) + "bt");
            // The division rounds down, so 45 numbers give 45 / 20 + 1 = 3 taps. Three pages need
            // only two turns from the first, so the count does not fall short.
            tap("opencustom.rightbt", static_cast<int>(partNamed(name)->numbers().size()) / tilesAPage + 1);
            tap("opencustom.closebt");
        }
    }
};

void dressUp(Tour& tour) {
    tour.browse("hairbt", "fronthair rearhair backhair ponytail ahoge");
    tour.tap("haircolorbt closebta");
    tour.browse("facebt", "eyes pupil eyebrows mouth glasses accessory");
    tour.browse("clothesbt", "shirt sleeves pants belt gloves shoes");
    tour.browse("rightbar.otherbt", "hat cape scarf wings tail");
    tour.browse("rightbar.weaponbt", "backweapon shield");
    tour.tap("presetbtt");
    tour.tap("presetrightbt", 52);
    tour.tap("bodybt colorpresetsbt");
    tour.tap("setcolors.rightbt", 6);
    tour.tap("setcolors.closebt stancebt");
    tour.tap("posesgo.rightbt", 22);
    tour.tap("anipickbt");
    tour.tap("posesgo.rightbt", 10);
    tour.tap(
        "posesgo.closebt profilebt occubt relationbt1 editbt infoopen.closebt viewprofilebt myprogo.closebt");
    tour.tap("custombox.closebt slotsbt leftbar.closebt numbt sheetbt1 letgo2 giftsbt giftsgo.closebt bgbt");
    tour.tap("bgscenego.rightbt", 24);
    tour.tap("bgscenego.closebt");
}

void menus(Tour& tour) {
    tour.tap("chatbt tutorialbt");
    tour.tap("tutorialgo.rightbt", 7);
    tour.tap(
        "skipbt databt transferr.closebt creditsbt npclistbt closebt2 creditsx.closebt bottombar.vexlobt "
        "ratesbt collectionbt");
    tour.tap("collectiongo.rightbt", 6);
    tour.tap("collectiongo.closebt tenvexlobt tapthis");
    tour.run("tick 6");
    tour.tap("tapthisa gamesbt");
    for (int game = 1; game <= 8; ++game) {
        tour.tap("minigamebt" + std::to_string(game) + " startbt");
        // With livesx at 0 straight after the start, the ticks that follow need no play to use the
        // lives up. Tapping gamesbt then brings back the list for the next round.
        tour.run("set livesx 0");
        tour.run("tick 150");
        tour.tap("gamesbt");
    }
    tour.tap("bottombar.homebt");
}

void studio(Tour& tour) {
    tour.tap("bottombar.studiobt bt1 poser.posebt posesgo.closebt topscene.chatbt chatx1.emotebt emotebt12");
    tour.tap(
        "chatx1.chatbt textcolorbt colorbt11 savebt chatscenego.closebt savesbt savesgo.closebt "
        "topscene.propsbt");
    for (const auto& [tab, pages] :
         {std::pair{"petsbt", 10}, {"propsgo.propsbt", 13}, {"specialbt", 11}, {"extrabt", 9}}) {
        tour.tap(tab);
        // The tab itself shows one page, so 10 pages take 9 turns.
        tour.tap("propsgo.rightbt", pages - 1);
    }
    tour.tap("propsgo.closebt topscene.homebt");
}

void skit(Tour& tour) {
    tour.tap(
        "skitmakerbtt skittutorialgo.closebt skit1.scenebt perspectivebt choosescene.savebt skit1.leftbt");
    tour.tap("choosechar.closebt musicbt musicgo.closebt maxbt maxlinesgo.closebt");
    // Set directly rather than picked in the panel, which was closed above without a choice.
    tour.run("set skitchar1m1 1");
    tour.tap("namesbt skit1.facebt1 facego.savebt skit1.posebt1 posego.closebt skit1.chatbt1 typego.savebt");
    tour.tap("testbt makergo.exitbt exitbt");
}

void town(Tour& tour) {
    tour.tap("lifebt");
    // A step of its own, so that time passes before npc1 is tapped.
    tour.run("tick 12");
    tour.tap("npc1.hitbox npcchatgo.closebt travelbt travelopen.closebt statusbt");
    tour.tap("statusgo.rightbt", 18);
}

}  // namespace

std::vector<std::string> tourSteps() {
    // The order counts: menus, studio and skit tap their way out at the end, while town stops
    // inside its status panel and so comes last.
    Tour tour;
    dressUp(tour);
    menus(tour);
    studio(tour);
    skit(tour);
    town(tour);
    return tour.steps;
}

}  // namespace marovelle
