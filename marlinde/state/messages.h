// File: messages.h
//
// The front end's fixed texts: the error texts its actions return and the
// diagnostic lines its tasks print. Kept in one place so that each is
// written exactly one way.
#pragma once

#include <string_view>

namespace marlinde::state::messages {

// Errors of the actions.
inline constexpr std::string_view kNoEditor = "No editor available";
inline constexpr std::string_view kLockError = "Lock error: ";
// The add-annotation action's own forms.
inline constexpr std::string_view kLockErrorZh = "锁错误: ";
inline constexpr std::string_view kAddAnnotationFailed = "添加批注失败: ";

// Rendering and loading.
inline constexpr std::string_view kParseFailed = "Failed to parse OFD document: ";
inline constexpr std::string_view kUntitled = "Untitled";

// Lines of the file-open coroutine.
inline constexpr std::string_view kLoadingFile = "Loading file: ";                    // stdout
inline constexpr std::string_view kLoadSucceeded = "Successfully loaded document: ";  // stdout
inline constexpr std::string_view kLoadFailed = "Failed to load document: ";          // stderr
inline constexpr std::string_view kOpenFileFailed = "Failed to open file: ";
inline constexpr std::string_view kReadFileFailed = "Failed to read file: ";
// Why a path named on the command line is not opened (after "Failed to load
// document: ").
inline constexpr std::string_view kNotAnOfdName = "The file name does not end in .ofd";

// Lines of a save (stdout).
inline constexpr std::string_view kSavingTo = "Saving to ";
inline constexpr std::string_view kSaved = "Document saved successfully. ";
// Lines of the save commands of the toolbar and the page viewer.
inline constexpr std::string_view kSaveCommandSucceeded = "保存成功: ";  // stdout
inline constexpr std::string_view kSaveCommandFailed = "保存失败: ";     // stderr

// Line of the annotation panel's add task (stderr).
inline constexpr std::string_view kCannotLockEditor = "无法锁定编辑器";

}  // namespace marlinde::state::messages
