// The SMTP route's baseline: every file of a folder sent as its own message to a
// server on this machine (no TLS, no login), with one libcurl easy handle reused
// in a plain curl_easy_perform loop and a read callback. The messages are the
// route's own: AttachmentMessage, the file streamed in blocks.
//   bench_smtp_baseline [--select] <folder> <port> [upload buffer bytes]
// (libcurl's default buffer unless given; the route sets 1 MB.) With --select each
// message goes through the route's own transfer loop (PerformTransfer: libcurl's
// multi interface and select) instead of curl_easy_perform.
// Prints "run=<seconds> cpu=<seconds> peak_ws=<bytes>".
// First: it undoes windows.h's CopyFile and DeleteFile macros for its own names.
#include "platform/win32/win32_platform.h"

#include <cstdio>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "bench/bench_util.h"
#include "making/mail_command.h"
#include "making/mail_message.h"
#include "platform/win32/encoding.h"
#include "platform/win32/smtp/curl_transfer.h"

namespace {

using quorvel::bench::Now;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "smtp baseline: %s\n", what.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

struct Upload {
  quorvel::AttachmentMessage* message;
  std::string failure;
};

size_t OnRead(char* buffer, size_t size, size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  const std::optional<size_t> n = upload->message->Read(buffer, size * count, &upload->failure);
  return n ? *n : CURL_READFUNC_ABORT;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool useSelect = argc > 1 && std::wstring(argv[1]) == L"--select";
  if (useSelect) --argc, ++argv;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bench_smtp_baseline [--select] <folder> <port> [upload buffer bytes]\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  struct File {
    std::string name;
    std::uint64_t size;
  };
  std::vector<File> files;
  for (const quorvel::bench::FolderFile& file : quorvel::bench::FilesOf(folder)) {
    files.push_back({quorvel::win32::Narrow(file.name), file.size});
  }
  if (files.empty()) Fail("no files");

  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Fail("curl_global_init");
  CURL* curl = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!curl || !multi) Fail("curl_easy_init");
  const std::string url = "smtp://127.0.0.1:" + quorvel::win32::Narrow(argv[2]);
  curl_slist* rcpt = curl_slist_append(nullptr, "<box@example.com>");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<bench@test.quorvel>");
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &OnRead);
  if (argc == 4) curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(_wtol(argv[3])));

  quorvel::win32::Win32FileStreams streams;
  quorvel::win32::Win32Clock clock;
  const std::string folderUtf8 = quorvel::win32::Narrow(folder);
  const double cpuBefore = quorvel::bench::CpuSeconds(GetCurrentProcess());
  const double from = Now();
  for (const File& file : files) {
    // The message the route makes for the same file and inputs (Gmail Drive subject).
    quorvel::MailCommandInputs subject;
    subject.fileName = file.name;
    subject.fileSize = file.size;
    quorvel::MailMessage message;
    message.from = {"Quorvel bench", "bench@test.quorvel"};
    message.to = {{"", "box@example.com"}};
    message.subject = quorvel::MailSubject(subject);
    message.date = clock.Now();
    message.token = quorvel::NewMessageToken(message.date);
    message.attachmentName = file.name;
    std::string whyNot;
    auto input = streams.OpenForReading(folderUtf8 + "\\" + file.name, &whyNot);
    if (!input) Fail(file.name + ": " + whyNot);
    quorvel::AttachmentMessage source(message, std::move(input), file.size);
    Upload upload{&source, {}};
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.Size()));
    const CURLcode code = useSelect ? quorvel::win32::PerformTransfer(multi, curl) : curl_easy_perform(curl);
    if (code != CURLE_OK) Fail(file.name + ": " + curl_easy_strerror(code) + " " + upload.failure);
  }
  const double run = Now() - from;
  const double cpu = quorvel::bench::CpuSeconds(GetCurrentProcess()) - cpuBefore;
  curl_easy_cleanup(curl);
  curl_multi_cleanup(multi);
  curl_slist_free_all(rcpt);
  std::printf("run=%.6f cpu=%.6f peak_ws=%zu\n", run, cpu,
              quorvel::bench::PeakWorkingSet(GetCurrentProcess()));
  return 0;
}
