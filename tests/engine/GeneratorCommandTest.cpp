// The generator's command table, cell by cell, through the generator itself:
// a command posted into a state it can meet, the command then pending with
// the status and the voices it counts, and what the next block makes of it.
#include "engine/GeneratorCommand.h"

#include <gtest/gtest.h>

#include <vector>

#include "GeneratorTestSupport.h"
#include "engine/Generator.h"
#include "engine/WaveMemory.h"

namespace {

using C = GeneratorCommand;
using gentest::FlatPartial;

// Short names keep the table narrow. The status column is compared with the whole flag word, so a
// flag that should not be set fails the row as well.
constexpr uint16_t So = kStatusSounding, P = kStatusPending, R = kStatusReleased;
// The two counts differ on purpose: a voice count of 2 must have come from the block in use, 3
// from the pending block, and 0 from neither.
constexpr int32_t kInUse = 2, kPending = 3;  // the voice counts of the two parameter blocks

// Prepare builds these states with real commands and blocks, not by setting fields, so every state
// is one the generator can reach.
enum class Before {
  Silent,     // nothing sounds, nothing is pending
  Sounding,   // a note sounds
  TakenOver,  // a sounding note another generator took over; what was posted before stays pending
};
// A generator linked to itself merges a take-over differently: when silent it becomes a plain
// start, and when sounding it stays a take-over with no fade before it.
enum class Link { Other, Self };  // what the case's take-overs link to

// One row of the table. The code, status and voices are what the posts alone leave behind;
// codeAfter and statusAfter are read after generator 0 has run one block. The link comes last and
// has a default, so only the self-linked rows need to name it.
struct Case {
  Before before;
  // Must hold at least one command, since Prepare posts the last element separately through
  // back().
  std::vector<C> posts;  // the last one is the case, the others make the state it meets
  C code;                // after the posts
  uint16_t status;
  int32_t voices;
  C codeAfter;  // after the next block
  uint16_t statusAfter;
  Link link = Link::Other;
};

// Generator 0 takes the posts; 1 sounds for take-overs to link to; 2 takes 0 over.
struct Rig {
  // Members are destroyed in reverse order, so the generators go before the memory and the client
  // whose addresses they were given in Open.
  CWaveMemory memory;
  gentest::RecordingClient client;
  CGenerator gen[3];

  bool Open() {
    // 24 streams are eight for each of the three generators. No ROM images are passed, because
    // these tests look at commands and flags and not at sound.
    if (!memory.LoadWithRomImages(24, gentest::kBlock, nullptr, nullptr, 0)) return false;
    for (uint32_t i = 0; i < 3; ++i) {
      if (!gen[i].Init(&memory, i, gentest::kRate, gentest::kBlock, &client)) return false;
      gen[i].SetMaxStep(memory.m_maxStreamStep);
    }
    return true;
  }

  // Brings a generator to a sounding note with the in-use voice count. The block has to run here:
  // until then the start is only pending, and a later command would merge with it instead of
  // meeting a note.
  void Sound(int g) {
    gentest::FillPatch(gen[g], FlatPartial(), 3, kInUse);
    gen[g].PostCommand(C::Start, 0);
    gen[g].UpdateBlock();
  }

  // Just the two take-over commands carry a generator's address as their argument; every other
  // code is posted with 0, including the merged codes and unknown values near the end of the
  // table.
  void Post(C command, Link link) {
    const bool takeOver = command == C::TakeOver || command == C::TakeOverReleased;
    CGenerator* linked = link == Link::Self ? &gen[0] : &gen[1];
    gen[0].PostCommand(command, takeOver ? reinterpret_cast<uintptr_t>(linked) : 0);
  }

  void Prepare(const Case& c) {
    // Generator 1 sounds in every case, so a take-over linked to it always finds a live note.
    Sound(1);
    if (c.before != Before::Silent) Sound(0);
    // The pending block is refilled after the note has started, with another part and voice count,
    // so a start posted next counts 3 voices while the sounding note still counts 2.
    gentest::FillPatch(gen[0], FlatPartial(), 4, kPending);
    // Everything but the last post goes in first. A single post makes this loop empty, and i + 1
    // avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < c.posts.size(); ++i) Post(c.posts[i], c.link);
    // Generator 2 takes the note away between the earlier posts and the last one. What generator 0
    // had merged stays pending, but its sounding flag is gone. So Start followed by Release keeps
    // FadeThenStart, merged while the note sounded, and the late release no longer turns it into
    // the released form.
    if (c.before == Before::TakenOver) {
      gentest::FillPatch(gen[2], FlatPartial());
      gen[2].PostCommand(C::TakeOver, reinterpret_cast<uintptr_t>(&gen[0]));
      // Generator 2 alone runs a block here; an update of generator 0 would use up the pending
      // command that the last post is meant to meet.
      gen[2].UpdateBlock();
    }
    Post(c.posts.back(), c.link);
  }
};

}  // namespace

// Checks each row twice, once right after the posts and once after one block. For example, Start
// on a sounding note merges to FadeThenStart with sounding and pending set and 3 voices counted.
// The block then fades the old note and leaves Start pending with the sounding flag gone, so the
// new note begins one block later.
TEST(GeneratorCommands, EveryCellMergesCountsAndRunsAsTheTableSays) {
  // Two patterns are easy to misread in the rows. Clear after another command keeps the pending
  // flag and counts 0 voices even while a note sounds, but with nothing pending it leaves the
  // flags and the count of 2 alone. Stop on a silent generator wipes a pending Start completely,
  // yet after a pending take-over the pending flag stays until the next block.
  constexpr Before kSilent = Before::Silent, kSounding = Before::Sounding, kTakenOver = Before::TakenOver;
  constexpr Link kSelf = Link::Self;
  // One value below the command set and one above it. Either raises the pending flag and leaves
  // the stored code as it was, so on a silent generator the result is Clear, pending, with 0
  // voices. The next block drops the flag and changes nothing else.
  const C kUnknownLow = static_cast<C>(-1), kUnknownHigh = static_cast<C>(99);
  // clang-format off
  const Case cases[] = {
    // before      posts                                  code                         status  voices    after: code             status
    {kSilent,    {C::Clear},                            C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::Start, C::Clear},                  C::Clear,                    P,      0,        C::Clear,                0},
    {kSounding,  {C::Clear},                            C::Clear,                    So,     kInUse,   C::Clear,                So},
    {kSounding,  {C::Release, C::Clear},                C::Clear,                    So | P, 0,        C::Clear,                So},

    {kSilent,    {C::Start},                            C::Start,                    P,      kPending, C::Clear,                So},
    {kSilent,    {C::Start, C::Start},                  C::Start,                    P,      kPending, C::Clear,                So},
    {kSilent,    {C::TakeOver, C::Start},               C::Start,                    P,      kPending, C::Clear,                So},
    {kSounding,  {C::Start},                            C::FadeThenStart,            So | P, kPending, C::Start,                P},
    {kSounding,  {C::Release, C::Start},                C::FadeThenStart,            So | P, kPending, C::Start,                P},

    {kSilent,    {C::Release},                          C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::Start, C::Release},                C::StartReleased,            P,      kPending, C::Clear,                So | R},
    {kSilent,    {C::Start, C::ForcedRelease},          C::StartReleased,            P,      kPending, C::Clear,                So | R},
    {kSilent,    {C::TakeOver, C::Release},             C::TakeOverReleased,         P,      kPending, C::Clear,                So | R},
    {kSilent,    {C::StartReleased, C::Release},        C::StartReleased,            P,      kPending, C::Clear,                So | R},
    {kSounding,  {C::Release},                          C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::ForcedRelease},                    C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Start, C::Release},                C::FadeThenStartReleased,    So | P, kPending, C::StartReleased,        P},
    {kSounding,  {C::TakeOver, C::Release},             C::FadeThenTakeOverReleased, So | P, kPending, C::TakeOverReleased,     P},
    {kSounding,  {C::Clear, C::Release},                C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Release, C::Clear, C::Release},    C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Resume, C::Release},               C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Glide, C::Release},                C::Glide,                    So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Release, C::Release},              C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSounding,  {C::Stop, C::Release},                 C::Stop,                     So | P, 0,        C::Clear,                0},
    {kSounding,  {C::StartReleased, C::Release},        C::FadeThenStartReleased,    So | P, kPending, C::StartReleased,        P},
    {kTakenOver, {C::Start, C::Release},                C::FadeThenStart,            P,      0,        C::Start,                P},
    {kTakenOver, {C::Glide, C::Release},                C::Glide,                    P,      0,        C::Clear,                0},
    {kTakenOver, {C::Release, C::Release},              C::Release,                  P,      0,        C::Clear,                0},

    {kSilent,    {C::StartReleased},                    C::StartReleased,            P,      kPending, C::Clear,                So | R},
    {kSilent,    {C::Start, C::StartReleased},          C::StartReleased,            P,      kPending, C::Clear,                So | R},
    {kSounding,  {C::StartReleased},                    C::FadeThenStartReleased,    So | P, kPending, C::StartReleased,        P},
    {kSounding,  {C::Release, C::StartReleased},        C::FadeThenStartReleased,    So | P, kPending, C::StartReleased,        P},

    {kSilent,    {C::Resume},                           C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::Start, C::Resume},                 C::Start,                    P,      kPending, C::Clear,                So},
    {kSounding,  {C::Resume},                           C::Resume,                   So | P, kInUse,   C::Clear,                So},
    {kSounding,  {C::Release, C::Resume},               C::Release,                  So | P, kInUse,   C::Clear,                So | R},

    {kSilent,    {C::TakeOver},                         C::TakeOver,                 P,      kPending, C::Clear,                So},
    {kSilent,    {C::Start, C::TakeOver},               C::TakeOver,                 P,      kPending, C::Clear,                So},
    {kSounding,  {C::TakeOver},                         C::FadeThenTakeOver,         So | P, kPending, C::TakeOver,             P},
    {kSounding,  {C::Release, C::TakeOver},             C::FadeThenTakeOver,         So | P, kPending, C::TakeOver,             P},
    {kSilent,    {C::TakeOver},                         C::Start,                    P,      kPending, C::Clear,                So,     kSelf},
    {kSilent,    {C::Start, C::TakeOver},               C::Start,                    P,      kPending, C::Clear,                So,     kSelf},
    {kSounding,  {C::TakeOver},                         C::TakeOver,                 So | P, kPending, C::Clear,                So,     kSelf},

    {kSilent,    {C::TakeOverReleased},                 C::TakeOverReleased,         P,      kPending, C::Clear,                So | R},
    {kSilent,    {C::Start, C::TakeOverReleased},       C::TakeOverReleased,         P,      kPending, C::Clear,                So | R},
    {kSounding,  {C::TakeOverReleased},                 C::FadeThenTakeOverReleased, So | P, kPending, C::TakeOverReleased,     P},
    {kSounding,  {C::Release, C::TakeOverReleased},     C::FadeThenTakeOverReleased, So | P, kPending, C::TakeOverReleased,     P},
    {kSilent,    {C::TakeOverReleased},                 C::StartReleased,            P,      kPending, C::Clear,                So | R, kSelf},
    {kSounding,  {C::TakeOverReleased},                 C::TakeOverReleased,         So | P, kPending, C::Clear,                So | R, kSelf},

    {kSilent,    {C::Stop},                             C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::Start, C::Stop},                   C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::TakeOver, C::Stop},                C::Clear,                    P,      0,        C::Clear,                0},
    {kSilent,    {C::TakeOverReleased, C::Stop},        C::Clear,                    P,      0,        C::Clear,                0},
    {kSounding,  {C::Stop},                             C::Stop,                     So | P, 0,        C::Clear,                0},
    {kSounding,  {C::Release, C::Stop},                 C::Stop,                     So | P, 0,        C::Clear,                0},
    {kTakenOver, {C::Start, C::Stop},                   C::Clear,                    0,      0,        C::Clear,                0},

    {kSilent,    {C::Glide},                            C::Clear,                    0,      0,        C::Clear,                0},
    {kSilent,    {C::Start, C::Glide},                  C::Start,                    P,      kPending, C::Clear,                So},
    {kSounding,  {C::Glide},                            C::Glide,                    So | P, kInUse,   C::Clear,                So},
    {kSounding,  {C::Release, C::Glide},                C::Glide,                    So | P, kInUse,   C::Clear,                So},

    // Codes only the generator merges, and codes outside the set: the pending
    // flag alone, the code that was there stays.
    {kSilent,    {C::FadeThenStart},                    C::Clear,                    P,      0,        C::Clear,                0},
    {kSounding,  {C::Release, C::FadeThenTakeOver},     C::Release,                  So | P, kInUse,   C::Clear,                So | R},
    {kSilent,    {kUnknownLow},                         C::Clear,                    P,      0,        C::Clear,                0},
    {kSounding,  {kUnknownHigh},                        C::Clear,                    So | P, 0,        C::Clear,                So},
  };
  // clang-format on
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The rig is built anew for each row, so no note, pending command or link carries over from
    // the row before.
    const Case& c = cases[i];
    testing::Message posted;
    // Commands are printed as numbers, which also works for the two values that have no name.
    for (C command : c.posts) posted << static_cast<int>(command) << ' ';
    // The trace stays in force until the end of the loop body, so each failure below names its row
    // and posts.
    SCOPED_TRACE(testing::Message() << "case " << i << ": posts " << posted
                                    << (c.link == kSelf ? "linked to itself" : ""));
    Rig rig;
    // A rig that fails to open ends the whole test, as the rows after it would have nothing to run
    // on.
    ASSERT_TRUE(rig.Open());
    rig.Prepare(c);
    // Read before any block runs, so these three show the merge itself and not its execution.
    EXPECT_EQ(rig.gen[0].GetCommand(), c.code);
    EXPECT_EQ(rig.gen[0].GetStatusFlags(), c.status);
    EXPECT_EQ(rig.gen[0].GetVoiceCount(), c.voices);
    // Generator 0 runs alone; the linked generator's own block is not needed for the values
    // compared below.
    rig.gen[0].UpdateBlock();
    EXPECT_EQ(rig.gen[0].GetCommand(), c.codeAfter);
    EXPECT_EQ(rig.gen[0].GetStatusFlags(), c.statusAfter);
  }
}
