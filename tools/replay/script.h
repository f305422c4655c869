#pragma once
// Runs a script of steps, one a line, against a session. README.md lists the steps.

#include <iostream>
#include <string>

#include "replay/failure.h"
#include "replay/session.h"

namespace marovelle {

// The first step that fails ends the script with a `StepFailure` that reads "NAME:LINE: expected...,
// found...". What steps print goes to `out`.
void play(Session& session, std::string_view script, const std::string& name = "script",
          std::ostream& out = std::cout);

}  // namespace marovelle
