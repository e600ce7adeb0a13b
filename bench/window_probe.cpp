#include "bench/window_probe.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <glib.h>

#include "marlinde/platform/launch.h"
#include "webui/host/testing/scripted_dialogs.h"

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The fields of /proc/PID/stat after the process's name, which may hold
// blanks and parentheses itself; empty when the process is gone.
std::vector<std::string> stat_fields(pid_t pid, std::string* name = nullptr) {
  std::string text;
  try {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    text.assign(std::istreambuf_iterator<char>(stat), {});
  } catch (const std::exception&) {
    return {};  // the process ended while it was read
  }
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 > text.size()) return {};
  if (name != nullptr) *name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

ProbeWindow::ProbeWindow(const std::string& document)
    : window_(marlinde::platform::open_app_window(loop_, {"marlinde", document},
                                                  std::make_shared<webui::host::testing::ScriptedDialogs>(),
                                                  &recorder_)),
      page_(*window_) {
  window_->show();
}

bool ProbeWindow::eval_true(const std::string& condition) {
  const auto answer = page_.eval("return " + condition + ";");
  return answer && *answer == "true";
}

bool ProbeWindow::wait_for(const std::string& condition, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!recorder_.loaded || !eval_true(condition)) {
    if (Clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return page_.wait_for_frame();
}

std::vector<pid_t> web_processes(pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> name;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string id = entry.path().filename().string();
    if (id.empty() || !std::isdigit(static_cast<unsigned char>(id[0]))) continue;
    const pid_t pid = std::stoi(id);
    std::string process;
    const std::vector<std::string> fields = stat_fields(pid, &process);
    if (fields.size() < 2) continue;
    name[pid] = process;
    parent[pid] = std::stoi(fields[1]);
  }
  std::vector<pid_t> found;
  for (const auto& [pid, process] : name) {
    if (process.rfind("WebKitWebProces", 0) != 0) continue;
    for (pid_t up = parent[pid]; up > 1; up = parent[up]) {
      if (up == root) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

pid_t display_server() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] != ':') return 0;
  const std::string number(display + 1, display + 1 + std::strspn(display + 1, "0123456789"));
  std::ifstream lock("/tmp/.X" + number + "-lock");
  long pid = 0;
  return lock >> pid ? static_cast<pid_t>(pid) : 0;
}

double status_kb(pid_t pid, std::string_view field) {
  try {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
        return std::stod(line.substr(field.size() + 1));
      }
    }
  } catch (const std::exception&) {
    // the process ended while it was read
  }
  return 0;
}

double status_kb(const std::vector<pid_t>& pids, std::string_view field) {
  double total = 0;
  for (const pid_t pid : pids) total += status_kb(pid, field);
  return total;
}

double cpu_seconds(pid_t pid) {
  // utime and stime are the 12th and 13th fields after the name.
  const std::vector<std::string> fields = stat_fields(pid);
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpu_seconds(const std::vector<pid_t>& pids) {
  double total = 0;
  for (const pid_t pid : pids) total += cpu_seconds(pid);
  return total;
}

}  // namespace bench
