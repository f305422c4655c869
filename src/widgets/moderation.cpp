/*
 * Masks listed words in typed text, turns masked text into strikes and enough strikes into a timed
 * ban. The counters live in the root: `o14` holds the strikes, `o15` what is left of the ban, and
 * `o16` the number of bans so far, which picks the length of the next one. `badwordadd` begins a
 * ban, the loop that `resumeBan` starts counts it down, and `refusedByBan` reads the same counter.
 */
#include "widgets/moderation.h"

#include <algorithm>
#include <array>

#include "stage/stage.h"
#include "stage/table.h"
#include "stage/text.h"
#include "state/saving.h"
#include "widgets/panel.h"
#include "widgets/screen.h"

namespace marovelle {
namespace {

constexpr int strikesToABan = 10;
constexpr std::array banlengths{2000,  4000,  6000,  8000,  10000, 15000,
                                20000, 25000, 30000, 35000, 40000, 50000};

// Covers the letters that the list uses: Latin, with the accents of Latin-1 and the long u.
std::u16string lowerCase(std::string_view text) {
    std::u16string units = toUtf16(text);
    for (char16_t& unit : units) {
        // Each unit is replaced by exactly one other, so the result has the length of the UTF-16
        // text and `maskBadWords` can use its offsets in both strings.
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'À' && unit <= u'Þ' && unit != u'×')) {
            unit += u'a' - u'A';
        } else if (unit == u'Ū') {
            unit = u'ū';
        }
    }
    return units;
}

struct BadWords {
    std::vector<std::u16string> badwordpattern;

    explicit BadWords(const Device& device) {
        const Table table = Table::load("shell/bad-words.tsv", device.assets, device.messages);
        for (const Table::Row& row : table.rows()) {
            std::u16string word = lowerCase(row.text("word"));
            std::ranges::replace(word, u'_', u' ');
            // An empty word would match everywhere and move the search on by nothing, so the loop
            // in `maskBadWords` would never end.
            if (!word.empty()) {
                badwordpattern.push_back(std::move(word));
            }
        }
    }
};

void showBanNotice(GameRoot& root) {
    if (Clip* studioban = root.find("studioban")) {
        studioban->stopAt(openFrame);
    }
}

}  // namespace

std::string maskBadWords(GameRoot& root, const std::string& text) {
    const auto& words = root.stage().once<BadWords>().badwordpattern;
    const std::u16string lower = lowerCase(text);
    std::u16string masked = toUtf16(text);
    for (std::size_t at = 0; at < lower.size();) {
        // The first match in table order wins, not the longest: with "ab" listed before "abc", the
        // text "abcd" becomes "**cd".
        const auto match =
            std::ranges::find_if(words, [rest = std::u16string_view(lower).substr(at)](const auto& word) {
                return rest.starts_with(word);
            });
        if (match == words.end()) {
            ++at;
        } else {
            masked.replace(at, match->size(), match->size(), u'*');
            at += match->size();
        }
    }
    return toUtf8(masked);
}

void strikeIfMasked(GameRoot& root, const std::string& maskedText) {
    // However many words were masked, one call adds at most one strike.
    if (maskedText.find("***") != std::string::npos) {
        badwordadd(root);
    }
}

void badwordadd(GameRoot& root) {
    if (root.o15 <= 1) {
        root.o14 += 1;
    }
    if (root.o14 >= strikesToABan) {
        root.o16 += 1;
        // The first ban takes the first length, 2000; from the twelfth on it stays at 50000.
        root.o15 = banlengths[static_cast<std::size_t>(
            std::clamp<int>(root.o16.integer(), 1, banlengths.size()) - 1)];
        if (ScreenClip* screen = currentScreen(root)) {
            screen->leaveForBan();
        }
        showBanNotice(root);
        savex(root);
        resumeBan(root);
    }
}

void resumeBan(GameRoot& root) {
    if (root.o15 >= 1) {
        root.startLoop("badwordtimer", [&root] {
            root.o15 -= 1;
            // The count ends at 1, since `refusedByBan` takes only values above 1 for a ban; 2000
            // thus lasts 1999 runs of the loop. The strikes are cleared here too, so they start
            // from nothing after the ban.
            if (!(root.o15 > 1)) {
                root.o15 = 0;
                root.o14 = 0;
                root.stopLoop("badwordtimer");
            }
        });
    }
}

bool refusedByBan(GameRoot& root) {
    const bool banned = root.o15 > 1;
    if (banned) {
        showBanNotice(root);
    }
    return banned;
}

}  // namespace marovelle
