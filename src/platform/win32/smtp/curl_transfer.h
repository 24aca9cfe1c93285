#pragma once
// One libcurl transfer driven to its end on the calling thread.
#include <curl/curl.h>

namespace quorvel::win32 {

// Runs `easy` through `multi`, which keeps its connection for the next one.
// Used instead of curl_easy_perform: libcurl's own wait on Windows rests on
// WSAEventSelect, whose FD_WRITE comes only on an edge; under Wine it missed
// the socket's readiness now and then and stood for its full second. select()
// asks the sockets as they are now.
CURLcode PerformTransfer(CURLM* multi, CURL* easy);

}  // namespace quorvel::win32
