#include "platform/win32/smtp/curl_transfer.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>

namespace quorvel::win32 {

CURLcode PerformTransfer(CURLM* multi, CURL* easy) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    int left = 0;
    bool done = false;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) result = m->data.result, done = true;
    if (done || running == 0) break;
    long wait = -1;
    curl_multi_timeout(multi, &wait);
    // At most a second, as libcurl's own loop: the progress callback sees an
    // abort and a stalled transfer at least that often.
    if (wait < 0 || wait > 1000) wait = 1000;
    if (wait == 0) continue;
    fd_set reading, writing, failing;
    FD_ZERO(&reading);
    FD_ZERO(&writing);
    FD_ZERO(&failing);
    int highest = -1;
    curl_multi_fdset(multi, &reading, &writing, &failing, &highest);
    if (highest < 0) {
      Sleep(static_cast<DWORD>(std::min(wait, 100L)));  // no socket to wait on yet (a name being looked up)
      continue;
    }
    timeval limit{wait / 1000, wait % 1000 * 1000};
    select(0, &reading, &writing, &failing, &limit);
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace quorvel::win32
