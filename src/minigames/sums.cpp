/*
 * Turns a question's number into a level, and the level into a time limit and a recipe from which
 * a sum is drawn. The answers offered are spread around the right one at random but keep their
 * order.
 */
#include "minigames/sums.h"

#include "minigames/pace.h"
#include "stage/random.h"

namespace marovelle {
namespace {

// The second number is drawn from 1 up. In the subtractions `firstLow` exceeds `secondHigh`, which
// keeps answers above 0: the smallest are 21 - 20 = 1 and 36 - 30 = 6.
struct Recipe {
    Operation operation;
    int firstLow;
    int firstHigh;
    int secondHigh;
};

// Levels 1 to 6: an easy and a hard recipe for each operation. Later levels mix the hard ones.
constexpr std::array<Recipe, firstMixedLevel - 1> recipes{{
    {Operation::add, 1, 10, 10},
    {Operation::add, 1, 50, 50},
    {Operation::subtract, 21, 40, 20},
    {Operation::subtract, 36, 65, 30},
    {Operation::multiply, 1, 10, 10},
    {Operation::multiply, 1, 12, 12},
}};

// One entry for each level; the length also sets the last level, 11.
constexpr std::array timeLimits{120, 115, 110, 105, 100, 100, 95, 90, 85, 80, 75};
constexpr int questionsPerLevel = 5;

}  // namespace

int Sum::answer() const {
    return operation == Operation::add        ? first + second
           : operation == Operation::subtract ? first - second
                                              : first * second;
}

std::string Sum::question() const {
    const char sign = operation == Operation::add ? '+' : operation == Operation::subtract ? '-' : 'x';
    return std::to_string(first) + sign + std::to_string(second) + "=?";
}

int quizLevel(int question) {
    // Questions 1 to 5 give level 1, 6 gives level 2, and from 51 on it stays at 11.
    return scoreBand(question, questionsPerLevel, timeLimits.size());
}

int quizTimeLimit(int level) {
    return timeLimits.at(level - 1);
}

Sum drawSum(Random& random, int level) {
    // From level 7 on, doubling a draw of 1 to 3 gives 2, 4 or 6, the hard recipe of each
    // operation.
    const Recipe& recipe = recipes.at((level < firstMixedLevel ? level : 2 * random.between(1, 3)) - 1);
    // Braces evaluate from left to right, so the first number is always drawn before the second.
    return {recipe.operation, random.between(recipe.firstLow, recipe.firstHigh),
            random.between(1, recipe.secondHigh)};
}

std::array<int, choiceCount> drawChoices(Random& random, int answer, int place) {
    std::array<int, choiceCount> choices{};
    for (int button = 1; button <= choiceCount; ++button) {
        // Each button draws from its own pair of offsets, and the pairs never overlap, so the
        // numbers differ and rise. For answer 10 at place 2, the buttons get 8 or 9, then 10, then
        // 11 or 12, then 13 or 14.
        const int farthest = 2 * (button - place);
        const int offset = button == place  ? 0
                           : button > place ? random.between(farthest - 1, farthest)
                                            : random.between(farthest, farthest + 1);
        choices[button - 1] = answer + offset;
    }
    return choices;
}

}  // namespace marovelle
