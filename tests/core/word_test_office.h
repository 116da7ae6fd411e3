// Opens Word documents in LibreOffice, where it is installed, and gives the
// text that it reads from them. Test code only; one call at a time per folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::word_test {

inline bool office_installed() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

inline std::string shell_quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Converts each document to UTF-8 text in one run of LibreOffice, with a
// profile of its own inside `work` so that runs in parallel do not meet.
// Maps each document's path to its text (a byte-order mark, then one line per
// paragraph, a line break inside a paragraph also ending a line); a document
// that LibreOffice could not open has no entry.
inline std::map<std::string, std::string> office_texts(const std::vector<std::string>& documents,
                                                       const std::filesystem::path& work) {
  const std::filesystem::path out = work / "office_text";
  std::string command =
      "soffice " +
      shell_quoted("-env:UserInstallation=file://" + (work / "office_profile").string()) +
      " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + shell_quoted(out.string());
  for (const std::string& d : documents) command += " " + shell_quoted(d);
  command += " >/dev/null 2>&1";
  std::map<std::string, std::string> texts;
  if (std::system(command.c_str()) != 0) return texts;
  for (const std::string& d : documents) {
    std::ifstream in(out / (std::filesystem::path(d).stem().string() + ".txt"), std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    texts[d] = text.str();
  }
  return texts;
}

// What office_texts gives for a document of these paragraphs.
template <typename Paragraphs>
std::string office_text_of(const Paragraphs& paragraphs) {
  std::string text = "\xEF\xBB\xBF";
  for (std::string_view p : paragraphs) {
    for (char c : p) text += c == '\r' ? '\n' : c;
    text += '\n';
  }
  return text;
}

}  // namespace tessaly::word_test
