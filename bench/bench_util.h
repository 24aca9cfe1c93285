#pragma once
// Clocks, CPU times, folder listings and memory figures the benchmark programs share.
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::bench {

// Seconds on the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A FILETIME span (100 ns units) in seconds.
inline double FileTimeSeconds(const FILETIME& t) {
  return static_cast<double>((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e7;
}

// The CPU time the process has used, user and kernel, in seconds; 0 if it cannot be read.
inline double CpuSeconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

struct FolderFile {
  std::wstring name;
  std::uint64_t size;
};

// The files of folder (no subfolders), in the order the folder gives them.
inline std::vector<FolderFile> FilesOf(const std::wstring& folder) {
  std::vector<FolderFile> files;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    files.push_back({data.cFileName, (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

// The process's peak working set in bytes; 0 if it cannot be read.
inline size_t PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{sizeof memory};
  if (!GetProcessMemoryInfo(process, &memory, sizeof memory)) return 0;
  return memory.PeakWorkingSetSize;
}

}  // namespace quorvel::bench
