#include <windows.h>

#include <string_view>

#include "documents/native_paths.h"
#include "tests/core/child_process.h"

namespace tessaly::testing {
namespace {

std::wstring wide(std::string_view utf8) { return native_path(utf8).wstring(); }

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote doubled.
void append_quoted(std::wstring& line, const std::wstring& word) {
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The parent's environment with the request's entries put in their place,
// as the block CreateProcessW takes. Names are compared without case.
std::wstring environment_block(const std::vector<std::string>& overrides) {
  std::vector<std::wstring> entries;
  for (const std::string& e : overrides) entries.push_back(wide(e));
  auto overridden = [&entries](const std::wstring& entry) {
    const std::wstring name = entry.substr(0, entry.find(L'=', 1) + 1);
    for (const std::wstring& e : entries) {
      if (e.size() >= name.size() &&
          CompareStringOrdinal(e.data(), static_cast<int>(name.size()), name.data(),
                               static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
        return true;
    }
    return false;
  };
  wchar_t* parent = GetEnvironmentStringsW();
  std::vector<std::wstring> kept;
  for (const wchar_t* e = parent; e && *e; e += wcslen(e) + 1) {
    if (!overridden(e)) kept.emplace_back(e);
  }
  if (parent) FreeEnvironmentStringsW(parent);
  kept.insert(kept.end(), entries.begin(), entries.end());
  std::wstring block;
  for (const std::wstring& e : kept) block.append(e).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

HANDLE open_inheritable(const std::string& path, bool for_writing) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(wide(path).c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int run_child(const child_request& request) {
  std::wstring line;
  for (const std::string& w : request.words) {
    if (!line.empty()) line += L' ';
    append_quoted(line, wide(w));
  }
  std::wstring env = environment_block(request.env);
  HANDLE in = open_inheritable(request.in_path, false);
  HANDLE out = open_inheritable(request.out_path, true);
  HANDLE err = open_inheritable(request.err_path, true);
  int status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    // The child inherits these three handles and no other: tests start
    // programs from several threads at once, and a handle of another run
    // held by a child would keep that run's files open.
    HANDLE inherited[3] = {in, out, err};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in;
    startup.StartupInfo.hStdOutput = out;
    startup.StartupInfo.hStdError = err;
    PROCESS_INFORMATION process{};
    if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                  sizeof inherited, nullptr, nullptr)) {
      startup.lpAttributeList = list;
      // The child shares this program's console: a console of its own would
      // hold the inherited handles for a while after the child ends.
      const std::wstring folder = wide(request.folder);
      if (CreateProcessW(wide(request.words.at(0)).c_str(), line.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, env.data(),
                         folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                         &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
      }
      DeleteProcThreadAttributeList(list);
    }
  }
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return status;
}

}  // namespace tessaly::testing
