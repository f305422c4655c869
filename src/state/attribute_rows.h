/*
 * Defines lists of rows that expand to whatever the `ROW` macro passed in makes of them. One
 * expansion turns the names into the `Attribute` enum, another builds the table behind
 * `allAttributes`, and a third counts the look rows. A row's position thus becomes its numeric
 * value, starting with 0 for `namex`, and its name becomes both an enumerator and a string.
 * Reordering rows therefore changes every index that moves, and renaming one changes the text that
 * `findAttribute` matches. A macro passed as `ROW` must accept all four arguments, if need be
 * through `...`.
 */
#pragma once
// The one table of a character's attributes, in the order in which they travel, and the kinds of value they
// hold. It includes nothing, so that the transfer server, which has none of the game, knows the names that
// the game posts.

// ROW(name, kind, default, the field that holds it while a preset is applied)
// The look, up to `chin`: what a preset sets, an NPC has and an account carries.
#define MAROVELLE_LOOK_ATTRIBUTES(ROW)                    \
    ROW(namex, text, "Character Name", "pname")           \
    ROW(job, integer, 1, "pjob")                          \
    ROW(trait, integer, 1, "ptrait")                      \
    ROW(relationship, integer, 1, "prelat")               \
    ROW(gender, integer, 2, "pgend")                      \
    ROW(fronthair, integer, 1, "pfron")                   \
    ROW(rearhair, integer, 1, "prear")                    \
    ROW(backhair, integer, 1, "pback")                    \
    ROW(ponytail, integer, 1, "ppony")                    \
    ROW(ahoge, integer, 1, "pahog")                       \
    ROW(eyes, integer, 2, "peyes")                        \
    ROW(eyebrows, integer, 1, "pbrow")                    \
    ROW(pupil, integer, 1, "ppupi")                       \
    ROW(mouth, integer, 1, "pmout")                       \
    ROW(blush, integer, 1, "pblus")                       \
    ROW(glasses, integer, 1, "pglas")                     \
    ROW(accessory, integer, 1, "pacce")                   \
    ROW(hat, integer, 1, "phat")                          \
    ROW(other, integer, 1, "pothe")                       \
    ROW(heightx, integer, 3, "pheig")                     \
    ROW(stance, integer, 1, "pstan")                      \
    ROW(shirt, integer, 1, "pshir")                       \
    ROW(sleeves, integer, 1, "pslee")                     \
    ROW(pants, integer, 1, "ppant")                       \
    ROW(belt, integer, 1, "pbelt")                        \
    ROW(gloves, integer, 1, "pglov")                      \
    ROW(shoes, integer, 1, "pshoe")                       \
    ROW(cape, integer, 1, "pcape")                        \
    ROW(scarf, integer, 1, "pscar")                       \
    ROW(wings, integer, 1, "pwing")                       \
    ROW(tail, integer, 1, "ptail")                        \
    ROW(weapon, integer, 1, "pweap")                      \
    ROW(backweapon, integer, 1, "pbwep")                  \
    ROW(shield, integer, 1, "pshie")                      \
    ROW(haircolor, colour, "0x000001", "phairc")          \
    ROW(eye1color, colour, "0x000002", "peye1c")          \
    ROW(eye2color, colour, "0x000003", "peye2c")          \
    ROW(pupil1color, colour, "0x000002", "ppup1c")        \
    ROW(pupil2color, colour, "0x000003", "ppup2c")        \
    ROW(glassescolor, colour, "0x000004", "pglasc")       \
    ROW(accessorycolor, colour, "0x000005", "paccec")     \
    ROW(hatcolor, colour, "0x000006", "phatc")            \
    ROW(othercolor, colour, "0x000007", "pothec")         \
    ROW(shirtcolor, colour, "0x000008", "pshirc")         \
    ROW(sleevescolor, colour, "0x000008", "psleec")       \
    ROW(pantscolor, colour, "0x000009", "ppantc")         \
    ROW(beltcolor, colour, "0x00000A", "pbeltc")          \
    ROW(glovescolor, colour, "0x00000B", "pglovc")        \
    ROW(shoescolor, colour, "0x00000C", "pshoec")         \
    ROW(capecolor, colour, "0x00000E", "pcapec")          \
    ROW(scarfcolor, colour, "0x00000F", "pscarc")         \
    ROW(wingscolor, colour, "0x000010", "pwingc")         \
    ROW(tailcolor, colour, "0x000011", "ptailc")          \
    ROW(weaponcolor, colour, "0x000012", "pweapc")        \
    ROW(backweaponcolor, colour, "0x000013", "pbwepc")    \
    ROW(shieldcolor, colour, "0x000014", "pshiec")        \
    ROW(skincolor, colour, "0xFFF0E2", "pskinc")          \
    ROW(haircoloralt, colour, "0x000001", "phaira")       \
    ROW(glassescoloralt, colour, "0x000004", "pglasa")    \
    ROW(accessorycoloralt, colour, "0x000005", "paccea")  \
    ROW(hatcoloralt, colour, "0x000006", "phata")         \
    ROW(othercoloralt, colour, "0x000007", "pothea")      \
    ROW(shirtcoloralt, colour, "0x000008", "pshira")      \
    ROW(sleevescoloralt, colour, "0x000008", "psleea")    \
    ROW(pantscoloralt, colour, "0x000009", "ppanta")      \
    ROW(beltcoloralt, colour, "0x00000A", "pbelta")       \
    ROW(glovescoloralt, colour, "0x00000B", "pglova")     \
    ROW(shoescoloralt, colour, "0x00000C", "pshoea")      \
    ROW(capecoloralt, colour, "0x00000E", "pcapea")       \
    ROW(scarfcoloralt, colour, "0x00000F", "pscara")      \
    ROW(wingscoloralt, colour, "0x000010", "pwinga")      \
    ROW(tailcoloralt, colour, "0x000011", "ptaila")       \
    ROW(weaponcoloralt, colour, "0x000012", "pweapa")     \
    ROW(backweaponcoloralt, colour, "0x000013", "pbwepa") \
    ROW(shieldcoloralt, colour, "0x000014", "pshiea")     \
    ROW(haircolorfade, colour, "0xFFF0E2", "phairf")      \
    ROW(haircoloracc, colour, "0xFFF0E2", "phairr")       \
    ROW(eyehigh, integer, 1, "")                          \
    ROW(eyecam, integer, 1, "")                           \
    ROW(eyewink, integer, 0, "")                          \
    ROW(head, integer, 1, "")                             \
    ROW(chin, integer, 1, "")

// The rest of a character's profile, which travels only with the character itself.
#define MAROVELLE_PROFILE_ATTRIBUTES(ROW) \
    ROW(elementx, integer, 1, "")         \
    ROW(rarityx, integer, 1, "")          \
    ROW(bg, integer, 1, "")               \
    ROW(shadow, integer, 1, "")           \
    ROW(answer1x, text, "", "")           \
    ROW(answer2x, text, "", "")           \
    ROW(answer3x, text, "", "")           \
    ROW(answer4x, text, "", "")           \
    ROW(answer5x, text, "", "")           \
    ROW(answer6x, text, "", "")           \
    ROW(answer7x, text, "", "")           \
    ROW(answer8x, text, "", "")

// The look rows must come first, because `lookAttributes` takes that many entries from the front:
// 82 rows, indexes 0 to 81. The 12 profile rows follow, from `elementx` at 82 to `answer8x` at 93.
// `attributeCount` is worked out from `answer8x`, so a row placed after it would be left out of
// the count and have no place in the array of a `Character`. The eight answers must stay together
// for `answerAttribute`, which counts on from `answer1x`. A row inserted before `haircoloracc`
// also joins what `coreAttributes` returns.
#define MAROVELLE_ATTRIBUTES(ROW) MAROVELLE_LOOK_ATTRIBUTES(ROW) MAROVELLE_PROFILE_ATTRIBUTES(ROW)

namespace marovelle {

// The second argument of a row must be one of these names, since the table puts `AttributeKind::`
// in front of it. The row for `hatcolor` becomes `{Attribute::hatcolor, "hatcolor",
// AttributeKind::colour, "0x000006", "phatc"}`. Text and colour defaults are both string literals,
// so the kind is what tells them apart, while integer rows give bare numbers. The enum can stand
// below the rows because a macro's names are looked up where it is expanded, not where it is
// defined.
enum class AttributeKind { integer, text, colour };

}  // namespace marovelle
