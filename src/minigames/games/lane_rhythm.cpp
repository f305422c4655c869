/*
 * Lets notes fall down six lanes and grades a tap by how near the lane's lowest note is to the
 * line. A press only sets the lane's notetap; the next running tick launches notes for the two
 * groups, then playLane() moves each lane's notes and spends the tap through judge(). A graded
 * note and one that falls too far both finish in endNote(), which shows the verdict, frees the
 * slot and passes on the points. Each lane has five slots, numbered from 1 and used in turn.
 */
#include "minigames/games/lane_rhythm.h"

#include "minigames/pace.h"
#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr std::array laneXs{62.0, 152.0, 242.0, 608.0, 698.0, 788.0};
constexpr double laneWidth = 90;
constexpr int lanesPerGroup = 3;
constexpr int notesPerLane = 5;
constexpr double idleY = -100;
constexpr double lineY = 400;
constexpr double dropY = 470;

// Perfect, good and miss. With the line the first spans 32 units, more than the fastest note falls in a tick,
// and the second holds for as long as the note's drawing is well inside the ring.
constexpr double lineThickness = 4;
constexpr std::array<Size, GradedNote::zoneCount> zones{{{50, 28}, {50, 80}, {50, 132}}};

// Lights its lane while a finger is on it.
class LanePad : public TapArea {
public:
    LanePad(Place place, const Rect& box)
        : TapArea(std::move(place), box),
          light_(add<Shape>("", ShapeLook{.box = box.inset(2, 8),
                                          .radius = 16,
                                          .fill = theme::white.faded(0),
                                          .fillBottom = theme::white.faded(0.45)})) {
        light_.hide();
    }

protected:
    void setHeld(bool held) override { light_.setVisible(held); }

private:
    Shape& light_;
};

}  // namespace

LaneRhythm::LaneRhythm(Place place)
    : RunScreen(std::move(place), {Screen::minigame7, 10, 6, "minigame/scene/7"}),
      riff_(field.add<Performer>("", Performer::Build{"lanes", "raccoon", -128, "strumming-arm", {-24, -86}},
                                 Point{420, 404})),
      musicx(field.add("musicx")),
      hitter(musicx.add<Zone>(
          "hitter", Rect::around({stageRect.centre().x, lineY}, {stageRect.width, lineThickness}))) {
    riff_.setScale(1.15);
    hitter.show();
    // Each call takes the next place in lanes_, which gives the lane its x, letter and number, so
    // the calls must stay in the order a to f.
    addLane(root.notegoa, root.notepicka, root.notetapa);
    addLane(root.notegob, root.notepickb, root.notetapb);
    addLane(root.notegoc, root.notepickc, root.notetapc);
    addLane(root.notegod, root.notepickd, root.notetapd);
    addLane(root.notegoe, root.notepicke, root.notetape);
    addLane(root.notegof, root.notepickf, root.notetapf);
}

void LaneRhythm::addLane(FieldList& notego, Field& notepick, Field& notetap) {
    const double x = laneXs.at(lanes_.size());
    const char letter = static_cast<char>('a' + lanes_.size());
    const std::string number = std::to_string(lanes_.size() + 1);

    const Family<GradedNote> notes(std::string("note") + letter, notesPerLane,
                                   [&](std::string name, int) -> GradedNote& {
                                       return musicx.add<GradedNote>(std::move(name), Point{x, idleY},
                                                                     "minigame/lanes/note/" + number, zones);
                                   });
    auto& perfect = musicx.add<Verdict>(std::string("perfect") + letter, Verdict::grades(), 0.9);
    perfect.setX(x);
    lanes_.push_back({notego, notepick, notetap, notes, perfect});

    field.add<LanePad>("notebt" + number, Rect{x - laneWidth / 2, playArea.y, laneWidth, playArea.height})
        .onPress([&notetap] { notetap = Flag::on; });
}

void LaneRhythm::setUp() {
    for (const Lane& lane : lanes_) {
        lane.notepick = 1;
        lane.notego.fill(Flag::off);
        lane.notetap = Flag::off;
    }
    root.timerleft = root.random.between(1, 30);
    root.timerright = root.random.between(1, 30);
    root.speed = 10;
}

void LaneRhythm::tick() {
    riff_.keepTime();
    paceLaneRhythm(root);
    if (!running()) {
        return;
    }
    launchInGroup(0, root.timerleft, root.pickleft);
    launchInGroup(lanesPerGroup, root.timerright, root.pickright);
    for (Lane& lane : lanes_) {
        playLane(lane);
    }
    if (outOfLives()) {
        gameOver();
    }
}

void LaneRhythm::launchInGroup(int firstLane, Field& timer, Field& pick) {
    if (--timer >= 1) {
        return;
    }
    pick = root.random.between(1, lanesPerGroup);
    // pick counts from 1 and the lanes from 0: pick 2 in the right-hand group gives 3 + 2 - 1 = 4,
    // the lane at 698.
    const Lane& lane = lanes_[firstLane + pick.integer() - 1];
    lane.notego[lane.notepick] = Flag::on;
    lane.notepick = wrapped(lane.notepick.integer() + 1, 1, notesPerLane);
    timer = root.random.between(10, 39 - root.difficulty.integer());
}

// Gives 0 when no note is falling, which matches no slot, since slots count from 1.
int LaneRhythm::Lane::lowestSlot() const {
    int lowest = 0;
    for (int slot = 1; slot <= notesPerLane; ++slot) {
        if (notego[slot] == Flag::on && (lowest == 0 || note[slot].y() > note[lowest].y())) {
            lowest = slot;
        }
    }
    return lowest;
}

void LaneRhythm::playLane(Lane& lane) {
    const int lowest = lane.lowestSlot();
    for (int slot = 1; slot <= notesPerLane; ++slot) {
        if (lane.notego[slot] != Flag::on) {
            continue;
        }
        GradedNote& note = lane.note[slot];
        note.setY(note.y() + root.speed.number());
        // A tap goes to one note only, the furthest down before this tick's step. With no note
        // falling the tap stays set, and the next note launched uses it up far above the line at
        // no cost.
        if (slot == lowest && lane.notetap == Flag::on) {
            lane.notetap = Flag::off;
            judge(lane, slot);
        }
        // A note just ended by judge() is already back at idleY, so it is not counted a second
        // time here. One that falls through is set to dropY so that its verdict shows at a fixed
        // height.
        if (note.y() > dropY) {
            note.setY(dropY);
            endNote(lane, slot, "miss", 0);
        }
    }
}

void LaneRhythm::judge(Lane& lane, int slot) {
    // The line at 400 is 4 thick, so a note less than 16 from it is perfect, less than 42 good and
    // less than 68 a miss; one at 375 is 25 away and good. Further off, the tap is spent but the
    // note falls on.
    switch (lane.note[slot].zoneTouching(hitter)) {
        case GradedNote::noZone:
            break;
        case 1:
            playEffect(root, Sfx::giftbestsfx, loud);
            endNote(lane, slot, "perfect", 3);
            break;
        case 2:
            playEffect(root, Sfx::giftmidsfx, loud);
            endNote(lane, slot, "good", 1);
            break;
        default:
            endNote(lane, slot, "miss", 0);
    }
}

void LaneRhythm::endNote(Lane& lane, int slot, const char* grade, int points) {
    // Must come before the note goes back to idleY, or the verdict would appear up there instead
    // of where the note was.
    lane.perfect.setY(lane.note[slot].y());
    lane.perfect.playFrom(grade);
    lane.notego[slot] = Flag::off;
    lane.note[slot].setY(idleY);
    riff_.react(points > 0);
    scoreOrLoseLife(points);
}

}  // namespace marovelle
