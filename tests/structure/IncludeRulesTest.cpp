// The folders of the game reach only down: each folder includes only the folders below it,
// the game folders include none of the libraries that only the platform may see, the rules
// model includes nothing but core/ and the standard library, and the room service stands
// apart. Read from the sources' own #include lines, so a wrong include fails here with its
// file and line before it grows into a knot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers from the bottom up; folders on one floor may not include each other either.
const std::map<std::string, int> FLOOR = {
    {"core", 0},  {"rules", 1}, {"platform", 2},    {"presentation", 3}, {"board", 4}, {"pieces", 5}, {"armies", 6},
    {"match", 7}, {"menu", 8},  {"multiplayer", 8}, {"scenes", 9},       {"sim", 10},  {"app", 11},
};
// The folders of the game itself, which reach every library through platform/.
const std::set<std::string> GAME_FOLDERS = {"core",   "rules", "presentation", "board",       "pieces",
                                            "armies", "match", "menu",         "multiplayer", "scenes"};
// Libraries that only the platform's backends and the room service may include.
const std::vector<std::string> PLATFORM_ONLY_LIBRARIES = {"SDL", "boost/", "sqlite3", "openssl/", "cairo", "librsvg"};

struct Include {
  std::string file;  // relative to the source root
  int line = 0;
  std::string target;
  bool angled = false;
};

std::vector<Include> ReadIncludes(const fs::path& root, const std::string& folder) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  if (!fs::exists(root / folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch match;
      if (!std::regex_search(text, match, includeLine)) continue;
      found.push_back({fs::relative(entry.path(), root).generic_string(), number, match[2], match[1] == "<"});
    }
  }
  return found;
}

// The top folder an include names; one written without a folder is its own file's neighbour.
std::string TopFolder(const Include& include) {
  const std::string& path = include.target.find('/') == std::string::npos ? include.file : include.target;
  return path.substr(0, path.find('/'));
}

std::string Where(const Include& include) {
  return include.file + ":" + std::to_string(include.line) + ": #include " + (include.angled ? "<" : "\"") +
         include.target + (include.angled ? ">" : "\"");
}

// The standard library's headers are plain names: <vector>, <cstdint>.
bool IsStandardHeader(const std::string& target) {
  return target.find('/') == std::string::npos && target.find('.') == std::string::npos;
}

std::vector<Include> AllIncludes() {
  std::vector<Include> all;
  for (const auto& [folder, floor] : FLOOR)
    for (auto& include : ReadIncludes(HORDE_SOURCE_DIR, folder)) all.push_back(std::move(include));
  for (auto& include : ReadIncludes(HORDE_SOURCE_DIR, "rooms")) all.push_back(std::move(include));
  return all;
}

TEST(IncludeRules, EveryFolderIncludesOnlyTheFoldersBelowIt) {
  const auto includes = AllIncludes();
  ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << HORDE_SOURCE_DIR;
  for (const Include& include : includes) {
    if (include.angled) continue;
    const std::string from = include.file.substr(0, include.file.find('/'));
    const std::string to = TopFolder(include);
    if (from == to) continue;
    if (to == "rooms") {
      EXPECT_TRUE(from == "platform" || from == "app") << Where(include) << ": only platform/ and app/ include rooms/";
      continue;
    }
    if (from == "rooms") {
      // The blind referee replays fair matches through the rules model, and only that.
      if (to == "rules" || to == "core") continue;
      ADD_FAILURE() << Where(include) << ": rooms/ includes nothing of the game or the runtime but rules/";
      continue;
    }
    auto fromFloor = FLOOR.find(from);
    auto toFloor = FLOOR.find(to);
    if (fromFloor == FLOOR.end() || toFloor == FLOOR.end()) continue;  // a library's own folder
    if (toFloor->second < fromFloor->second) continue;
    ADD_FAILURE() << Where(include) << ": " << from << "/ may not include " << to << "/, which is "
                  << (toFloor->second == fromFloor->second ? "on its own floor" : "above it");
  }
}

TEST(IncludeRules, GameFoldersReachNoLibraryThatOnlyThePlatformSees) {
  for (const Include& include : AllIncludes()) {
    const std::string from = include.file.substr(0, include.file.find('/'));
    if (!GAME_FOLDERS.contains(from)) continue;
    for (const std::string& library : PLATFORM_ONLY_LIBRARIES)
      EXPECT_FALSE(include.target.starts_with(library))
          << Where(include) << ": the game reaches " << library << " only through platform/";
  }
}

TEST(IncludeRules, TheRulesModelIncludesOnlyCoreAndTheStandardLibrary) {
  for (const Include& include : AllIncludes()) {
    if (!include.file.starts_with("rules/")) continue;
    const bool allowed = include.angled ? IsStandardHeader(include.target)
                                        : TopFolder(include) == "rules" || TopFolder(include) == "core";
    EXPECT_TRUE(allowed) << Where(include) << ": rules/ includes only core/ and the standard library";
  }
}

TEST(IncludeRules, CoreIncludesOnlyTheStandardLibrary) {
  for (const Include& include : AllIncludes()) {
    if (!include.file.starts_with("core/")) continue;
    const bool allowed = include.angled ? IsStandardHeader(include.target) : TopFolder(include) == "core";
    EXPECT_TRUE(allowed) << Where(include) << ": core/ includes only itself and the standard library";
  }
}

}  // namespace
