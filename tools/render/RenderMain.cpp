// belvantine-render: plays a Standard MIDI File through a VST 2 instrument and
// writes what it renders to a WAV file, the way a host would.
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/render/MidiFile.h"
#include "tools/render/PluginHost.h"

namespace {

constexpr const char* kUsage =
    "usage: belvantine-render [options] INPUT.mid OUTPUT.wav\n"
    "  --plugin PATH        the plug-in module (default: belvantine.so beside this program)\n"
    "  --registry FILE      the registry file the plug-in reads (sets BELVANTINE_REGISTRY)\n"
    "  --rate HZ            host sample rate: 44100, 48000 or 96000 (default 44100)\n"
    "  --block FRAMES       host block size, 1 to 8192 (default 512)\n"
    "  --pairs LIST         output pairs to write, 1 to 4, e.g. 1 or 1,3 or all (default 1)\n"
    "  --process            use the accumulating process call instead of processReplacing\n"
    "  --tail SECONDS       longest tail after the last event, 0 to 600 (default 10)\n"
    "  --max-length SECONDS longest render, tail included, 1 to 86400 (default 3600);\n"
    "                       a file whose events reach past it is refused\n"
    "  --host-version N     the host version reported to the plug-in (default 2400)\n"
    "  --verbose            what the plug-in prints goes to standard error (default: dropped)\n"
    "  --quiet              no progress on standard error, neither this host's nor the plug-in's\n";

// The tail ends after this long below the threshold (about -100 dB).
constexpr double kSilenceSeconds = 0.5;
constexpr float kSilenceThreshold = 1e-5f;
// --max-length accepts at most a day.
constexpr double kLongestRender = 86400.0;
// Tells the plug-in to keep its loading progress off standard error.
constexpr const char* kQuietVariable = "BELVANTINE_QUIET";
constexpr int kMidiChannels = 16;

struct Options {
  std::string input, output, plugin, registry;
  int rate = 44100;
  int block = 512;
  // Zero-based, while the command line counts from 1: the default 0 selects plug-in outputs 0 and
  // 1.
  std::vector<int> pairs{0};
  bool accumulate = false;
  double tail = 10.0;
  double maxLength = 3600.0;
  long hostVersion = 2400;
  bool verbose = false;
  bool quiet = false;
};

// Returns the failing exit code so that a caller can report and return in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "belvantine-render: %s\n", message.c_str());
  return 1;
}

// Accepts a whole decimal number within the inclusive range. Empty text leaves end at text, and
// "512x" leaves it on the x, so both fail. The value is overwritten even on failure, so callers
// must check the result first.
bool ParseLong(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == 0 && value >= low && value <= high;
}

bool ParseSeconds(const char* text, double low, double high, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  // Comparisons with NaN are false and infinity exceeds the upper bound, so neither gets through
  // although strtod can parse both.
  return end != text && *end == 0 && value >= low && value <= high;
}

// Turns the list into zero-based pairs in the order given, which is also their order in the output
// file: "3,1" becomes {2, 0}. An empty text, an empty item or a duplicate makes it fail.
bool ParsePairs(const std::string& text, std::vector<int>& pairs) {
  pairs.clear();
  if (text == "all") {
    pairs = {0, 1, 2, 3};
    return true;
  }
  size_t start = 0;
  // The comparison includes the end of the text, so "1," goes round once more with an empty item
  // and is rejected.
  while (start <= text.size()) {
    // Without a further comma, find returns npos, which min turns into the end of the text.
    const size_t comma = std::min(text.find(',', start), text.size());
    long pair = 0;
    if (!ParseLong(text.substr(start, comma - start).c_str(), 1, 4, pair)) return false;
    for (int known : pairs) {
      if (known == pair - 1) return false;
    }
    pairs.push_back(static_cast<int>(pair - 1));
    start = comma + 1;
  }
  return !pairs.empty();
}

std::string ProgramFolder() {
  char path[4096];
  // readlink adds no terminating zero, so one byte is kept free for it.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  path[length] = 0;
  std::string text(path);
  const size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

// 0 ok, 1 error (reported), 2 usage shown.
int ParseOptions(int argc, char** argv, Options& options) {
  // Names without a leading dash collect here, so the input and output may stand before, between
  // or after the options.
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and advances i past it, so the loop doesn't read it as an option. On
    // null the error has already been printed, and callers just return 1.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        Fail(std::string(name) + " needs a value");
        return nullptr;
      }
      return argv[++i];
    };
    long number = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 2;
    } else if (arg == "--plugin") {
      const char* v = value("--plugin");
      if (v == nullptr) return 1;
      options.plugin = v;
    } else if (arg == "--registry") {
      const char* v = value("--registry");
      if (v == nullptr) return 1;
      options.registry = v;
    } else if (arg == "--rate") {
      const char* v = value("--rate");
      if (v == nullptr) return 1;
      if (!ParseLong(v, 1, 1000000, number) || (number != 44100 && number != 48000 && number != 96000)) {
        Fail("--rate must be 44100, 48000 or 96000");
        return 1;
      }
      options.rate = static_cast<int>(number);
    } else if (arg == "--block") {
      const char* v = value("--block");
      if (v == nullptr) return 1;
      if (!ParseLong(v, 1, 8192, number)) {
        Fail("--block must be 1 to 8192 frames");
        return 1;
      }
      options.block = static_cast<int>(number);
    } else if (arg == "--pairs") {
      const char* v = value("--pairs");
      if (v == nullptr) return 1;
      if (!ParsePairs(v, options.pairs)) {
        Fail("--pairs must list distinct pairs 1 to 4 (e.g. 1,3) or be all");
        return 1;
      }
    } else if (arg == "--process") {
      options.accumulate = true;
    } else if (arg == "--tail") {
      const char* v = value("--tail");
      if (v == nullptr) return 1;
      if (!ParseSeconds(v, 0.0, 600.0, options.tail)) {
        Fail("--tail must be 0 to 600 seconds");
        return 1;
      }
    } else if (arg == "--max-length") {
      const char* v = value("--max-length");
      if (v == nullptr) return 1;
      if (!ParseSeconds(v, 1.0, kLongestRender, options.maxLength)) {
        Fail("--max-length must be 1 to 86400 seconds");
        return 1;
      }
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--host-version") {
      const char* v = value("--host-version");
      if (v == nullptr || !ParseLong(v, 0, 1000000, options.hostVersion)) {
        // A missing value was already reported by the lambda; only an out-of-range one still needs
        // a message.
        if (v != nullptr) Fail("--host-version must be 0 to 1000000");
        return 1;
      }
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      Fail("unknown option " + arg);
      std::fputs(kUsage, stderr);
      return 1;
    } else {
      // A lone "-" also lands here and is treated as a file name.
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  options.input = files[0];
  options.output = files[1];
  // The path contains a slash even when the folder falls back to ".", so dlopen opens that file
  // instead of searching the library path.
  if (options.plugin.empty()) options.plugin = ProgramFolder() + "/belvantine.so";
  return 0;
}

// On a terminal one line updated every second of audio; in a log a line every ten.
class CProgress {
 public:
  CProgress(bool quiet, double total) : m_quiet(quiet), m_terminal(isatty(2) != 0), m_total(total) {}
  void Show(double seconds) {
    if (m_quiet || seconds < m_next) return;
    // The next report is timed from the audio position, not the wall clock. With large blocks,
    // reports come at the first block end past the mark.
    m_next = seconds + (m_terminal ? 1.0 : 10.0);
    if (m_terminal) {
      std::fprintf(stderr, "\rbelvantine-render: %.1f s of %.1f s", seconds, m_total);
      std::fflush(stderr);
      m_shown = true;
    } else {
      std::fprintf(stderr, "belvantine-render: %.1f s of %.1f s\n", seconds, m_total);
    }
  }
  void Done(double seconds) {
    if (m_quiet) return;
    // The carriage return goes back to the start of the updating terminal line, which was left
    // without a line break.
    std::fprintf(stderr, "%sbelvantine-render: rendered %.1f s\n", m_shown ? "\r" : "", seconds);
  }

 private:
  bool m_quiet;
  bool m_terminal;
  double m_total;
  double m_next = 0.5;
  bool m_shown = false;
};

// The plug-in prints on standard output (its rhythm listing); this host's own
// output stays clean: with --verbose that text goes to standard error,
// otherwise nowhere. In effect from construction to destruction.
class CPluginOutput {
 public:
  explicit CPluginOutput(bool verbose) {
    // Text this program has already buffered must leave before the descriptor changes, or it would
    // follow the plug-in's output.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    const int target = verbose ? dup(STDERR_FILENO) : open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirecting at descriptor level catches everything written to standard output in this
    // process, including by the loaded module. It happens only if the original was saved, so it
    // can be restored.
    if (m_saved >= 0 && target >= 0) dup2(target, STDOUT_FILENO);
    if (target >= 0) close(target);
  }
  ~CPluginOutput() {
    // The plug-in's buffered text is flushed while the redirection still holds, otherwise it would
    // appear on the restored output.
    std::fflush(stdout);
    if (m_saved < 0) return;
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
  }
  CPluginOutput(const CPluginOutput&) = delete;
  CPluginOutput& operator=(const CPluginOutput&) = delete;

 private:
  int m_saved = -1;
};

// RF64 from the start, written as a plain WAV file at close when it stays
// under the 4 GiB that WAV can hold.
SNDFILE* OpenOutput(const std::string& path, int rate, int channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file != nullptr) sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  return file;
}

// What a sequencer sends when it stops, on every channel: the pedals up,
// then all notes off, so that a key played twice and released once ends too.
void SendStop(CPluginHost& host) {
  for (int channel = 0; channel < kMidiChannels; ++channel) {
    const uint8_t status = static_cast<uint8_t>(0xB0 | channel);
    // Controller 64 is the sustain pedal, 66 the sostenuto pedal and 123 all notes off. For
    // channel index 2 the status is 0xB2, so the first message is B2 40 00. The 16 channels make
    // 48 messages in all, queued in this order at offset 0.
    for (const uint8_t controller : {uint8_t{64}, uint8_t{66}, uint8_t{123}}) {
      const uint8_t message[3] = {status, controller, 0};
      host.AddEvent(0, message, 3);
    }
  }
}

// Checks the input, plug-in and output pairs before opening the output, so a failure in any of
// these leaves an existing output file untouched. It then renders block by block until silence,
// the tail limit or the length limit ends the loop. Returns the program's exit code.
int Render(const Options& options) {
  CMidiFile midi;
  std::string error;
  if (!midi.Load(options.input, error)) return Fail(error);
  if (midi.LengthSeconds() > options.maxLength) {
    char text[160];
    std::snprintf(text, sizeof text, "asks for %.1f s of audio, more than the longest render of %.1f s (--max-length)",
                  midi.LengthSeconds(), options.maxLength);
    return Fail("'" + options.input + "' " + text);
  }
  // The environment is set before the module loads, so the plug-in can already read it from its
  // entry point on.
  if (!options.registry.empty()) {
    if (access(options.registry.c_str(), R_OK) != 0)
      return Fail("cannot read the registry file '" + options.registry + "'");
    setenv("BELVANTINE_REGISTRY", options.registry.c_str(), 1);
  }
  if (options.quiet) setenv(kQuietVariable, "1", 1);
  // Declared before the host and thus destroyed after it, so whatever the plug-in prints while
  // closing is still redirected.
  CPluginOutput pluginOutput(options.verbose);
  CPluginHost host;
  if (!host.Load(options.plugin, options.hostVersion, error)) return Fail(error);
  AEffect* effect = host.Effect();
  const int channelCount = 2 * static_cast<int>(options.pairs.size());
  for (int pair : options.pairs) {
    // Zero-based pair p uses outputs 2p and 2p + 1: the fourth pair needs outputs 6 and 7, so at
    // least eight.
    if (2 * pair + 1 >= effect->numOutputs) return Fail("the plug-in has no output pair " + std::to_string(pair + 1));
  }
  SNDFILE* file = OpenOutput(options.output, options.rate, channelCount);
  if (file == nullptr) return Fail("cannot write '" + options.output + "': " + sf_strerror(nullptr));

  host.Start(static_cast<float>(options.rate), options.block);
  const int outputs = effect->numOutputs;
  // Every plug-in output gets a buffer, not just the selected pairs, because the render call
  // receives one pointer for each output.
  std::vector<std::vector<float>> channels(static_cast<size_t>(outputs),
                                           std::vector<float>(static_cast<size_t>(options.block)));
  std::vector<float*> pointers;
  for (auto& channel : channels) pointers.push_back(channel.data());
  std::vector<float> interleaved(static_cast<size_t>(options.block) * channelCount);

  const std::vector<MidiFileEvent>& events = midi.Events();
  const double rate = options.rate;
  // Events and limits are rounded to whole frames at the host rate, so all later comparisons are
  // exact integer ones.
  const int64_t lastEventFrame = events.empty() ? 0 : std::llround(events.back().seconds * rate);
  const int64_t tailFrames = std::llround(options.tail * rate);
  const int64_t silenceFrames = std::llround(kSilenceSeconds * rate);
  const int64_t limitFrames = std::llround(options.maxLength * rate);
  CProgress progress(options.quiet, midi.LengthSeconds());
  size_t next = 0;
  int64_t position = 0;
  // End of the last block that was loud enough to count as sound; the silence is measured from
  // here.
  int64_t quietSince = 0;
  float peak = 0.0f;
  bool writeFailed = false;
  bool stopped = false;
  while (true) {
    const int64_t blockEnd = position + options.block;
    // The call after the one that carried the last event: the sequence ends.
    if (next == events.size() && !stopped) {
      // Sent one block late, at offset 0, so it can't cut off events in the block that carried the
      // last one. A file without events gets it in the first block.
      SendStop(host);
      stopped = true;
    }
    for (; next < events.size(); ++next) {
      const int64_t frame = std::llround(events[next].seconds * rate);
      if (frame >= blockEnd) break;
      // The offset is relative to the block and below its length. With 512-frame blocks at 44100
      // Hz, an event at 0.02 s is frame 882; in the block starting at 512 it gets offset 370.
      host.AddEvent(static_cast<int32_t>(frame - position), events[next].bytes, events[next].size);
    }
    if (options.accumulate) {
      // The accumulating call adds to what the buffers hold, so the previous block would otherwise
      // sound again.
      for (auto& channel : channels) std::fill(channel.begin(), channel.end(), 0.0f);
    }
    host.Process(pointers.data(), options.block, options.accumulate);
    float blockPeak = 0.0f;
    for (int frame = 0; frame < options.block; ++frame) {
      for (size_t p = 0; p < options.pairs.size(); ++p) {
        for (int side = 0; side < 2; ++side) {
          const float sample = channels[static_cast<size_t>(2 * options.pairs[p] + side)][static_cast<size_t>(frame)];
          // With pairs "1,3" the list is {0, 2} and there are four file channels. Frame 10 of the
          // second pair's right side comes from output 5 and lands at 10 * 4 + 2 + 1 = 43.
          interleaved[static_cast<size_t>(frame) * channelCount + 2 * p + side] = sample;
          // Only the written pairs count, so sound on an unselected pair neither prolongs the tail
          // nor prevents the silence warning.
          blockPeak = std::max(blockPeak, std::fabs(sample));
        }
      }
    }
    // The whole render stops at the length limit, inside a block if need be.
    const sf_count_t frames = std::min<int64_t>(options.block, limitFrames - position);
    // The count is in frames, not samples, so a smaller return value means a short write.
    if (sf_writef_float(file, interleaved.data(), frames) != frames) {
      writeFailed = true;
      break;
    }
    peak = std::max(peak, blockPeak);
    position += frames;
    // Checked before the silence and tail tests, so this limit wins when several are reached in
    // the same block.
    if (position >= limitFrames) {
      std::fprintf(stderr, "belvantine-render: note: the tail was cut at the longest render of %.1f s (--max-length)\n",
                   options.maxLength);
      break;
    }
    // A block counts as sounding up to its end, even if only its first sample was loud.
    if (blockPeak >= kSilenceThreshold) quietSince = position;
    progress.Show(position / rate);
    // While events remain, no silence ends the render, so long rests within the piece are kept.
    if (next < events.size() || position < lastEventFrame) continue;
    // Past the last event: stop once the sound has died away, or at the tail's limit.
    if (position - std::max(quietSince, lastEventFrame) >= silenceFrames) break;
    // The tail is tested at block ends and so may run over by part of a block. With --tail 0 the
    // render normally ends with the block carrying the last event, before the stop messages are
    // sent.
    if (position - lastEventFrame >= tailFrames) {
      if (blockPeak >= kSilenceThreshold) {
        std::fprintf(stderr, "belvantine-render: note: the sound was cut at the tail limit of %.1f s (--tail)\n",
                     options.tail);
      }
      break;
    }
  }
  host.Stop();
  // Closed even after a failed write. The result matters too, because closing still has to finish
  // the file's header.
  const bool closed = sf_close(file) == 0;
  if (writeFailed || !closed) return Fail("cannot write '" + options.output + "'");
  progress.Done(position / rate);
  // An exact zero is meant: even a very faint signal avoids the warning.
  if (peak == 0.0f) {
    std::fprintf(stderr,
                 "belvantine-render: WARNING: the rendered sound is silent: the plug-in produced no audio "
                 "(without its sound data or a sound engine it renders only silence)\n");
  } else if (peak > 1.0f) {
    // The file holds floating-point samples, so a peak above 1.0 is stored unclipped and only gets
    // a note.
    std::fprintf(stderr, "belvantine-render: note: the peak level is %.2f, above full scale\n", peak);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int parsed = ParseOptions(argc, argv, options);
  // Help that was asked for is a success, so its code 2 becomes exit code 0.
  if (parsed == 2) return 0;
  if (parsed != 0) return 1;
  return Render(options);
}
