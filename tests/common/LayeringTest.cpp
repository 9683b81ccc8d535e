/*
 * Scans the source folder of each layer and reports quoted includes that reach into a project
 * folder the layer may not use. The keys of kAllowed choose the folders to scan and its values the
 * permitted targets, while kProjectFolders separates project headers from others.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each layer may include besides itself: a layer reaches only down, and
// a lower one reaches up only through an interface of its own in common/.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"platform", {}},
    {"common", {"platform"}},
    {"soundlib", {"common", "platform"}},
    {"engine", {"common", "platform"}},
    {"controller", {"common", "platform", "soundlib", "engine"}},
    {"editor", {"common", "platform", "soundlib", "engine", "controller"}},
    {"plugin", {"common", "platform", "soundlib", "engine", "controller", "editor"}},
};

// "resources" stands in no allowed set, so a layer that includes from it is reported.
const std::set<std::string> kProjectFolders = {"platform",   "common", "soundlib", "engine",
                                               "controller", "plugin", "editor",   "resources"};

// The top folder of every project header a file includes.
std::vector<std::string> IncludedFolders(const fs::path& file) {
  std::vector<std::string> folders;
  std::ifstream in(file);
  const std::string directive = "#include \"";
  for (std::string line; std::getline(in, line);) {
    // The directive must begin the line; indented includes and those in angle brackets are passed
    // over.
    if (line.rfind(directive, 0) != 0) continue;
    const std::string path = line.substr(directive.size());
    const size_t slash = path.find('/');
    // Cutting at the first slash also drops the closing quote still in path. A header named
    // without a folder is skipped.
    if (slash != std::string::npos) folders.push_back(path.substr(0, slash));
  }
  return folders;
}

TEST(LayeringTest, NoLayerIncludesALayerAboveIt) {
  const fs::path root = BELVANTINE_SOURCE_DIR;
  for (const auto& [layer, allowed] : kAllowed) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      for (const std::string& folder : IncludedFolders(entry.path())) {
        if (folder == layer || allowed.count(folder) != 0 || kProjectFolders.count(folder) == 0) continue;
        ADD_FAILURE() << fs::relative(entry.path(), root).string() << " includes " << folder << "/";
      }
    }
    // A missing or renamed extension would leave nothing to check, so an empty scan must not pass.
    EXPECT_GT(files, 0) << layer;
  }
}

}  // namespace
