/*
 * Declares the minigame state as members that register themselves by name while the struct is
 * constructed. The registry is a virtual base, so structs of this kind combined in one object
 * share it, and a name used in two of them throws. No member names a save group, so none of this
 * state is saved. Members without a default start unset, and reset() returns them to that.
 */
#pragma once
// The state of the minigames. A value that a game's entry does not set is what the last game left.

#include "state/field.h"

namespace marovelle {

struct MinigameFields : virtual FieldRegistry {
    Field minigame{this, "minigame", 1};
    Field bonusgame{this, "bonusgame", 1};  // drawn at boot; its prizes are doubled
    Field playrndsfx{this, "playrndsfx", 1};
    // Declares scoreneed1 to scoreneed8; index 0 or 9 reads as unset and a write there is dropped.
    FieldList scoreneed{this, "scoreneed#", 8};
    FieldList gamegemprize{this, "gamegemprize#", 8};
    Field scorex{this, "scorex"};
    Field livesx{this, "livesx"};
    Field winminigems{this, "winminigems"};
    Field difficulty{this, "difficulty", 1};
    Field startgame{this, "startgame", 1};
    Field endchoice{this, "endchoice", 1};
    Field timer{this, "timer", 120};
    // Separate from timer although both start at 120: changing this one does not alter what
    // timer.reset() restores.
    Field maxtimer{this, "maxtimer", 120};
    Field runtimer{this, "runtimer", 0};
    Field speed{this, "speed", 15};
    Field scaler{this, "scaler", 1};
    // Lookup by name is exact, so the capital P matters: "clickpoint" would not find this field.
    Field clickPoint{this, "clickPoint"};  // the x that the figure is running to
    Field v{this, "v"};                    // and its step
    Field still{this, "still", 1};
    Field charani{this, "charani", 1};
    Field minigethit{this, "minigethit", 1};
    Field minigethittimer{this, "minigethittimer", 0};
    Field facetimer{this, "facetimer", 0};

    // 1: sums
    Field add1{this, "add1"};
    Field add2{this, "add2"};
    Field correctanswer{this, "correctanswer"};
    Field gameanswer{this, "gameanswer"};
    Field gamequestions{this, "gamequestions"};
    Field randomlast{this, "randomlast"};
    Field submitgo{this, "submitgo"};
    Field wrongtimer{this, "wrongtimer"};
    Field vari{this, "vari"};

    // 2: catching
    Field nuggetdrop{this, "nuggetdrop"};
    Field nuggetdroptimer{this, "nuggetdroptimer"};
    Field nuggetdroptimercd{this, "nuggetdroptimercd"};

    // 3: dodging ducks
    Field dash{this, "dash", 1};
    Field dashtimer{this, "dashtimer", 1};
    Field dashcd{this, "dashcd", 0};
    Field dashquick{this, "dashquick", 0};
    Field duckspeed{this, "duckspeed", 15};
    Field duckrotspeed{this, "duckrotspeed", 25};
    FieldList goduck{this, "goduck#", 18, 1};
    // Ten defaults for 18 members, so the list repeats: member 11 starts at 1 like member 1, and
    // member 18 takes the eighth value, 105. Resetting the list restores this pattern, while
    // fill() would give all members one value.
    FieldList goducktimer{this, "goducktimer#", 18, {1, 15, 30, 45, 60, 75, 90, 105, 120, 135}};

    // 4: timing notes
    Field onnote{this, "onnote"};
    Field tapnote{this, "tapnote"};
    Field grellowwave{this, "grellowwave"};
    FieldList rndmax{this, "rndmax#", 5};

    // 5: flying
    FieldList moongo{this, "moongo#", 25};
    Field moonrandom{this, "moonrandom"};
    Field moonturn{this, "moonturn"};
    Field flyerspeed{this, "flyerspeed"};
    Field flyertouching{this, "flyertouching"};

    // 6: keeping balls in
    FieldList ballgo{this, "ballgo#", 6};
    FieldList balltimer{this, "balltimer#", 6};
    FieldList ballxspeed{this, "ballxspeed#", 6};
    FieldList ballyspeed{this, "ballyspeed#", 6};
    Field basespeed{this, "basespeed"};
    Field keeperspeed{this, "keeperspeed"};
    Field keepertouching{this, "keepertouching"};

    // 7: rhythm lanes
    FieldList notegoa{this, "notegoa#", 5};
    FieldList notegob{this, "notegob#", 5};
    FieldList notegoc{this, "notegoc#", 5};
    FieldList notegod{this, "notegod#", 5};
    FieldList notegoe{this, "notegoe#", 5};
    FieldList notegof{this, "notegof#", 5};
    Field notepicka{this, "notepicka"};
    Field notepickb{this, "notepickb"};
    Field notepickc{this, "notepickc"};
    Field notepickd{this, "notepickd"};
    Field notepicke{this, "notepicke"};
    Field notepickf{this, "notepickf"};
    Field notetapa{this, "notetapa"};
    Field notetapb{this, "notetapb"};
    Field notetapc{this, "notetapc"};
    Field notetapd{this, "notetapd"};
    Field notetape{this, "notetape"};
    Field notetapf{this, "notetapf"};
    Field timerleft{this, "timerleft"};
    Field timerright{this, "timerright"};
    Field pickleft{this, "pickleft"};
    Field pickright{this, "pickright"};

    // 8: pop-ups
    FieldList bunnygo{this, "bunnygo#", 10};
    FieldList bunnyshow{this, "bunnyshow#", 10};
    FieldList bunnytap{this, "bunnytap#", 10};
    FieldList bunnytimer{this, "bunnytimer#", 10};
    FieldList cantmisstimer{this, "cantmisstimer#", 10};
    Field bunnypopup{this, "bunnypopup"};
};

}  // namespace marovelle
