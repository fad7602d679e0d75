#pragma once

namespace ff {

// Where one level run stands. GameManager owns it; the level's components read it.
//
// Instruction: the instruction (or bonus) panel is up, the driving controls are hidden.
// Driving: the driver has control and no passenger is boarding or being delivered.
// Boarding: a picked-up passenger is on the way into the taxi.
// Delivering: a passenger (or, in a trophy run, the briefcase) is on the way to its zone; a trophy run is in
//   this phase from its start.
// Ended: the run was completed or failed; nothing leaves this phase.
enum class RunPhase { Instruction, Driving, Boarding, Delivering, Ended };

// The phase's name, for messages and test output.
constexpr const char* RunPhaseName(RunPhase phase) {
  switch (phase) {
    case RunPhase::Instruction:
      return "Instruction";
    case RunPhase::Driving:
      return "Driving";
    case RunPhase::Boarding:
      return "Boarding";
    case RunPhase::Delivering:
      return "Delivering";
    case RunPhase::Ended:
      return "Ended";
  }
  return "?";
}

}  // namespace ff
