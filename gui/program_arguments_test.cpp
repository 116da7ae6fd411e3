// The desktop program's arguments: which flow opens on which files.
#include "gui/program_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "documents/native_paths.h"

namespace tessaly {
namespace {

using flows = std::vector<std::pair<file_flow, std::vector<std::string>>>;
constexpr file_flow enc = file_flow::batch_encryption;
constexpr file_flow dec = file_flow::batch_decryption;

// Paths made whole as the system makes them: a rooted path on the current
// drive (Z:\d\a.txt under Wine), a relative one in the current folder.
std::string on_current_drive(const std::string& path) {
  // Where paths have no drive, root_name() is empty and the path keeps its form. With drive Z:,
  // /d/a.txt becomes Z:\d\a.txt, the separators being changed by make_preferred.
  return utf8_text(std::filesystem::current_path().root_name() /
                   native_path(path).make_preferred());
}
std::string in_current_folder(const std::string& name) {
  return utf8_text(std::filesystem::current_path() / native_path(name));
}

// The files need not exist, because sorting looks at names alone. The mixed case puts the an_ file
// between two others: a.txt and b.csv must keep their order in encryption, which comes first. With
// --encrypt the an_ name no longer decides, and after "--" the text --encrypt is itself a file
// name.
TEST(ProgramArguments, FilesGoToTheFlowThatFitsThem) {
  const std::string an = "/d/an_報告 書_2024-03-05_14-07-09.docx";
  const std::string a = on_current_drive("/d/a.txt");
  const std::string b = on_current_drive("/d/b.csv");
  const std::string whole_an = on_current_drive(an);
  struct {
    std::vector<std::string> arguments;
    flows expected;
  } cases[] = {
      {{}, {}},
      {{"/d/a.txt", an, "/d/b.csv"}, {{enc, {a, b}}, {dec, {whole_an}}}},
      {{an}, {{dec, {whole_an}}}},
      {{"--decrypt", "/d/a.txt"}, {{dec, {a}}}},
      {{"--encrypt", an}, {{enc, {whole_an}}}},
      {{"--", "--encrypt"}, {{enc, {in_current_folder("--encrypt")}}}},
      {{"メモ 1.txt"}, {{enc, {in_current_folder("メモ 1.txt")}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    auto read = read_program_arguments(c.arguments);
    // Checked before std::get, which would throw if the arguments had been refused with a string.
    ASSERT_TRUE(std::holds_alternative<std::vector<handover>>(read));
    flows got;
    for (const handover& h : std::get<std::vector<handover>>(read))
      got.push_back({h.flow, h.files});
    // Compares flows, files and the order of both, so an extra empty flow would fail too.
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ProgramArguments, WrongArgumentsAreNamed) {
  // In turn: an unknown option, an option without files, two flows chosen at once, and "--" with
  // nothing behind it. In the last, "--" is stepped over, so the first file index is 2, equal to
  // the argument count.
  const std::vector<std::string> wrong[] = {{"-x", "/d/a.txt"},
                                            {"--encrypt"},
                                            {"--encrypt", "--decrypt", "/d/a.txt"},
                                            {"--decrypt", "--"}};
  for (const auto& arguments : wrong) {
    auto read = read_program_arguments(arguments);
    EXPECT_TRUE(std::holds_alternative<std::string>(read)) << testing::PrintToString(arguments);
  }
  // The file behind --help is never looked at, since the option returns at once.
  const std::vector<std::string> help{"--help", "/d/a.txt"};
  EXPECT_TRUE(std::holds_alternative<usage_asked>(read_program_arguments(help)));
}

}  // namespace
}  // namespace tessaly
