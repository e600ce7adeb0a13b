// File: messages.h
//
// The editor's fixed texts: the diagnostic lines it writes on standard
// output and the descriptions of its commands. Kept in one place so that
// every text is written exactly one way.
#pragma once

#include <string_view>

namespace tessaly::editor::messages {

// Diagnostic lines (each followed by its detail, then a newline).
inline constexpr std::string_view kNoSelectionToDelete = "No selection to delete.";
inline constexpr std::string_view kSetSelectObjects = "set_select_objects: ";
inline constexpr std::string_view kDeleteObjects = "删除对象：";
inline constexpr std::string_view kMoveObject = "移动对象 ";
inline constexpr std::string_view kMoveObjectTo = " 到 ";

// Command descriptions.
inline constexpr std::string_view kDeletePage = "删除页面 ";
inline constexpr std::string_view kDeleteObjectsPrefix = "删除 ";
inline constexpr std::string_view kObjectsSuffix = " 个对象";
inline constexpr std::string_view kAddAnnotation = "添加批注: ";
inline constexpr std::string_view kDeleteAnnotation = "删除批注: ";
inline constexpr std::string_view kAdjustObjectsPrefix = "调整 ";
inline constexpr std::string_view kAddPage = "添加页面";

}  // namespace tessaly::editor::messages
