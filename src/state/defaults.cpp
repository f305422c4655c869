#include "state/defaults.h"

#include "stage/table.h"
#include "state/game_root.h"
#include "state/texts.h"

namespace marovelle {
namespace {

constexpr int lowestAccount = 100'000'000;
constexpr int highestAccount = 999'999'998;
constexpr int friendIdLength = 7;
constexpr int secretIdLength = 12;

// The number and the secret id guard the account; the friend id is only a name.
void drawAccount(GameRoot& root) {
    root.accountx = root.device.secureRandom.between(lowestAccount, highestAccount);
    root.friendid = generateRandomString(root.random, friendIdLength);
    root.secretid = generateRandomString(root.device.secureRandom, secretIdLength);
}

// An account from the server brings all the counters, also those that are never saved.
void resetUnsaved(GameRoot& root) {
    root.o.reset();
    root.character(swapSlot) = Character();
}

void namePrizes(GameRoot& root) {
    const Table prizes = Table::load("prizes.tsv", root.device.assets, root.device.messages);
    root.giftname.fill("");
    for (const Table::Row& row : prizes.rows()) {
        root.giftname[row.integer("item")] = row.text("name");
    }
}

}  // namespace

void bootDefaults(GameRoot& root) {
    root.playrndsfx = root.random.between(1, 2);
    root.bonusgame = root.random.between(1, minigameCount);
}

void newGameDefaults(GameRoot& root) {
    for (const SaveGroup group : {SaveGroup::progress, SaveGroup::secrets, SaveGroup::scenes,
                                  SaveGroup::characters, SaveGroup::skit}) {
        resetGroup(root, group);
    }
    resetUnsaved(root);
    drawAccount(root);
    namePrizes(root);
}

void resetGroup(GameRoot& root, SaveGroup group) {
    for (const SavedField& field : root.savedFields(group)) {
        *field.value = field.initial;
    }
}

}  // namespace marovelle
