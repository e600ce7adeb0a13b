// File: window_probe.h
//
// The application's window as the window benchmarks drive it: what main
// opens, with the test hooks that tell when the page shows what is waited
// for, and the processes that draw it (the application, its web processes,
// the display server), whose memory and processor time the benchmarks
// read. Run them under a display (`xvfb-run -a build/bench/...`).
//
//   bench::ProbeWindow window("marlinde/testdata/sample.ofd");
//   if (!window.wait_for(bench::kPageShown)) state.SkipWithError("never shown");
//   const double web_seconds = bench::cpu_seconds(bench::web_processes());
//   const double web_peak_kb = bench::status_kb(bench::web_processes(), "VmHWM");
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "webui/host/glib_loop.h"
#include "webui/host/testing/page_driver.h"
#include "webui/host/testing/recorder.h"
#include "webui/host/window.h"

namespace bench {

// The condition of a page drawn in the viewer.
inline const std::string kPageShown = "document.querySelector('.page-content > div > svg') !== null";

// ProbeWindow
//
// The application's window on `document`, shown; GTK must be initialised.
class ProbeWindow {
 public:
  explicit ProbeWindow(const std::string& document);

  // Whether `condition` (a script expression) holds in the page now.
  bool eval_true(const std::string& condition);

  // ProbeWindow::wait_for()
  //
  // Spins the loop until `condition` holds in the page and a frame with it
  // has been drawn; false after `seconds` without.
  bool wait_for(const std::string& condition, int seconds = 60);

  webui::host::Window& window() { return *window_; }
  webui::host::testing::PageDriver& page() { return page_; }
  const webui::host::testing::Recorder& recorder() const { return recorder_; }

 private:
  webui::host::GLibLoop loop_;
  webui::host::testing::Recorder recorder_;
  std::unique_ptr<webui::host::Window> window_;
  webui::host::testing::PageDriver page_;
};

// The web processes `root` started (its descendants whose name starts with
// "WebKitWebProces").
std::vector<pid_t> web_processes(pid_t root = getpid());

// The display server of $DISPLAY, as its lock file names it; 0 when it is
// not known (another display, no lock file).
pid_t display_server();

// Kilobytes of the memory `field` of /proc/PID/status ("VmRSS" resident,
// "VmHWM" peak resident) of a process, of several summed (0 for one that
// is gone).
double status_kb(pid_t pid, std::string_view field = "VmRSS");
double status_kb(const std::vector<pid_t>& pids, std::string_view field = "VmRSS");

// The processor time a process has used so far (user and system), in
// seconds; of several, their sum.
double cpu_seconds(pid_t pid);
double cpu_seconds(const std::vector<pid_t>& pids);

}  // namespace bench
