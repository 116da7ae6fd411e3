// Access lists on Windows, read back: an output is no more readable than its
// input, a key file is its owner's alone, and tessaly-cli refuses a key
// file that others may change.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which these need.
#include <aclapi.h>
#include <sddl.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/config_files.h"
#include "documents/native_paths.h"
#include "flows/file_routines.h"
#include "tests/core/cli_runner.h"
#include "tests/core/temp_folder.h"

namespace tessaly {
namespace {

using testing::temp_folder;

// This user's identity as SDDL writes it.
std::wstring user_sid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  wchar_t* text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text);
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

// The access list of `path`, in SDDL ("D:P(A;;FA;;;S-1-5-...)").
std::wstring list_of(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(native_path(path).wstring().c_str(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return L"unreadable";
  }
  wchar_t* text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                       DACL_SECURITY_INFORMATION, &text, nullptr);
  std::wstring list = text != nullptr ? text : L"none";
  LocalFree(text);
  LocalFree(descriptor);
  return list;
}

// Gives `path` the access list `sddl` (its folder's passes on no more).
void set_list(const std::string& path, const std::wstring& sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  const DWORD error =
      SetNamedSecurityInfoW(native_path(path).wstring().data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, dacl, nullptr);
  LocalFree(descriptor);
  ASSERT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
}

std::string narrow(const std::wstring& text) { return utf8_text(std::filesystem::path(text)); }

TEST(AccessLists, OutputsKeepToTheirInputsAndKeysToTheirOwner) {
  const std::wstring owner_alone = L"D:P(A;;FA;;;" + user_sid() + L")";
  temp_folder dir;
  // A folder that everyone may read: what it passes on lets everyone read.
  set_list(dir.path(), L"D:P(A;OICI;FA;;;" + user_sid() + L")(A;OICI;FR;;;WD)");
  const std::string secret = dir.write("secret.txt", "秘密\r\n");
  set_list(secret, owner_alone);
  const std::string open = dir.write("open.txt", "公開\r\n");
  const std::wstring inherited = list_of(open);

  // What the system keeps of a list given: on Windows the list itself;
  // Wine keeps only the permission bits that it makes of it and reads back
  // a list made from them. The outputs are compared to what it keeps.
  const std::wstring kept = list_of(secret);
  std::cout << "[ lists    ] folder " << narrow(list_of(dir.path())) << "; a new file there "
            << narrow(inherited) << "; a file given " << narrow(owner_alone) << " keeps "
            << narrow(kept) << "\n";
  if (kept == inherited) {
    GTEST_SKIP() << "the system keeps no list given to a file (Wine reads back one made from the "
                    "file's owner and permission bits)";
  }

  const encoding_list encodings{text_encoding::cp932, text_encoding::utf8};
  const file_result from_secret = encrypt_file(secret, {18, 407}, encodings, "2027-01-01_00-00-00");
  const file_result from_open = encrypt_file(open, {18, 407}, encodings, "2027-01-01_00-00-01");
  ASSERT_EQ(from_secret.outcome, file_outcome::written);
  ASSERT_EQ(from_open.outcome, file_outcome::written);
  EXPECT_EQ(narrow(list_of(from_secret.output_path)), narrow(kept));
  EXPECT_EQ(narrow(list_of(from_secret.copy_path)), narrow(kept));
  EXPECT_EQ(narrow(list_of(from_open.output_path)), narrow(inherited));
  EXPECT_EQ(narrow(list_of(from_open.copy_path)), narrow(inherited));

  // A key file made is its owner's alone, in a folder that others may read.
  const std::string key = dir.file("tt.hed");
  ASSERT_TRUE(std::holds_alternative<std::string>(read_key_string(key)));
  EXPECT_EQ(narrow(list_of(key)), narrow(kept));
}

TEST(AccessLists, TheCommandLineRefusesAKeyThatOthersMayChange) {
  const std::wstring me = L"(A;OICI;FA;;;" + user_sid() + L")";
  struct Case {
    const char* name;
    std::wstring folder_list, key_list;
    std::string refusal;  // "" when the key is used
  };
  const std::vector<Case> cases = {
      {"own folder", L"D:P" + me, L"D:P" + me, ""},
      {"others may read", L"D:P" + me + L"(A;OICI;FR;;;WD)", L"D:P" + me + L"(A;;FR;;;WD)", ""},
      {"system and administrators", L"D:P" + me + L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
       L"D:P" + me + L"(A;;FA;;;SY)(A;;FA;;;BA)", ""},
      {"key others may write", L"D:P" + me, L"D:P" + me + L"(A;;FW;;;WD)",
       "is not safe: it may be written to by other users"},
      {"folder others may write", L"D:P" + me + L"(A;OICI;FW;;;WD)", L"D:P" + me,
       // Wine reads the key's list back from permission bits that follow its
       // folder's: the key or its folder.
       "is not safe: it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder keys;
    const std::string key = testing::test_key_file(keys);
    set_list(keys.path(), c.folder_list);
    set_list(key, c.key_list);
    const testing::cli_run run = testing::run_cli(keys, {"encode"}, "x");
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    }
    set_list(keys.path(), L"D:P" + me);
  }
}

}  // namespace
}  // namespace tessaly
