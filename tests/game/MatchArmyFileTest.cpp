// Army files: what a played army may contain, and how it becomes the saved strategy.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>

#include "armies/ArmyFile.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Checks the reading of army text into entries, the refusals with their messages, and the storing
// of an army as one preference key per home tile. Parse fills the entries and error text its
// caller passes in and reports success by its return value; StoreAsStrategy takes such entries on
// to the preference store.
TEST(MatchArmyFile, ReadsEntriesSkippingBlankAndCommentLines) {
  std::vector<ArmyEntry> entries;
  std::string error;
  ASSERT_TRUE(ArmyFile::Parse("# home\n0,0,BlueFlag\n\n 8 , 3 , Zombie1 \r\n", entries, error)) << error;
  EXPECT_EQ(entries, (std::vector<ArmyEntry>{{0, 0, "BlueFlag"}, {8, 3, "Zombie1"}}));
}

TEST(MatchArmyFile, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"0,0", "expected row,column,name"},     {"0,0,Bomb,extra", "expected row,column,name"},
      {"9,0,Bomb", "not on the home area"},    {"0,4,Bomb", "not on the home area"},
      {"-1,0,Bomb", "not on the home area"},   {"a,0,Bomb", "not on the home area"},
      {"0,0,Bomb-2", "letters and digits"},    {"0,0,Bo mb", "letters and digits"},
      {"1,1,Bomb\n1,1,Bomb", "already holds"},
  };
  for (const auto& c : cases) {
    std::vector<ArmyEntry> entries;
    std::string error;
    EXPECT_FALSE(ArmyFile::Parse(c.text, entries, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    EXPECT_NE(error.find("line "), std::string::npos) << error;
  }
}

// Editors on Windows start a UTF-8 file with a byte-order mark; it is no part of the first
// line (which once was blamed as a bad entry, or made a first comment line count as one).
TEST(MatchArmyFile, AByteOrderMarkIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const std::string& text : {mark + "0,0,BlueFlag\n1,0,Bomb\n", mark + "# my army\n0,0,BlueFlag\n1,0,Bomb\n"}) {
    std::vector<ArmyEntry> entries;
    std::string error;
    EXPECT_TRUE(ArmyFile::Parse(text, entries, error)) << error;
    EXPECT_EQ(entries, (std::vector<ArmyEntry>{{0, 0, "BlueFlag"}, {1, 0, "Bomb"}}));
    EXPECT_EQ(rules::LineOfEntry(text, 1), text.find('#') == std::string::npos ? 2 : 3);
  }
  // Only at the start: anywhere else the mark is a byte of a bad line.
  std::vector<ArmyEntry> entries;
  std::string error;
  EXPECT_FALSE(ArmyFile::Parse("0,0,BlueFlag\n" + mark + "1,0,Bomb\n", entries, error));
}

// A bad line is quoted short and clean: binary junk or a line of megabytes never reaches the
// terminal or the Import panel raw.
TEST(MatchArmyFile, ABadLineIsQuotedAsAShortCleanExcerpt) {
  struct Case {
    std::string line;
    std::string excerpt;
  };
  const std::string forty(40, 'x');
  const Case cases[] = {
      {"0,0", "0,0"},
      {forty, forty},                                            // exactly the most quoted
      {forty + "y", forty + "..."},                              // one more is cut
      {std::string(50'000, 'z'), std::string(40, 'z') + "..."},  // a huge line
      {"a\x1b[2Jb\x07"
       "c",
       "a?[2Jb?c"},                                            // a terminal's escapes
      {std::string("\0\x01\x7f", 3), "???"},                   // control bytes
      {"\xff\xfe\xc3", "???"},                                 // no UTF-8 at all
      {"\xc0\xaf\xed\xa0\x80", "?????"},                       // overlong, surrogate
      {"Zo\xc3\xab,\xe2\x82\xac", "Zo\xc3\xab,\xe2\x82\xac"},  // well-formed letters stay
      {"\xc2\x85x", "?x"},                                     // a C1 control character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules::Excerpt(c.line), c.excerpt) << c.line.size();
    std::vector<ArmyEntry> entries;
    std::string error;
    EXPECT_FALSE(ArmyFile::Parse("0,0,BlueFlag\n" + c.line + "\n", entries, error));
    EXPECT_EQ(error.rfind("line 2 \"" + c.excerpt + "\": ", 0), 0u) << error;
  }
}

// Every reader of army files stops at 64 KiB: /dev/zero once grew horde-sim to 24 GB, and a
// directory read as an empty army.
TEST(MatchArmyFile, FilesThatAreNoArmyFilesAreRefusedWithoutReadingThemWhole) {
  ScratchFolder folder;
  const std::string comments = std::string(ArmyFile::MAX_FILE_BYTES - 14, '#') + "\n0,0,BlueFlag\n";
  ASSERT_EQ(comments.size(), ArmyFile::MAX_FILE_BYTES);
  WriteWholeFile(folder / "full.txt", comments);
  WriteWholeFile(folder / "over.txt", comments + "\n");
  std::filesystem::create_directory(folder / "army.txt");
  struct Case {
    std::string path;
    std::string error;  // empty: it reads
  };
  const Case cases[] = {
      {folder / "full.txt", ""},
      {folder / "over.txt", folder / "over.txt" + " is larger than 64 KiB, too large for an army file"},
      {"/dev/zero", "/dev/zero is larger than 64 KiB, too large for an army file"},
      {folder / "army.txt", folder / "army.txt" + " is a directory, not an army file"},
      {folder / "missing.txt", "cannot read " + folder / "missing.txt"},
  };
  // An endless file read whole fails at this bound instead of taking the machine's memory.
  // (An address sanitizer reserves far more address space than this.)
  rlimit before{};
  getrlimit(RLIMIT_AS, &before);
#ifndef __SANITIZE_ADDRESS__
  rlimit bounded = before;
  bounded.rlim_cur = std::min<rlim_t>(before.rlim_cur, rlim_t{8} << 30);
  setrlimit(RLIMIT_AS, &bounded);
#endif
  for (const Case& c : cases) {
    std::vector<ArmyEntry> entries;
    std::string error;
    EXPECT_EQ(ArmyFile::Read(c.path, entries, error), c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(entries, (std::vector<ArmyEntry>{{0, 0, "BlueFlag"}}));
    }
  }
  setrlimit(RLIMIT_AS, &before);
}

TEST(MatchArmyFile, StoringWritesAllThirtySixKeysAndClearsTheRest) {
  PreferenceStore::UseInMemory();
  auto& store = PreferenceStore::Shared();
  // A value left by an earlier army: 2,2 is not in the new one, so it must end up empty.
  store.SetString("2,2", "Stale");
  ArmyFile::StoreAsStrategy({{0, 0, "BlueFlag"}, {8, 3, "Bomb"}});
  EXPECT_EQ(store.GetString("0,0", "?"), "BlueFlag");
  EXPECT_EQ(store.GetString("8,3", "?"), "Bomb");
  // The fallback "?" tells a key stored as empty from a missing one.
  EXPECT_EQ(store.GetString("2,2", "?"), "");
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_TRUE(store.HasKey(std::to_string(row) + "," + std::to_string(column)));
  EXPECT_FALSE(store.HasKey("0,4"));
}

TEST(MatchArmyFile, AFolderReadsAsItsArmyFilesInTheOrderOfTheirNames) {
  ScratchFolder folder;
  WriteWholeFile(folder / "b.txt", "0,0,BlueFlag\n");
  WriteWholeFile(folder / "a.txt", "# first\n4,0,BlueFlag\n4,1,Bomb\n");
  WriteWholeFile(folder / "notes.md", "not an army\n");
  std::vector<rules::Army> armies;
  std::string error;
  ASSERT_TRUE(ArmyFile::ReadFolder(folder.Path().string(), armies, error)) << error;
  EXPECT_EQ(armies, (std::vector<rules::Army>{{{{4, 0, "BlueFlag"}, {4, 1, "Bomb"}}}, {{{0, 0, "BlueFlag"}}}}));

  // A bad file or a folder that is not there reads as nothing, with the fault named.
  WriteWholeFile(folder / "c.txt", "0,9,Bomb\n");
  EXPECT_FALSE(ArmyFile::ReadFolder(folder.Path().string(), armies, error));
  EXPECT_EQ(error.rfind(folder / "c.txt" + ": ", 0), 0u) << error;
  EXPECT_TRUE(armies.empty());
  EXPECT_FALSE(ArmyFile::ReadFolder(folder / "missing", armies, error));
  EXPECT_EQ(error, "cannot list " + folder / "missing");
}

TEST(MatchArmyFile, TheBuiltInArmyReads) {
  std::vector<ArmyEntry> entries;
  std::string error;
  ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, entries, error)) << error;
  EXPECT_GE(entries.size(), 21u);
}

}  // namespace
}  // namespace horde
