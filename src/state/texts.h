#pragma once
// Texts that several screens make from numbers and from chance.

#include <string>

#include "state/value.h"

namespace marovelle {

class Random;

// "20,000". The number is taken modulo 2^32 and 0 gives an empty text; see `countText`.
std::string addComma(const Value& number);

// As `addComma`, but "0" for anything below 1: how gems and scores are shown.
std::string countText(const Value& number);

// Capital letters and digits, without the I, O and 0 that are easily mistaken.
std::string generateRandomString(Random& random, int length);

}  // namespace marovelle
