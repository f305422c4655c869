#pragma once
// Razo mode: where the player is, the friendships, and the two NPCs of the location with what they say.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

struct RazoFields : virtual FieldRegistry {
    Field lifemap{this, "lifemap", 1, SaveGroup::progress};
    Field lifespawn{this, "lifespawn", 3, SaveGroup::progress};
    Field portalpick{this, "portalpick"};
    Field quicktimer{this, "quicktimer"};
    Field clickpointa{this, "clickpointa"};
    Field scaleme{this, "scaleme"};
    Field oldmusicpick{this, "oldmusicpick"};

    // Friendships, by NPC number. `updatelevel` derives the level with the start and size of its band.
    FieldList xp{this, "xp#", npcCount, 0, SaveGroup::progress};
    FieldList qc{this, "qc#", npcCount, Flag::off, SaveGroup::progress};  // on: quiz completed
    FieldList ulevel{this, "ulevel#", npcCount};
    FieldList xphigh{this, "xphigh#", npcCount};
    FieldList xpneed{this, "xpneed#", npcCount};

    FieldList namenpc{this, "namenpc#", npcCount};
    FieldList travelnpc{this, "travelnpc#", npcCount};

    // Where each portal of the location leads (0 is no portal), and the point of arrival there.
    Field teleportleft{this, "teleportleft", 2};
    Field teleportright{this, "teleportright", 3};
    Field teleportmid{this, "teleportmid", 0};
    Field teleportmidleft{this, "teleportmidleft", 0};
    Field teleportmidright{this, "teleportmidright", 0};
    Field spawnleft{this, "spawnleft", 2};
    Field spawnright{this, "spawnright", 1};
    Field spawnmid{this, "spawnmid", 3};
    Field spawnmidleft{this, "spawnmidleft", 4};
    Field spawnmidright{this, "spawnmidright", 5};

    // The NPCs of the location, by place.
    Field npctap{this, "npctap", 1};                             // the one being talked to
    FieldList npcchar{this, "npcchar#", npcPlaceCount, {1, 0}};  // 0 if empty, else the place's own number
    FieldList npcxpos{this, "npcxpos#", npcPlaceCount};
    FieldList npcflip{this, "npcflip#", npcPlaceCount};
    FieldList npcpresetx{this, "npcpresetx#", npcPlaceCount, {487, 601}};
    FieldList npcorderx{this, "npcorderx#", npcPlaceCount, {1, 2}};  // the NPC number
    FieldList npcfavgiftx{this, "npcfavgiftx#", npcPlaceCount, 1};

    // What they say, by line and place. A location replaces these stand-ins.
    FieldGrid npcmsgx{this, "npcmsg#x#", {3, npcPlaceCount}, "Hello there!"};
    FieldGrid npctalkx{this, "npctalk#x#", {5, npcPlaceCount}, "What a lovely day."};
    FieldGrid npcaskx{this, "npcask#x#", {10, npcPlaceCount}, "Let me think about that."};
    FieldGrid npcgiftmsgx{this, "npcgiftmsg#x#", {3, npcPlaceCount}, "Is that for me?"};
    FieldGrid npcgiftbestx{this, "npcgiftbest#x#", {3, npcPlaceCount}, "My favourite!"};
    FieldGrid npcgiftnormx{this, "npcgiftnorm#x#", {3, npcPlaceCount}, "Thank you!"};
    FieldList npcquizx{this, "npcquizx#", npcPlaceCount, "Ready for a quiz?"};
    FieldGrid npcquestionx{
        this, "npcquestion#x#", {quizQuestionCount, npcPlaceCount}, "What colour is grass?"};
    FieldGrid npcanswerx{this, "npcanswer#x#", {quizQuestionCount, npcPlaceCount}, "Green"};
    FieldGrid npcbxx{this, "npcb#x#x#", {3, quizQuestionCount, npcPlaceCount}, {"Pink", "Blue", "Red"}};
    FieldGrid npccorrectx{this, "npccorrect#x#", {3, npcPlaceCount}, "That's right!"};
    FieldList npcallcorrectx{this, "npcallcorrectx#", npcPlaceCount, "You got them all!"};
    FieldList npcwrongx{this, "npcwrongx#", npcPlaceCount, "Not quite."};
};

}  // namespace marovelle
