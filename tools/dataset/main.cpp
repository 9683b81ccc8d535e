// belvantine-dataset: writes a complete installed data set from nothing.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/dataset/DataSetBuilder.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: belvantine-dataset --out FOLDER [--size small|full] [--form archive|files|both]\n"
               "                          [--registry FILE] [--user-files]\n"
               "  --form archive  one base data file; the registry names it (default)\n"
               "  --form files    separate ROM, table and preset files; the registry names them\n"
               "  --form both     both forms; the registry names the base data file\n"
               "  --user-files    also the user patch and rhythm files, seeded from the presets\n");
}

// Reads options in any order into the struct; a repeated option overwrites the earlier one. It
// returns false for an unknown option, a value outside the accepted words (such as --size medium)
// or a missing folder, and prints nothing itself, since main shows the usage text.
bool ParseArguments(int argc, char** argv, DataSetOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // This is the one option without a value, so it is handled before the step that consumes the
    // next argument.
    if (option == "--user-files") {
      options.userFiles = true;
      continue;
    }
    // With "--out" as the last argument, i + 1 equals argc and there is no value to read.
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (option == "--out") {
      options.outFolder = value;
    } else if (option == "--registry") {
      options.registryPath = value;
    } else if (option == "--size" && (value == "small" || value == "full")) {
      options.full = value == "full";
    } else if (option == "--form" && value == "archive") {
      options.form = DataSetOptions::Form::kArchive;
    } else if (option == "--form" && value == "files") {
      options.form = DataSetOptions::Form::kFiles;
    } else if (option == "--form" && value == "both") {
      options.form = DataSetOptions::Form::kBoth;
    } else {
      return false;
    }
  }
  // The folder has no default, so an absent or empty --out counts as an error.
  return !options.outFolder.empty();
}

}  // namespace

// Exit code 2 means bad arguments, 1 a failed build and 0 success.
int main(int argc, char** argv) {
  DataSetOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return 2;
  }
  // A steady clock keeps the reported duration right when the system time is adjusted during the
  // build.
  const auto began = std::chrono::steady_clock::now();
  CDataSetBuilder builder(options);
  if (!builder.Build()) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::fprintf(stderr, "belvantine-dataset: wrote the %s data set to %s in %.1f s\n", options.full ? "full" : "small",
               options.outFolder.c_str(), seconds);
  return 0;
}
