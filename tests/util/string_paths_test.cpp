// File-name extensions, relative paths with their trace on stderr, and the
// current directory, the latter in a temporary directory of the test's own.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Stringpp.h"

namespace {

// Applied in order: ".." has its last dot at 1, the final character, so the trailing-dot rule cuts
// it to "." before the doubled-dot rule can keep it. "dir/.hidden" keeps "dir/" because only a dot
// at position 0 gives an empty result. A dot before the last '/' or followed by a backslash leaves
// the path whole.
TEST(StringPaths, OnlyTheExtensionOfTheLastComponentIsRemoved) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dir/file.txt", "dir/file"},
      {"archive.tar.gz", "archive.tar"},
      {"dir.d/file", "dir.d/file"},
      {"a..b", "a..b"},
      {"file.", "file"},
      {".profile", ""},
      {"dir/.hidden", "dir/"},
      {"..", "."},
      {".", ""},
      {"a.\\b", "a.\\b"},
      {"", ""},
      {"/", "/"},
      {"a/b.c/d.e", "a/b.c/d"},
      {"x.y.", "x.y"},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(supress_filename_extension(path), expected) << path;
}

// The "demarrage" line always appears and the "intermediaire" line only when path and base differ.
// For "/a/x" against "/a/b/c/d", the walk matches the empty leading component and "a", leaves "x"
// and "b/c/d", and the two slashes there give "../../..". A path without a leading '/' whose first
// component already differs comes back unchanged, so the empty path gives "" even against "/a".
TEST(StringPaths, RelativePathsAreTracedStepByStepOnStderr) {
  struct Case {
    std::string path;
    std::string base;
    std::string expected;
    std::string trace;
  };
  const std::vector<Case> cases = {
      {"/a/b/c", "/a/d", "../b/c", "demarrage /a/b/c|/a/d\nintermediaire: b/c|d\n--> ../b/c\n"},
      {"/a/b", "/a", "b", "demarrage /a/b|/a\nintermediaire: b|\n--> b\n"},
      {"/a", "/a/b", "..", "demarrage /a|/a/b\nintermediaire: |b\n--> ..\n"},
      {"x/y", "/a", "x/y", "demarrage x/y|/a\nintermediaire: x/y|/a\n--> x/y\n"},
      {"/a", "/a", ".", "demarrage /a|/a\n--> .\n"},
      {"/a/x", "/a/b/c/d", "../../../x",
       "demarrage /a/x|/a/b/c/d\nintermediaire: x|b/c/d\n--> ../../../x\n"},
      {"a/b/c", "a/d", "../b/c", "demarrage a/b/c|a/d\nintermediaire: b/c|d\n--> ../b/c\n"},
      {"", "x", "", "demarrage |x\nintermediaire: |x\n--> \n"},
      {"", "/a", "", "demarrage |/a\nintermediaire: |a\n--> \n"},
  };
  for (const auto& c : cases) {
    // Capture restarts for each case so every trace is compared alone.
    testing::internal::CaptureStderr();
    const std::string result = relative_directory_path(c.path, c.base);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.trace) << c.path << " | " << c.base;
    EXPECT_EQ(result, c.expected) << c.path << " | " << c.base;
  }
}

// "a//" against "a/" matches "a", then the empty components of "/" and "", after which both rests
// are empty and the result is "." with an empty intermediate line.
TEST(StringPaths, PathsDifferingOnlyByTrailingSlashesAreTheSameDirectory) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b/", "/a/b"},
      {"/a/b", "/a/b/"},
      {"a//", "a/"},
      {"/", "//"},
  };
  for (const auto& [path, base] : cases) {
    testing::internal::CaptureStderr();
    const std::string result = relative_directory_path(path, base);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "demarrage " + path + "|" + base + "\nintermediaire: |\n--> .\n");
    EXPECT_EQ(result, ".") << path << " | " << base;
  }
}

// A fresh directory made current for one test; the previous directory and $PWD
// come back afterwards.
class StringCurrentDirectory : public testing::Test {
 protected:
  // realpath resolves links in the temporary name so it can equal the name the library reports.
  // PWD is unset because get_current_dir_name prefers it when it names the current directory.
  void SetUp() override {
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    const char* pwd = std::getenv("PWD");
    previous_pwd_ = pwd != nullptr ? pwd : "";
    char pattern[] = "/tmp/stringpp_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(pattern, resolved), nullptr);
    directory_ = resolved;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    unsetenv("PWD");
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_), 0);
    rmdir(directory_.c_str());
    if (!previous_pwd_.empty()) setenv("PWD", previous_pwd_.c_str(), 1);
  }

  std::string directory_;

 private:
  char previous_[PATH_MAX] = {};
  std::string previous_pwd_;
};

TEST_F(StringCurrentDirectory, CurrentDirectoryIsTheOneMadeCurrent) {
  EXPECT_EQ(my_current_directory(), directory_);
}

// Once the current directory is removed, no name can be reported, so the empty string is expected.
TEST_F(StringCurrentDirectory, CurrentDirectoryIsEmptyOnceTheDirectoryIsRemoved) {
  ASSERT_EQ(rmdir(directory_.c_str()), 0);
  EXPECT_EQ(my_current_directory(), "");
}

TEST_F(StringCurrentDirectory, AnEmptyBaseIsTheCurrentDirectory) {
  testing::internal::CaptureStderr();
  const std::string result = relative_directory_path(directory_ + "/sub/f", "");
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, "sub/f");
  EXPECT_EQ(trace.substr(0, trace.find('\n') + 1),
            "demarrage " + directory_ + "/sub/f|" + directory_ + "\n");
}

}  // namespace
