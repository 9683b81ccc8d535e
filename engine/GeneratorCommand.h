#pragma once
#include <cstdint>

// The commands a voice posts to its generator, and the two tables that say
// everything the generator does with them: how a posted command merges with
// the state it finds (MergeCommand), and per command the voices it counts
// while pending and the block step that carries it out (TraitsOf).

enum class GeneratorCommand : int32_t {
  Clear = 0,  // clear the pending command
  Start = 1,  // start the pending parameters
  Release = 2,
  ForcedRelease = 3,     // a release that also ends envelopes without sustain
  StartReleased = 4,     // start and release at once
  Resume = 5,            // a released note is held again
  TakeOver = 6,          // start, continuing the running state of the linked generator (the argument)
  TakeOverReleased = 7,  // as TakeOver, then release at once
  Stop = 8,              // fade every stream out within one block
  Glide = 9,             // restart the glide ramps from the in-use parameters (legato)
  // Merged by the generator itself: fade the sounding note out, then post
  // Start, StartReleased, TakeOver or TakeOverReleased for the next block.
  FadeThenStart = 10,
  FadeThenStartReleased = 11,
  FadeThenTakeOver = 12,
  FadeThenTakeOverReleased = 13,
};
inline constexpr int kGeneratorCommandCount = 14;

// Which parameter block holds the voice count of a pending command.
enum class VoiceCountSource : uint8_t { Nothing, PendingBlock, InUseBlock };

// The step of the block update that carries a command out.
enum class CommandStep : uint8_t {
  BlockUpdate,  // nothing posted: a sounding note's block update; a silent patch ticks its glides
  Start,
  Release,  // a silent generator ignores it
  Resume,
  TakeOver,
  Stop,
  Glide,
  FadeThen,  // fade the sounding note out, then post `then`
};

struct GeneratorCommandTraits {
  GeneratorCommand command;
  CommandStep step;
  bool released;                    // the note is released at once
  bool linked;                      // the argument is the linked generator
  GeneratorCommand then;            // FadeThen: what follows the fade
  VoiceCountSource silentVoices;    // while pending on a silent generator
  VoiceCountSource soundingVoices;  // while pending on a sounding one
};

// One row per code, in code order.
extern const GeneratorCommandTraits kGeneratorCommandTraits[kGeneratorCommandCount];

// A code outside the enumeration has the traits of Clear. Read at every
// block of every generator, so it is inline.
inline const GeneratorCommandTraits& TraitsOf(GeneratorCommand command) {
  const uint32_t code = static_cast<uint32_t>(command);
  return kGeneratorCommandTraits[code < static_cast<uint32_t>(kGeneratorCommandCount) ? code : 0];
}

// What posting a command does ("post": set the code and the pending flag and
// store an argument).
enum class MergeAction : uint8_t {
  Keep,               // nothing changes
  SetCode,            // the code becomes `code`; the pending flag and the stored argument stay
  Post,               // post `code` with the posted argument
  PostStored,         // post `code` with the argument stored before
  PostBare,           // post `code` with argument 0
  Touch,              // set the pending flag and store the posted argument; the code stays
  ReleaseAfterGlide,  // the pending glide stays and the release follows it in the same block
  Drop,               // status and code cleared
  DropTakeOver,       // as Drop, and the linked generator is stopped; then as Touch
};

struct CommandMerge {
  MergeAction action;
  GeneratorCommand code;
};

// The merge of `posted` into a generator that is sounding or not, with
// `pendingCommand` pending or nothing pending. `selfLinked`: a take-over
// whose linked generator is the one it is posted to. A code outside the
// enumeration is a Touch.
CommandMerge MergeCommand(GeneratorCommand posted, bool selfLinked, bool sounding, bool pending,
                          GeneratorCommand pendingCommand);
