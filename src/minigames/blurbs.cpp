/*
 * Finds a game's row by its number in a table reached through the stage, and copies the three
 * texts into strings the caller owns.
 */
#include "minigames/blurbs.h"

#include "stage/stage.h"
#include "stage/table.h"

namespace marovelle {
namespace {

struct Blurbs {
    explicit Blurbs(const Device& device)
        : table(Table::load("minigames/games.tsv", device.assets, device.messages)) {}
    Table table;
};

}  // namespace

Blurb blurbOf(Stage& stage, int game) {
    const Table::Row* row = stage.once<Blurbs>().table.find(game);
    return row != nullptr ? Blurb{row->text("title"), row->text("story"), row->text("hint")} : Blurb{};
}

}  // namespace marovelle
