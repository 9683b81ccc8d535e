#include "engine/GeneratorCommand.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

using C = GeneratorCommand;
using Step = CommandStep;
using Voices = VoiceCountSource;

constexpr bool IsCommand(C c) { return static_cast<uint32_t>(c) < static_cast<uint32_t>(kGeneratorCommandCount); }

}  // namespace

// clang-format off
constexpr GeneratorCommandTraits kGeneratorCommandTraits[kGeneratorCommandCount] = {
  // command                   step               released linked then                 silent voices         sounding voices
  {C::Clear,                    Step::BlockUpdate, false,   false, C::Clear,            Voices::Nothing,      Voices::Nothing},
  {C::Start,                    Step::Start,       false,   false, C::Clear,            Voices::PendingBlock, Voices::PendingBlock},
  {C::Release,                  Step::Release,     false,   false, C::Clear,            Voices::Nothing,      Voices::InUseBlock},
  {C::ForcedRelease,            Step::Release,     false,   false, C::Clear,            Voices::Nothing,      Voices::InUseBlock},
  {C::StartReleased,            Step::Start,       true,    false, C::Clear,            Voices::PendingBlock, Voices::PendingBlock},
  {C::Resume,                   Step::Resume,      false,   false, C::Clear,            Voices::Nothing,      Voices::InUseBlock},
  {C::TakeOver,                 Step::TakeOver,    false,   true,  C::Clear,            Voices::PendingBlock, Voices::PendingBlock},
  {C::TakeOverReleased,         Step::TakeOver,    true,    true,  C::Clear,            Voices::PendingBlock, Voices::PendingBlock},
  {C::Stop,                     Step::Stop,        false,   false, C::Clear,            Voices::Nothing,      Voices::Nothing},
  {C::Glide,                    Step::Glide,       false,   false, C::Clear,            Voices::Nothing,      Voices::InUseBlock},
  {C::FadeThenStart,            Step::FadeThen,    false,   false, C::Start,            Voices::Nothing,      Voices::PendingBlock},
  {C::FadeThenStartReleased,    Step::FadeThen,    true,    false, C::StartReleased,    Voices::Nothing,      Voices::PendingBlock},
  {C::FadeThenTakeOver,         Step::FadeThen,    false,   true,  C::TakeOver,         Voices::Nothing,      Voices::PendingBlock},
  {C::FadeThenTakeOverReleased, Step::FadeThen,    true,    true,  C::TakeOverReleased, Voices::Nothing,      Voices::PendingBlock},
};
// clang-format on

namespace {

constexpr bool TraitsInCodeOrder() {
  for (int i = 0; i < kGeneratorCommandCount; ++i)
    if (kGeneratorCommandTraits[i].command != static_cast<C>(i)) return false;
  return true;
}
static_assert(TraitsInCodeOrder(), "one row per code, in code order");

// --- merge rows --------------------------------------------------------------
// The first row that matches the posted command and the state it finds wins.

enum class On : uint8_t { Silent, Sounding, Either };
constexpr On kSilent = On::Silent, kSounding = On::Sounding, kEither = On::Either;

// The pending state a row applies to: nothing pending, some command pending,
// either of the two, or one command pending.
struct PendingKey {
  int8_t code;
};
constexpr PendingKey kNothing{-1}, kSomething{-2}, kAnything{-3};
constexpr PendingKey Pending(C c) { return {static_cast<int8_t>(c)}; }

enum class Link : uint8_t { Any, Self };
constexpr Link kSelf = Link::Self;

struct MergeRow {
  C posted;
  On on;
  PendingKey pending;
  CommandMerge merge;
  Link link = Link::Any;  // Self: only a take-over linked to its own generator
};

constexpr CommandMerge kKeep{MergeAction::Keep, C::Clear};
constexpr CommandMerge kTouch{MergeAction::Touch, C::Clear};
constexpr CommandMerge kReleaseAfterGlide{MergeAction::ReleaseAfterGlide, C::Clear};
constexpr CommandMerge kDrop{MergeAction::Drop, C::Clear};
constexpr CommandMerge kDropTakeOver{MergeAction::DropTakeOver, C::Clear};
constexpr CommandMerge SetCode(C c) { return {MergeAction::SetCode, c}; }
constexpr CommandMerge Post(C c) { return {MergeAction::Post, c}; }
constexpr CommandMerge PostStored(C c) { return {MergeAction::PostStored, c}; }
constexpr CommandMerge PostBare(C c) { return {MergeAction::PostBare, c}; }

// clang-format off
constexpr MergeRow kMergeRows[] = {
  // posted                    generator  pending                        merge
  {C::Clear,                    kEither,   kAnything,                     SetCode(C::Clear)},

  {C::Start,                    kSilent,   kNothing,                      Post(C::Start)},
  // A second start keeps the first argument.
  {C::Start,                    kSilent,   kSomething,                    SetCode(C::Start)},
  {C::Start,                    kSounding, kAnything,                     Post(C::FadeThenStart)},

  // Rows of Release hold for ForcedRelease too: the generator keeps the
  // forced flag beside the code.
  {C::Release,                  kSilent,   Pending(C::Start),             PostStored(C::StartReleased)},
  {C::Release,                  kSilent,   Pending(C::TakeOver),          SetCode(C::TakeOverReleased)},
  {C::Release,                  kSounding, kNothing,                      PostBare(C::Release)},
  {C::Release,                  kSounding, Pending(C::FadeThenStart),     PostStored(C::FadeThenStartReleased)},
  {C::Release,                  kSounding, Pending(C::FadeThenTakeOver),  PostStored(C::FadeThenTakeOverReleased)},
  // Nothing else pending, or a resume the release undoes: the release itself
  // must not be lost, or the note hangs.
  {C::Release,                  kSounding, Pending(C::Clear),             PostBare(C::Release)},
  {C::Release,                  kSounding, Pending(C::Resume),            PostBare(C::Release)},
  // A release posted after a glide would otherwise be lost to it.
  {C::Release,                  kSounding, Pending(C::Glide),             kReleaseAfterGlide},
  // Nothing to release, or a release or stop pending already.
  {C::Release,                  kEither,   kAnything,                     kKeep},

  {C::StartReleased,            kSilent,   kAnything,                     Post(C::StartReleased)},
  // A sounding note fades out first, as for a plain start: starting takes its
  // streams out of their lists, which would cut it off mid-wave.
  {C::StartReleased,            kSounding, kAnything,                     Post(C::FadeThenStartReleased)},

  {C::Resume,                   kSilent,   kAnything,                     kKeep},
  {C::Resume,                   kSounding, kNothing,                      Post(C::Resume)},
  {C::Resume,                   kSounding, kSomething,                    kTouch},

  // A take-over linked to this very generator continues its own state: with
  // nothing sounding it is a plain start, and a sounding one does not fade
  // first (that would silence the state it is to continue).
  {C::TakeOver,                 kSilent,   kNothing,                      Post(C::Start),            kSelf},
  {C::TakeOver,                 kSilent,   kSomething,                    SetCode(C::Start),         kSelf},
  {C::TakeOver,                 kSounding, kAnything,                     Post(C::TakeOver),         kSelf},
  {C::TakeOver,                 kSilent,   kAnything,                     Post(C::TakeOver)},
  {C::TakeOver,                 kSounding, kAnything,                     Post(C::FadeThenTakeOver)},

  {C::TakeOverReleased,         kSilent,   kAnything,                     Post(C::StartReleased),    kSelf},
  {C::TakeOverReleased,         kSounding, kAnything,                     Post(C::TakeOverReleased), kSelf},
  {C::TakeOverReleased,         kSilent,   kAnything,                     Post(C::TakeOverReleased)},
  // Fades first like a plain take-over: the linked generator's records
  // replace this one's, so a note of its own that still sounds (a stolen
  // voice) would stop dead mid-wave, an audible click. The release is carried
  // out with the take-over a block later.
  {C::TakeOverReleased,         kSounding, kAnything,                     Post(C::FadeThenTakeOverReleased)},

  {C::Stop,                     kSounding, kAnything,                     Post(C::Stop)},
  {C::Stop,                     kSilent,   kNothing,                      kKeep},
  {C::Stop,                     kSilent,   Pending(C::TakeOver),          kDropTakeOver},
  {C::Stop,                     kSilent,   Pending(C::TakeOverReleased),  kDropTakeOver},
  {C::Stop,                     kSilent,   kSomething,                    kDrop},

  // Replaces whatever was pending.
  {C::Glide,                    kSounding, kAnything,                     Post(C::Glide)},
  {C::Glide,                    kSilent,   kAnything,                     kKeep},

  // Only the generator merges these; posted, they only mark a command pending.
  {C::FadeThenStart,            kEither,   kAnything,                     kTouch},
  {C::FadeThenStartReleased,    kEither,   kAnything,                     kTouch},
  {C::FadeThenTakeOver,         kEither,   kAnything,                     kTouch},
  {C::FadeThenTakeOverReleased, kEither,   kAnything,                     kTouch},
};
// clang-format on

// The rows spread over every posted command, link, generator state and
// pending state, so that a merge is one look-up.
constexpr int kPendingStates = kGeneratorCommandCount + 1;  // nothing pending, or one code pending
constexpr size_t kMergeCells = size_t{kGeneratorCommandCount} * 2 * 2 * kPendingStates;
constexpr CommandMerge kUnmatched{MergeAction::Keep, static_cast<C>(-1)};

constexpr size_t CellOf(int posted, bool selfLinked, bool sounding, int pendingState) {
  return ((static_cast<size_t>(posted) * 2 + (selfLinked ? 1 : 0)) * 2 + (sounding ? 1 : 0)) * kPendingStates +
         static_cast<size_t>(pendingState);
}

constexpr bool RowMatches(const MergeRow& row, int posted, bool selfLinked, bool sounding, int pendingState) {
  const C p = static_cast<C>(posted);
  if (row.posted != p && !(row.posted == C::Release && p == C::ForcedRelease)) return false;
  if (row.link == Link::Self && !selfLinked) return false;
  if (row.on != On::Either && (row.on == On::Sounding) != sounding) return false;
  switch (row.pending.code) {
    case -3: return true;
    case -2: return pendingState != 0;
    case -1: return pendingState == 0;
    default: return pendingState == row.pending.code + 1;
  }
}

constexpr std::array<CommandMerge, kMergeCells> SpreadMergeRows() {
  std::array<CommandMerge, kMergeCells> cells{};
  for (int posted = 0; posted < kGeneratorCommandCount; ++posted)
    for (int self = 0; self < 2; ++self)
      for (int sounding = 0; sounding < 2; ++sounding)
        for (int state = 0; state < kPendingStates; ++state) {
          CommandMerge& cell = cells[CellOf(posted, self != 0, sounding != 0, state)];
          cell = kUnmatched;
          for (const MergeRow& row : kMergeRows) {
            if (!RowMatches(row, posted, self != 0, sounding != 0, state)) continue;
            cell = row.merge;
            break;
          }
        }
  return cells;
}

constexpr std::array<CommandMerge, kMergeCells> kMerges = SpreadMergeRows();
static_assert(std::none_of(kMerges.begin(), kMerges.end(),
                           [](const CommandMerge& m) { return m.code == kUnmatched.code; }),
              "a merge row for every posted command and state");

}  // namespace

CommandMerge MergeCommand(GeneratorCommand posted, bool selfLinked, bool sounding, bool pending,
                          GeneratorCommand pendingCommand) {
  if (!IsCommand(posted)) return kTouch;
  const int state = pending && IsCommand(pendingCommand) ? 1 + static_cast<int>(pendingCommand) : 0;
  return kMerges[CellOf(static_cast<int>(posted), selfLinked, sounding, state)];
}
