// belvantine-balance: how loud each part sits against the others, measured
// on Belvantine and on a General MIDI reference (FluidSynth with the FluidR3
// soundfont) playing the same notes. Every note is rendered in a run of
// single notes through the offline host and through the reference, its
// K-weighted loudness taken (the loudest 400 ms), and both are printed
// relative to the reference note (a string section at key 60, velocity 100):
// the difference is what the data-set builder's level of that tone or key is
// off by.
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "tools/balance/BalanceNotes.h"
#include "tools/balance/ReferenceTable.h"
#include "tools/balance/SmfWriter.h"
#include "tools/dataset/LoudnessMeter.h"

namespace {

// Printed to standard error whenever ParseArguments returns false. The defaults it quotes are set
// in Options and at the end of ParseArguments, so a changed default has to be changed here too.
constexpr const char* kUsage =
    "usage: belvantine-balance [options]\n"
    "  --build DIR          the build folder with belvantine.so and belvantine-render\n"
    "                       (default: the folder of this program)\n"
    "  --registry FILE      the data set to check (default: DIR/data/belvantine.reg,\n"
    "                       built with belvantine-dataset when it is missing)\n"
    "  --reference FILE     the stored reference loudness (default: the repository's\n"
    "                       tools/balance/fluidr3-reference.txt)\n"
    "  --measure-reference  render the reference with FluidSynth instead of reading it\n"
    "  --soundfont FILE     the reference soundfont (default: the FluidR3 GM soundfont)\n"
    "  --write-reference FILE  store the reference loudness measured\n"
    "  --tolerance DB       the difference beyond which a note is marked (default 4)\n";

// Both renders must have this rate: ReadStereo rejects a file with another one, and Measure turns
// slot times into frame positions with it.
constexpr double kRate = 44100.0;

// An empty build, registry or reference means "not given" and is filled in by ParseArguments; an
// empty writeReference means that no table is stored.
struct Options {
  std::string build, registry, reference, soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2", writeReference;
  bool measureReference = false;
  double tolerance = 4.0;
};

// Returns the exit status 1, so that main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "belvantine-balance: %s\n", message.c_str());
  return 1;
}

std::string ProgramFolder() {
  char path[4096];
  // readlink does not terminate the text it writes, so one byte of the buffer is held back for the
  // zero added below.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  path[length] = 0;
  std::string text = path;
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

// Every option but --measure-reference takes the next argument as its value. An unknown option, a
// missing value or a tolerance that is not positive gives false.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--measure-reference") {
      options.measureReference = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (option == "--build") {
      options.build = value;
    } else if (option == "--registry") {
      options.registry = value;
    } else if (option == "--reference") {
      options.reference = value;
    } else if (option == "--soundfont") {
      options.soundfont = value;
    } else if (option == "--write-reference") {
      options.writeReference = value;
    } else if (option == "--tolerance") {
      // Text that is not a number becomes 0 here, which the check on the last line of this
      // function then turns down.
      options.tolerance = std::atof(value.c_str());
    } else {
      return false;
    }
  }
  // The build folder has to be settled first, because the default registry path is made from it.
  if (options.build.empty()) options.build = ProgramFolder();
  if (options.registry.empty()) options.registry = JoinPath(options.build, "data/belvantine.reg");
  if (options.reference.empty())
    options.reference = std::string(BELVANTINE_SOURCE_DIR) + "/tools/balance/fluidr3-reference.txt";
  return options.tolerance > 0.0;
}

// Runs a program without a shell; its standard output is thrown away.
bool Run(const std::vector<std::string>& arguments) {
  // The child inherits a copy of any output still buffered, and its freopen would flush that copy
  // as well, printing the text twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only standard output is redirected, so a program's error messages still reach the user.
    // _exit leaves without running the exit handlers and stream flushes that belong to the parent.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp could not start the program; the nonzero status makes Run return
    // false in the parent.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // A program ended by a signal counts as failed, just like one with a nonzero status.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The renders live in a folder of their own that goes when the run ends.
struct WorkFolder {
  std::string path;
  // Taking an error code keeps remove_all from reporting a failed removal by an exception, which
  // must not leave a destructor.
  ~WorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

struct StereoFile {
  std::vector<float> left, right;
};

// Succeeds only for a two-channel file at kRate that can be read to its full announced length. The
// samples arrive interleaved, so frame i is at 2i for the left and 2i + 1 for the right.
bool ReadStereo(const std::string& path, StereoFile& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) return false;
  const bool fits = info.channels == 2 && info.samplerate == static_cast<int>(kRate);
  std::vector<float> frames(fits ? static_cast<size_t>(info.frames) * 2 : 0);
  const sf_count_t read = fits ? sf_readf_float(sound, frames.data(), info.frames) : 0;
  sf_close(sound);
  if (!fits || read != info.frames) return false;
  file.left.resize(static_cast<size_t>(read));
  file.right.resize(static_cast<size_t>(read));
  for (size_t i = 0; i < file.left.size(); ++i) {
    file.left[i] = frames[2 * i];
    file.right[i] = frames[2 * i + 1];
  }
  return true;
}

// The loudness of each note in its slot of a rendered run.
std::vector<double> Measure(const StereoFile& file, const std::vector<BalanceNote>& notes) {
  const CLoudnessMeter meter(kRate);
  std::vector<double> values;
  double slot = 0.0;
  for (const BalanceNote& note : notes) {
    const auto start = static_cast<size_t>((slot + kBalanceNoteOnSeconds) * kRate);
    const auto frames = static_cast<size_t>(BalanceMeasureSeconds(note) * kRate);
    if (start + frames > file.left.size()) {
      // A window reaching past the end of the render still yields a value, so that values[i] stays
      // the loudness of notes[i].
      values.push_back(CLoudnessMeter::kSilenceDb);
    } else {
      values.push_back(meter.MomentaryPeakDb(file.left.data() + start, file.right.data() + start, frames));
    }
    slot += BalanceSlotSeconds(note);
  }
  return values;
}

bool WriteRun(const std::vector<BalanceNote>& notes, bool reference, const std::string& path) {
  std::vector<TimedMessage> messages;
  double slot = 0.0;
  for (const BalanceNote& note : notes) {
    // Both runs use the note's one hold time, so a note starts at the same moment in either
    // render.
    AppendBalanceMessages(reference ? note.reference : note.ours, note.holdSeconds, slot, messages);
    slot += BalanceSlotSeconds(note);
  }
  // A last message at the end of the last slot, so both renders run that far.
  messages.push_back({slot, {0xB0, 123, 0}});
  return WriteWholeFile(path, CSmfWriter::Write(messages));
}

void PrintTable(const std::vector<BalanceNote>& notes, const std::vector<double>& ours,
                const std::vector<double>& theirs, double tolerance) {
  std::printf("%-16s %-14s %-22s %4s %4s %8s %8s %7s\n", "note", "family", "name", "key", "vel", "ours", "ref", "diff");
  struct Summary {
    int count = 0;
    int outside = 0;
    double sum = 0.0;
    double worst = 0.0;
  };
  std::map<std::string, Summary> families;
  std::vector<std::string> order;
  for (size_t i = 0; i < notes.size(); ++i) {
    // Index 0 is the reference note, and subtracting its loudness cancels the overall level of
    // each synthesizer. With ours at -20 against -23 and theirs at -30 against -25, a is 3, b is
    // -5 and diff is 8, which a tolerance of 4 marks.
    const double a = ours[i] - ours[0];
    const double b = theirs[i] - theirs[0];
    const double diff = a - b;
    const bool outside = std::fabs(diff) > tolerance;
    std::printf("%-16s %-14s %-22s %4d %4d %8.1f %8.1f %7.1f%s\n", notes[i].id.c_str(), notes[i].family.c_str(),
                notes[i].name.c_str(), notes[i].ours.key, notes[i].ours.velocity, a, b, diff, outside ? " *" : "");
    // The map sorts by name, so order keeps the families as they first appear. The lookup must
    // come before operator[] below, which inserts the family.
    if (families.find(notes[i].family) == families.end()) order.push_back(notes[i].family);
    Summary& summary = families[notes[i].family];
    ++summary.count;
    summary.outside += outside ? 1 : 0;
    summary.sum += diff;
    // Compared by size but stored with its sign, so the table shows whether the worst note is too
    // loud or too soft.
    if (std::fabs(diff) > std::fabs(summary.worst)) summary.worst = diff;
  }
  std::printf("\n%-14s %5s %9s %9s %8s\n", "family", "notes", "mean diff", "worst", "outside");
  int outside = 0;
  for (const std::string& family : order) {
    const Summary& s = families[family];
    // The count is at least 1, since a family enters order only along with a note. The mean is of
    // signed differences: +3 and -3 give 0, which is why the worst one is printed beside it.
    std::printf("%-14s %5d %9.1f %9.1f %8d\n", family.c_str(), s.count, s.sum / s.count, s.worst, s.outside);
    outside += s.outside;
  }
  std::printf("\n%d of %zu notes differ from the reference by more than %.1f dB\n", outside, notes.size(), tolerance);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  char pattern[] = "/tmp/belvantine-balance-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return Fail("can not make a work folder");
  // mkdtemp has replaced the X's in pattern with the name of the folder it made, so the path is
  // valid only from here on.
  const std::string work = pattern;
  // Lives until main returns, so each failure return below also removes the folder and the files
  // in it.
  const WorkFolder removed{work};
  const std::vector<BalanceNote> notes = MakeBalanceNotes();

  if (!FileExists(options.registry) &&
      !Run({JoinPath(options.build, "belvantine-dataset"), "--out", JoinPath(options.build, "data")})) {
    return Fail("no data set at " + options.registry);
  }
  const std::string oursMidi = JoinPath(work, "ours.mid"), oursWave = JoinPath(work, "ours.wav");
  if (!WriteRun(notes, false, oursMidi)) return Fail("can not write " + oursMidi);
  if (!Run({JoinPath(options.build, "belvantine-render"), "--plugin", JoinPath(options.build, "belvantine.so"),
            "--registry", options.registry, "--quiet", "--tail", "1", oursMidi, oursWave})) {
    return Fail("the offline host failed");
  }
  StereoFile oursFile;
  if (!ReadStereo(oursWave, oursFile)) return Fail("can not read " + oursWave);
  const std::vector<double> ours = Measure(oursFile, notes);

  std::vector<double> theirs;
  CReferenceTable table;
  if (options.measureReference) {
    const std::string refMidi = JoinPath(work, "reference.mid"), refWave = JoinPath(work, "reference.wav");
    if (!WriteRun(notes, true, refMidi)) return Fail("can not write " + refMidi);
    // Reverb and chorus are off to match the zero effect sends in the messages, the rate is the
    // one ReadStereo demands, and -ni keeps FluidSynth from opening a MIDI input or waiting in its
    // shell.
    if (!Run({"fluidsynth", "-ni", "-q", "-o", "synth.reverb.active=0", "-o", "synth.chorus.active=0", "-o",
              "synth.sample-rate=44100", "-o", "audio.file.format=float", "-F", refWave, options.soundfont, refMidi})) {
      return Fail("FluidSynth failed (apt-get install fluidsynth fluid-soundfont-gm)");
    }
    StereoFile refFile;
    if (!ReadStereo(refWave, refFile)) return Fail("can not read " + refWave);
    theirs = Measure(refFile, notes);
    for (size_t i = 0; i < notes.size(); ++i) table.Set(notes[i].id, theirs[i]);
  } else {
    if (!table.Load(options.reference)) return Fail("can not read the reference table " + options.reference);
    // A note without an entry is reported but does not end the run, and one value is pushed per
    // note to keep theirs in step with notes. The entry "reference" matters most, as PrintTable
    // subtracts it from all the others.
    for (const BalanceNote& note : notes) {
      double db = CLoudnessMeter::kSilenceDb;
      if (!table.Get(note.id, db)) std::fprintf(stderr, "belvantine-balance: no reference for %s\n", note.id.c_str());
      theirs.push_back(db);
    }
  }

  PrintTable(notes, ours, theirs, options.tolerance);
  if (!options.writeReference.empty() &&
      !table.Save(
          options.writeReference,
          "# Loudness of the balance notes on FluidSynth with the FluidR3 GM soundfont, reverb and chorus\n"
          "# off: K-weighted, the loudest 400 ms, in dB. Written by belvantine-balance --measure-reference.\n")) {
    return Fail("can not write " + options.writeReference);
  }
  // Status 0 says that the comparison ran; notes beyond the tolerance show only in the printed
  // table.
  return 0;
}
