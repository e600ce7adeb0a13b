// File: testing/edit_log.h
//
// Edit batches as short lines, for tests that check the exact edits a render
// made.
//
//   EXPECT_THAT(describe_batch(h.batches().back()),
//               ElementsAre("insert 4 into 1 before 2"));
//
// Lines: "create 3 li", "text 4 \"a\"", "set_attr 3 class=\"x\"",
// "remove_attr 3 class", "set_prop 5 value=\"t\"", "set_text 4 \"b\"",
// "inner_html 6 \"<svg/>\"", "insert 3 into 1 before 2" (or "at end"),
// "remove 3", "listen 3 click #7", "unlisten 3 click".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace webui::testing {

// describe_batch()
//
// One line per edit of a batch in the format of edits.h; a batch that is not
// a JSON array gives one line saying so.
std::vector<std::string> describe_batch(std::string_view batch_json);

}  // namespace webui::testing
