#include "webui/host/testing/scripted_dialogs.h"

#include <utility>

namespace webui::host::testing {

void ScriptedDialogs::choose_files(const OpenRequest& request, FilesChosen done) {
  open_requests_.push_back(request);
  std::vector<std::string> paths;
  if (!open_answers_.empty()) {
    paths = std::move(open_answers_.front());
    open_answers_.pop_front();
  }
  done(std::move(paths));
}

void ScriptedDialogs::choose_save_path(const SaveRequest& request, PathChosen done) {
  save_requests_.push_back(request);
  std::optional<std::string> path;
  if (!save_answers_.empty()) {
    path = std::move(save_answers_.front());
    save_answers_.pop_front();
  }
  done(std::move(path));
}

void ScriptedDialogs::ask(const QuestionRequest& request, AnswerChosen done) {
  question_requests_.push_back(request);
  std::size_t answer = request.cancel_answer;
  if (!question_answers_.empty()) {
    answer = question_answers_.front();
    question_answers_.pop_front();
  }
  done(answer);
}

void ScriptedDialogs::print(std::shared_ptr<PrintJob> job) {
  print_requests_.push_back(job->request());
  std::optional<std::string> pdf_path;
  if (!print_answers_.empty()) {
    pdf_path = std::move(print_answers_.front());
    print_answers_.pop_front();
  }
  if (pdf_path) job->print_to_file(*pdf_path);
}

}  // namespace webui::host::testing
