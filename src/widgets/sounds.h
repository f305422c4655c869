#pragma once
// Music and sound effects, played only while the player's options allow. assets/audio/sounds.tsv says
// which file each of them is.

namespace marovelle {

class GameRoot;

// In the order of the table's effect rows.
enum class Sfx {
    clicksfx,
    clicksfx3,
    freegemsfx,
    asksfx,
    giftsfx,
    quizsfx,
    quizcompletesfx,
    correctsfx,
    wrongsfx,
    giftgoodsfx,
    giftmidsfx,
    giftbestsfx,
    starsfx,
    star5sfx,
    star6sfx,
    catch1sfx,
    catch2sfx,
    misssfx,
    quack1sfx,
    quack2sfx,
    quack3sfx,
    quack4sfx,
    quack5sfx,
    popupvoice1x1,
    popupvoice1x2,
    popupvoice2x1,
    popupvoice2x2,
    popupvoice3x1,
    popupvoice3x2,
    popupvoice4x1,
    popupvoice4x2,
    popupvoice5x1,
    popupvoice5x2,
};

// The effect `steps` further on, for numbered runs such as the five quacks.
constexpr Sfx operator+(Sfx first, int steps) {
    return static_cast<Sfx>(static_cast<int>(first) + steps);
}

constexpr int homeTrack = 1;

void playEffect(GameRoot& root, Sfx effect, double volume = 1);

// Starts track 1..16 from its beginning; any other number only stops the music.
void playTrack(GameRoot& root, int track);

// Starts the track `musicchoice` if `musicplay` asks for a restart.
void updatemusic(GameRoot& root);

// For a screen whose own track always starts afresh. It leaves `musicplay` asking for a restart, so the
// next screen starts its track too.
void forceMusic(GameRoot& root, int track);

}  // namespace marovelle
