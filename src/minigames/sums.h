#pragma once
// The questions of the arithmetic quiz and the four answers offered for each.

#include <array>
#include <string>

namespace marovelle {

class Random;

enum class Operation { add = 1, subtract, multiply };

struct Sum {
    Operation operation;
    int first;
    int second;

    int answer() const;
    std::string question() const;
};

constexpr int choiceCount = 4;
constexpr int firstMixedLevel = 7;

// Questions are counted from 1.
int quizLevel(int question);
int quizTimeLimit(int level);
Sum drawSum(Random& random, int level);

// Four different numbers in rising order, with the answer at `place`, 1..4.
std::array<int, choiceCount> drawChoices(Random& random, int answer, int place);

}  // namespace marovelle
