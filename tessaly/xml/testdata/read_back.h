// Test support: a record written and read again is the record it was, with
// the same items set aside.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessaly/xml/document.h"

namespace tessaly::xml::testing {

template <class T>
void expect_reads_back(const T& record, const std::vector<UnreadElement>& unread) {
  const std::string xml = to_xml(record).value();
  std::vector<UnreadElement> again_unread;
  auto again = from_xml<T>(xml, again_unread);
  ASSERT_TRUE(again) << xml;
  EXPECT_EQ(*again, record) << xml;
  EXPECT_EQ(again_unread, unread);
}

}  // namespace tessaly::xml::testing
