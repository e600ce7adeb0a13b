// On every real package that opens: a round of edits on one page, all
// undone, saves exactly as the package saves without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/document/test_package.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = "../shared/corpus";

// The first page holding at least two objects with ids of their own (ids
// the page holds once), and those ids in page order.
std::optional<std::pair<std::size_t, std::vector<std::string>>> page_to_edit(
    const document::LoadedDocument& document) {
  for (std::size_t i = 0; i < document.page_count(); ++i) {
    std::vector<std::string> all;
    for (const ContentObject* object : document.page_at(i)->objects()) {
      all.push_back(object->id());
    }
    std::vector<std::string> unique;
    for (const std::string& id : all) {
      if (!id.empty() && std::count(all.begin(), all.end(), id) == 1) unique.push_back(id);
    }
    if (unique.size() >= 2) return std::pair{i, unique};
  }
  return std::nullopt;
}

// Runs the round of edits; a text naming the first one that failed, or
// the number of steps recorded.
std::string edit(DocumentEditor& editor, std::size_t page, const std::vector<std::string>& ids) {
  const std::size_t n = ids.size();
  // With fewer than four objects the move and the resize act on the two
  // deleted afterwards, so the undo of the deletion puts adjusted objects back.
  const std::string& moved = ids[n >= 3 ? 2 : 0];
  const std::string& resized = ids[n >= 4 ? 3 : 1];
  editor.set_current_page(page);
  editor.set_select_objects({moved});
  if (!editor.adjust_selection(7.5, -2.25, 0, 0)) return "move failed";
  editor.set_select_objects({resized});
  if (!editor.adjust_selection(1, 1, 12.5, -0.75)) return "resize failed";
  editor.set_select_objects({ids[0], ids[1]});
  if (!editor.delete_selection()) return "delete objects failed";
  Annotation annotation;
  annotation.id = "annot_0";
  annotation.annot_type = "Highlight";
  annotation.subtype = "Highlight";
  annotation.read_only = false;
  annotation.remark = "corpus";
  if (!editor.add_annotation(page, annotation)) return "add annotation failed";
  if (editor.document().page_count() >= 2 && !editor.delete_page(0)) return "delete page failed";
  return {};
}

TEST(EditCorpus, EditsUndoneSaveAsTheUntouchedPackage) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int edited = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const std::vector<std::uint8_t> bytes = document::testing::read_file(file.string());
    std::ostringstream line;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto untouched_document = document::LoadedDocument::load(bytes);
    auto loaded = document::LoadedDocument::load(bytes);
    std::string failure;
    if (!loaded || !untouched_document) {
      line << "does not open: " << (loaded ? untouched_document.error() : loaded.error());
    } else if (auto target = page_to_edit(*loaded); !target) {
      line << "no page with two objects";
    } else {
      const auto untouched = testing::saved_parts(*untouched_document);
      DocumentEditor editor = DocumentEditor::make(std::move(*loaded));
      failure = edit(editor, target->first, target->second);
      int steps = 0;
      while (failure.empty() && editor.can_undo()) {
        if (!editor.undo()) failure = "undo failed";
        ++steps;
      }
      if (failure.empty()) {
        const auto parts = testing::saved_parts(editor.document());
        if (parts.empty()) {
          failure = "does not save";
        } else {
          for (const std::string& differs : testing::differing_parts(parts, untouched)) {
            failure += (failure.empty() ? "saves differently: " : ", ") + differs;
          }
        }
      }
      line << "page " << target->first << ", " << steps << " steps undone: "
           << (failure.empty() ? "saves as untouched" : failure);
      ++edited;
    }
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    std::cout << name << ": " << line.str() << '\n';
    EXPECT_TRUE(failure.empty()) << name << ": " << failure;
  }
  EXPECT_GT(edited, 0);
}

}  // namespace
}  // namespace tessaly::editor
