#pragma once
// The test mail server (tests/smtp/smtp_server.py) as run_with_server.py hands it over:
// its folder, login and ports, and what it has seen and stored.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "platform/win32/encoding.h"
#include "support/win32_scratch.h"

namespace quorvel::win32::testing {

struct TestServer {
  static std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
  }

  std::string folder = Env("QUORVEL_SMTP_DIR");
  std::string user = Env("QUORVEL_SMTP_USER");
  std::string password = Env("QUORVEL_SMTP_PASSWORD");
  std::map<std::string, int> ports;

  TestServer() {
    std::istringstream lines(ReadBytes(folder + "\\ports"));
    std::string name;
    int port;
    while (lines >> name >> port) ports[name] = port;
  }
  std::string Events() const { return ReadBytes(folder + "\\events"); }
  int StoredMessages() const {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Widen(folder + "\\messages\\*.eml").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return n;
  }
  // The message stored under the server's queue id.
  std::string Message(const std::string& queueId) const {
    return ReadBytes(folder + "\\messages\\" + queueId + ".eml");
  }
};

// Read once: the server stays for the whole test program.
inline const TestServer& Server() {
  static TestServer server;
  return server;
}

}  // namespace quorvel::win32::testing
