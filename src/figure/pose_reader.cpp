/*
 * Turns the text of a pose file into routines by number. The text is cut into entries, defined
 * names are replaced by their words, and an `EntryReader` takes the words one at a time, changing
 * a single running pose that `endKey` copies into the routine. Definitions outlast a call of
 * `read`, so a file can use those of a file read earlier with the same reader. A wrong word is
 * reported and ends just its own entry.
 */
#include "figure/pose_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "figure/rig.h"
#include "stage/text.h"

namespace marovelle {
namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;

// Bends an arm so that its hand lies this far from the body's centre line, at this height.
void reach(Limb& arm, double across, double height) {
    const double out = across + rig::shoulder.x;
    const double down = -height - rig::shoulder.y;
    // Keeps the divisor in `cornerOpposite` above zero when the hand is put right on the shoulder.
    const double distance = std::max(std::hypot(out, down), 1.0);

    // To come close under the chin, the elbow has to point at the viewer.
    const bool close = down < 10 && distance < 32;
    // A hand 10 per cent out of reach stretches both bones to 1.1. Beyond 1.2 the arm lies
    // straight and points the right way but ends short, as the clamp in `cornerOpposite` turns the
    // corners into 0 and 180 degrees.
    const double stretch = std::clamp(distance / (2 * rig::armBone), 1.0, 1.2);
    arm.upperLength = close ? 0.72 : stretch;
    arm.lowerLength = close ? 1.15 : stretch;

    const auto cornerOpposite = [](double far, double a, double b) {
        return std::acos(std::clamp((a * a + b * b - far * far) / (2 * a * b), -1.0, 1.0));
    };
    const double upper = rig::armBone * arm.upperLength;
    const double lower = rig::armBone * arm.lowerLength;
    const double direction = std::atan2(out, down);
    const double opening = cornerOpposite(lower, upper, distance);

    // Of the two places for the elbow, the lower and outer one looks relaxed.
    const auto comfort = [](double swing) { return std::sin(swing) + std::cos(swing); };
    const double side = comfort(direction + opening) >= comfort(direction - opening) ? 1 : -1;
    // Brings the swing into -120 to 240 degrees, so that arms raised to either side of straight up
    // keep neighbouring values: -150 becomes 210.
    arm.swing = std::remainder((direction + side * opening) * degreesPerRadian - 60, 360) + 60;
    // With equal bones, a hand straight below the shoulder and an opening of 30 degrees, the swing
    // is 30 and the elbow's corner 120, so the bend is -60 and the forearm comes back in.
    arm.bend = -side * (180 - cornerOpposite(distance, upper, lower) * degreesPerRadian);
}

// Takes the words of one entry in turn. A word such as `look` opens slots, which the numbers after it fill.
class EntryReader {
public:
    explicit EntryReader(Routine& routine) : routine_(routine) {}

    // False if the word makes no sense here.
    bool take(std::string_view word) {
        if (const auto number = parseNumber(word)) {
            return fill(*number);
        }
        if (word == "|") {
            endKey();
            return true;
        }
        return chooseLimbs(word) || describeLimbs(word) || describeBody(word) || describeTiming(word);
    }

    void endKey() {
        // The pose is carried over, so the next key states only what changes. The chosen limbs and
        // the open slots are not: a number or a hand straight after `|` is refused.
        routine_.keys.push_back({pose_, std::max(beats_, 0.01)});
        beats_ = 1;
        limbs_.clear();
        open({});
    }

private:
    using Slot = std::function<void(double)>;

    bool open(std::vector<Slot> slots) {
        slots_ = std::move(slots);
        filled_ = 0;
        return true;
    }

    bool fill(double number) {
        // One number too many is a mistake, while missing ones leave the defaults: `head 5` gives
        // a tilt of 5 and a nod of 0.
        if (filled_ == slots_.size()) {
            return false;
        }
        slots_[filled_++](number);
        return true;
    }

    static Slot into(double& value) {
        return [&value](double number) { value = number; };
    }

    template <class T>
    bool setLimbs(T Limb::*member, T value) {
        for (Limb* limb : limbs_) {
            limb->*member = value;
        }
        // False when no limb has been chosen in this key, which makes a stray `fist` a mistake.
        return !limbs_.empty();
    }

    bool chooseLimbs(std::string_view word) {
        constexpr std::string_view which = "12s";
        if (word.size() != 4 || !(word.starts_with("arm") || word.starts_with("leg")) ||
            which.find(word.back()) == which.npos) {
            return false;
        }
        auto& pair = word.starts_with("arm") ? pose_.arms : pose_.legs;
        limbs_ = word.back() == 's' ? std::vector{&pair[0], &pair[1]}
                                    : std::vector{&pair[word.back() == '1' ? 0 : 1]};
        // Starts each chosen limb afresh, so `arm1 20` also undoes a bend, a hand or a depth kept
        // from the last key.
        for (Limb* limb : limbs_) {
            *limb = {};
        }
        std::vector<Slot> slots;
        for (const auto member : {&Limb::swing, &Limb::bend, &Limb::upperLength, &Limb::lowerLength}) {
            slots.emplace_back([this, member](double number) { setLimbs(member, number); });
        }
        return open(std::move(slots));
    }

    bool describeLimbs(std::string_view word) {
        if (const auto hand = std::ranges::find(handNames, word); hand != handNames.end()) {
            return setLimbs(&Limb::hand, static_cast<Hand>(hand - handNames.begin()));
        }
        if (word == "behind" || word == "over") {
            return setLimbs(&Limb::depth, word == "over" ? Depth::over : Depth::behind);
        }
        if (word == "in") {
            return setLimbs(&Limb::toesIn, true);
        }
        // The first number is just stored and the second does the work, so `to` with one number
        // leaves the arm as it was.
        return word == "to" && open({into(across_), [this](double height) {
                                         for (Limb* arm : limbs_) {
                                             reach(*arm, across_, height);
                                         }
                                     }});
    }

    bool describeBody(std::string_view word) {
        static const std::map<std::string_view, std::vector<double Pose::*>> values{
            {"shift", {&Pose::shift}},
            {"seat", {&Pose::seat}},
            {"lift", {&Pose::lift}},
            {"lean", {&Pose::lean}},
            {"roll", {&Pose::roll}},
            {"stoop", {&Pose::stoop}},
            {"shrug", {&Pose::shrug}},
            {"head", {&Pose::tilt, &Pose::nod}},
            {"look", {&Pose::lookAside, &Pose::lookUp}},
            {"aim", {&Pose::aim}},
            {"wind", {&Pose::wind}},
            {"flap", {&Pose::flap}}};
        if (const auto found = values.find(word); found != values.end()) {
            std::vector<Slot> slots;
            for (const auto member : found->second) {
                pose_.*member = 0;
                slots.push_back(into(pose_.*member));
            }
            // Set even by `aim 0`, which thus differs from no aim at all.
            pose_.aimed |= word == "aim";
            return open(std::move(slots));
        }
        if (word == "side") {
            pose_.sideOn = true;
        } else if (word == "rooted") {
            pose_.rooted = true;
        } else if (word == "mirror") {
            pose_ = pose_.mirrored();
        } else if (word == "swap" || word == "step") {
            // The hips lie apart, so the crossed half of a stride needs a wider swing to look as long.
            const double extra = word == "step" ? 10 : 0;
            // With swings of 20 and -10, `swap` gives -10 and 20, and `step` gives -20 and 30. A
            // second `step` leads back to 20 and -10.
            std::swap(pose_.legs[0], pose_.legs[1]);
            pose_.legs[0].swing -= extra;
            pose_.legs[1].swing += extra;
        } else {
            return false;
        }
        return open({});
    }

    bool describeTiming(std::string_view word) {
        if (word == "frames") {
            return open({[this](double count) {
                // Clamped before the cast, as a double outside the range of `int` has no defined
                // result.
                routine_.frames = static_cast<int>(std::clamp(count, 2.0, 1000.0));
            }});
        }
        if (word == "again") {
            return open({[this](double key) {
                // Keys count from 1, and a number with no finished key is passed over without a
                // complaint.
                if (key >= 1 && key <= static_cast<double>(routine_.keys.size())) {
                    pose_ = routine_.keys[static_cast<std::size_t>(key) - 1].pose;
                }
            }});
        }
        if (word == "loop") {
            // The index of the key being written, so `loop` in the third key stores 2.
            routine_.loopKey = routine_.keys.size();
            return open({});
        }
        return (word == "beats" && open({into(beats_)})) ||
               (word == "twirl" && open({into(routine_.twirls)})) ||
               (word == "spin" && open({into(routine_.spins)}));
    }

    Routine& routine_;
    Pose pose_;
    double beats_ = 1;
    double across_ = 0;
    std::vector<Limb*> limbs_;
    std::vector<Slot> slots_;
    std::size_t filled_ = 0;
};

// Without comments, and each with its indented lines joined on.
std::vector<std::string> entriesOf(const std::string& text) {
    std::vector<std::string> entries;
    for (const std::string_view line : split(text, '\n')) {
        if (trimmed(line).empty() || trimmed(line).starts_with('#')) {
            continue;
        }
        // An indented first line also opens an entry, since there is none to join. Joined lines
        // keep their leading space, which holds their words apart.
        if (!line.starts_with(' ') || entries.empty()) {
            entries.emplace_back();
        }
        entries.back() += line;
    }
    return entries;
}

}  // namespace

std::vector<std::string> PoseReader::expanded(std::string text) const {
    std::ranges::replace(text, ',', ' ');
    std::vector<std::string> all;
    for (const std::string_view word : words(text)) {
        // One pass is enough, because a definition was itself expanded when it was stored. It can
        // thus use just the names defined before it.
        if (const auto defined = defines_.find(word); defined != defines_.end()) {
            all.insert(all.end(), defined->second.begin(), defined->second.end());
        } else {
            all.emplace_back(word);
        }
    }
    return all;
}

std::map<int, Routine> PoseReader::read(const std::string& file, const std::string& text) {
    std::map<int, Routine> routines;
    for (const std::string& entry : entriesOf(text)) {
        const std::string heading = entry.substr(0, entry.find(':'));
        const std::string key = heading.substr(0, heading.find(' '));
        const std::string name(trimmed(std::string_view(heading).substr(key.size())));
        // Without a colon the heading is the whole entry, and the limit keeps `substr` from
        // throwing.
        const auto content = expanded(entry.substr(std::min(entry.size(), heading.size() + 1)));
        const auto complain = [&](const std::string& word) {
            messages_.report(file + ": '" + word + "' makes no sense in '" + heading + "'");
        };
        if (key == "define") {
            defines_[name] = content;
        } else if (const auto number = parseInt(key); number && !routines.contains(*number)) {
            Routine& routine = routines[*number];
            routine.name = name;
            EntryReader reader(routine);
            const auto mistake =
                std::ranges::find_if(content, [&](const auto& word) { return !reader.take(word); });
            // Closes the last key, which has no `|` after it, so that even an entry without words
            // has one key.
            reader.endKey();
            if (mistake != content.end()) {
                complain(*mistake);
            }
        } else {
            // Also reached by a number that the file has already used, so the first entry of that
            // number stands.
            complain(key);
        }
    }
    return routines;
}

}  // namespace marovelle
