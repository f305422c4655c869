/*
 * Copies, moves and blanks whole parts by treating a part as a flat list of cells. cellsOf ties
 * each stored value to its blank, its spare, its on-show counterpart and its copying rules, and
 * the operations below run over those lists. A per-part field that is missing from cellsOf would
 * therefore be left behind by all of them.
 */
#include "skit/part_list.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace marovelle {
namespace {

struct Copying {
    bool toNextPart = false;
    // Empty means that the first part never hands this value on.
    std::optional<CopyLevel> fromFirstPart = {};  // at this level and above
};

// One of a part's 32 values, with its counterparts outside the list.
struct Cell {
    // These refer straight into the skit's fields, so writing through a cell changes the skit.
    Value& value;
    const Value& blank;
    Value& spare;
    Value& onShow;
    Copying copying;
};

// The order is the same for every part, which lets pairUp match two parts by position: 0 is the
// layout, 1 the music, 2 and 3 the left and right characters.
std::vector<Cell> cellsOf(SkitFields& skit, Index part) {
    using enum CopyLevel;
    std::vector<Cell> cells;
    const auto scenic = [&](FieldList& field, FieldList& spare, Value& onShow) {
        cells.push_back({field[part], field.defaults().at(0), spare[part], onShow, {true, scenery}});
    };
    const auto bySide = [&](FieldGrid& field, FieldGrid& spare, FieldList& onShow, Copying copying) {
        for (const int side : {leftSide, rightSide}) {
            // The on-show fields are indexed by side alone, as they hold a single part at a time.
            cells.push_back(
                {field(side, part), field.defaults().at(0), spare(side, part), onShow[side], copying});
        }
    };
    scenic(skit.skitscenem, skit.oldskitscenem, skit.skitscene);
    scenic(skit.skitbgm, skit.oldskitbgm, skit.skitbg);
    bySide(skit.skitcharm, skit.oldskitcharm, skit.skitchar, {true, speakers});
    bySide(skit.skitchatm, skit.oldskitchatm, skit.skitchat, {});
    bySide(skit.skittalkm, skit.oldskittalkm, skit.talk, {true, acting});
    bySide(skit.skitflipm, skit.oldskitflipm, skit.flip, {true, scenery});
    bySide(skit.skitposem, skit.oldskitposem, skit.spose, {true, acting});
    bySide(skit.skiteyesm, skit.oldskiteyesm, skit.seyes, {true, acting});
    bySide(skit.skiteyebrowsm, skit.oldskiteyebrowsm, skit.seyebrows, {true, acting});
    bySide(skit.skitmouthm, skit.oldskitmouthm, skit.smouth, {true, acting});
    bySide(skit.skitblushm, skit.oldskitblushm, skit.sblush, {true, acting});
    bySide(skit.skitwinkm, skit.oldskitwinkm, skit.swink, {});
    bySide(skit.skitcamm, skit.oldskitcamm, skit.scam, {});
    bySide(skit.skithighm, skit.oldskithighm, skit.shigh, {});
    bySide(skit.skittextcolorm, skit.oldskittextcolorm, skit.stextcolor, {false, speakers});
    bySide(skit.skitbubblecolorm, skit.oldskitbubblecolorm, skit.sbubblecolor, {false, speakers});
    bySide(skit.skitemotem, skit.oldskitemotem, skit.semote, {false, speakers});
    return cells;
}

// Calls `transfer(source, target)` for each value of the two parts.
template <class Transfer>
void pairUp(SkitFields& skit, int from, int to, Transfer transfer) {
    const std::vector<Cell> sources = cellsOf(skit, from);
    const std::vector<Cell> targets = cellsOf(skit, to);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The source goes over as a whole cell so that a transfer can read its value, its spare or
        // its copying rules.
        transfer(sources[i], targets[i].value);
    }
}

void makeBlank(SkitFields& skit, int part) {
    for (const Cell& cell : cellsOf(skit, part)) {
        cell.value = cell.blank;
    }
}

}  // namespace

// Needs a part before the last, since part + 1 is written to directly.
void copyToNextPart(SkitFields& skit, int part) {
    pairUp(skit, part, part + 1, [](const Cell& source, Value& target) {
        if (source.copying.toNextPart) {
            target = source.value;
        }
    });
}

void deletePart(SkitFields& skit, int part) {
    // Goes upwards so that a part is read before it is overwritten. Deleting part 3 copies 4 to 3,
    // 5 to 4 and so on to 100 to 99, then blanks 100. For the last part only the blanking remains.
    for (int to = part; to < skitPartCount; ++to) {
        pairUp(skit, to + 1, to, [](const Cell& source, Value& target) { target = source.value; });
    }
    makeBlank(skit, skitPartCount);
}

void insertPartAfter(SkitFields& skit, int part) {
    // The spares are needed because the move below also goes upwards: reading the live values
    // would spread part + 1 over all that follow.
    for (int each = 1; each <= skitPartCount; ++each) {
        for (const Cell& cell : cellsOf(skit, each)) {
            cell.spare = cell.value;
        }
    }
    // After part 3, the spare of 4 goes to 5 and so on to 99 to 100, and then 4 is blanked. Needs
    // a part before the last.
    for (int from = part + 1; from < skitPartCount; ++from) {
        pairUp(skit, from, from + 1, [](const Cell& source, Value& target) { target = source.spare; });
    }
    makeBlank(skit, part + 1);
}

void copyFirstPart(SkitFields& skit, CopyLevel level) {
    for (int part = 2; part <= std::min(skit.maxpartsm.integer(), skitPartCount); ++part) {
        pairUp(skit, 1, part, [level](const Cell& source, Value& target) {
            // With level scenery, 2, values marked speakers, 1, and scenery are copied, while
            // those marked acting, 3, stay as they are.
            if (source.copying.fromFirstPart && *source.copying.fromFirstPart <= level) {
                target = source.value;
            }
        });
        skit.skitchatm(leftSide, part) = "";
        skit.skitchatm(rightSide, part) = "";
    }
}

void newskit(SkitFields& skit) {
    skit.maxpartsm = skitPartCount;
    skit.skitmusicm = 1;
    skit.skitnameshowm = Flag::off;
    skit.skittitlem = "标题";
    for (int part = 1; part <= skitPartCount; ++part) {
        makeBlank(skit, part);
    }
    // Must follow the blanking, which would put the default layout back.
    skit.skitscenem.fill(1);
}

void putOnShow(SkitFields& skit, Index part) {
    for (const Cell& cell : cellsOf(skit, part)) {
        cell.onShow = cell.value;
    }
}

}  // namespace marovelle
