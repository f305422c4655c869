#pragma once
// The form encoding of the web, in which the game and its server talk.

#include <optional>
#include <string>
#include <string_view>

#include "stage/device.h"

namespace marovelle {

std::string encodeForm(const Form& form);

// Nothing if a variable has no "=" or an escape is broken or cut short.
std::optional<Form> decodeForm(std::string_view text);

// The first value of that name, or null.
const std::string* findVariable(const Form& form, std::string_view name);

}  // namespace marovelle
