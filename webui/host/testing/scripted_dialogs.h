// File: testing/scripted_dialogs.h
//
// Dialogs answered by the test instead of a user: answers are queued in
// advance and given in order; each request is recorded.
//
//   auto dialogs = std::make_shared<ScriptedDialogs>();
//   dialogs->answer_open({"/tmp/a.ofd"});
//   Window window(loop, {.title = "t", .dialogs = dialogs});
//   ... click the file input ...
//   EXPECT_EQ(dialogs->open_requests().at(0).accept, std::vector<std::string>{".ofd"});
//
//   dialogs->answer_print("/tmp/out.pdf");   // "Print to File", no dialog
//
// A request with no answer queued is answered as cancelled (a question with
// its cancel answer). Answers are given
// at once, inside the request. Needs no display: headless component tests
// can use it through `Desktop`.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "webui/host/dialogs.h"

namespace webui::host::testing {

class ScriptedDialogs final : public Dialogs {
 public:
  void answer_open(std::vector<std::string> paths) { open_answers_.push_back(std::move(paths)); }
  void answer_save(std::optional<std::string> path) { save_answers_.push_back(std::move(path)); }
  void answer_question(std::size_t answer) { question_answers_.push_back(answer); }
  // The next print goes to the PDF file `pdf_path`; nothing: it is cancelled.
  void answer_print(std::optional<std::string> pdf_path) { print_answers_.push_back(std::move(pdf_path)); }

  const std::vector<OpenRequest>& open_requests() const { return open_requests_; }
  const std::vector<SaveRequest>& save_requests() const { return save_requests_; }
  const std::vector<QuestionRequest>& question_requests() const { return question_requests_; }
  const std::vector<PrintRequest>& print_requests() const { return print_requests_; }

  void choose_files(const OpenRequest& request, FilesChosen done) override;
  void choose_save_path(const SaveRequest& request, PathChosen done) override;
  void ask(const QuestionRequest& request, AnswerChosen done) override;
  void print(std::shared_ptr<PrintJob> job) override;

 private:
  std::deque<std::vector<std::string>> open_answers_;
  std::deque<std::optional<std::string>> save_answers_;
  std::deque<std::size_t> question_answers_;
  std::deque<std::optional<std::string>> print_answers_;
  std::vector<OpenRequest> open_requests_;
  std::vector<SaveRequest> save_requests_;
  std::vector<QuestionRequest> question_requests_;
  std::vector<PrintRequest> print_requests_;
};

}  // namespace webui::host::testing
