#include "marlinde/components/stylesheet.h"

namespace marlinde {

// Rule order matters: a later rule overrides an earlier one where both apply
// (".annotation-item.selected" is given twice on purpose). The ".theme-dark"
// rules darken the toolbar's groups and tab headers, whose light colours are
// inline styles, hence "!important".
const std::string_view kAppStylesheet = R"css(
* {
  box-sizing: border-box;
}
body {
  margin: 0;
  padding: 0;
  font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;
  overflow: hidden;
}
.app-container {
  display: flex;
  flex-direction: column;
  height: calc(100vh - 0px);
  width: 100vw;
  overflow: hidden;
  font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;
  background-color: #f0f0f0;
}
.toolbar-wrapper {
  flex-shrink: 0;
  border-bottom: 1px solid #d6d6d6;
  background: linear-gradient(to bottom, #f5f5f5, #e6e6e6);
  box-shadow: 0 1px 3px rgba(0,0,0,0.1);
}
.main-content {
  display: flex;
  flex: 1;
  overflow: hidden;
  background-color: #f0f0f0;
}
.sidebar-container {
  flex-shrink: 0;
  width: 200px;
  min-width: 150px;
  max-width: 300px;
  border-right: 1px solid #d6d6d6;
  background-color: #fcfcfc;
  display: flex;
  flex-direction: column;
  overflow: hidden;
  transition: width 0.3s ease;
}
.thumbnail.selected {
  border-color: #4299e1;
}
.thumbnail-preview > svg {
  display: block;
  width: 100%;
  height: auto;
}
.sidebar-container.hidden {
  width: 0;
  min-width: 0;
}
svg, svg * {
  user-select: none;
  -webkit-user-select: none;
  -moz-user-select: none;
  -ms-user-select: none;
}
.viewer-container {
  flex: 1;
  display: flex;
  flex-direction: column;
  overflow: hidden;
  background-color: #a0a0a0;
  padding: 10px;
}
.annotation-panel-container {
  flex-shrink: 0;
  width: 300px;
  min-width: 200px;
  max-width: 400px;
  border-left: 1px solid #d6d6d6;
  background-color: #fcfcfc;
  display: flex;
  flex-direction: column;
  overflow: hidden;
  transition: width 0.3s ease;
}
.annotation-panel-container.hidden {
  width: 0;
  min-width: 0;
}
.status-bar-wrapper {
  flex-shrink: 0;
  height: 40px;
  border-top: 1px solid #d6d6d6;
  background-color: #ebebeb;
  display: flex;
  align-items: center;
  padding: 0 8px;
  font-size: 12px;
  color: #333;
}
.page-viewer {
  flex: 1;
  display: flex;
  flex-direction: column;
  overflow: auto;
  background: #f5f5f5;
  position: relative;
}
.page-content {
  flex: 1;
  display: flex;
  justify-content: center;
  align-items: flex-start;
  overflow: auto;
  padding: 20px;
}
.annotation-panel {
  flex: 1;
  display: flex;
  flex-direction: column;
  height: 100%;
  overflow: hidden;
}
.annotation-item {
  padding: 10px;
  border: 1px solid #e5e7eb;
  border-radius: 4px;
  margin-bottom: 8px;
  background: white;
  cursor: pointer;
  transition: border-color 0.2s;
}
.annotation-item:hover {
  border-color: #4299e1;
}
.annotation-item.selected {
  border-color: #4299e1;
  background: #ebf8ff;
}
.panel-header {
  padding: 12px;
  border-bottom: 1px solid #e5e7eb;
  background: #f9fafb;
  display: flex;
  justify-content: space-between;
  align-items: center;
}
.annotations-list {
  flex: 1;
  overflow-y: auto;
  padding: 12px;
}
.sidebar {
  width: 200px;
  background: #f9fafb;
  border-right: 1px solid #e5e7eb;
  overflow-y: auto;
  height: 100%;
}
.thumbnail-item {
  padding: 8px;
  border: 2px solid #e5e7eb;
  border-radius: 6px;
  cursor: pointer;
  background: white;
  transition: all 0.2s ease;
  margin-bottom: 8px;
  text-align: center;
  font-size: 12px;
  color: #6b7280;
  position: relative;
}
.thumbnail-item:hover {
  background: #edf2f7;
}
.thumbnail-item.active {
  border-color: #4299e1;
  background: #ebf8ff;
}
.annotation-item.selected {
  border: 1px solid #333;
}
.toolbar-button {
  background: none;
  border: 1px solid transparent;
  padding: 6px 10px;
  border-radius: 4px;
  cursor: pointer;
  font-size: 13px;
  display: flex;
  align-items: center;
  gap: 6px;
  transition: all 0.2s;
}
.toolbar-button:hover {
  background: #e6e6e6;
  border-color: #ccc;
}
.toolbar-button:disabled {
  opacity: 0.5;
  cursor: not-allowed;
}
.toolbar-button.active {
  background: #d9d9d9;
  border-color: #bfbfbf;
  box-shadow: inset 0 2px 4px rgba(0,0,0,0.1);
}
.theme-dark .toolbar-tab-bar {
  border-bottom-color: #374151 !important;
}
.theme-dark .toolbar-group {
  background: #374151 !important;
  border-color: #4b5563 !important;
  color: #e5e7eb;
}
.theme-dark .toolbar-group button {
  color: inherit;
}
.theme-dark .toolbar-tab-button {
  color: #e5e7eb !important;
}
.no-page-content {
  display: flex;
  flex-direction: column;
  justify-content: center;
  align-items: center;
  height: 100%;
  color: #9ca3af;
  text-align: center;
}
@media (max-width: 768px) {
  .app-container {
    flex-direction: column;
  }
  .main-content {
    flex-direction: column;
  }
  .sidebar-container {
    width: 100%;
    height: 150px;
    min-height: 120px;
    max-height: 200px;
  }
  .viewer-container {
    min-height: 0;
  }
  .annotation-panel-container {
    width: 100%;
    height: 200px;
    min-height: 150px;
    max-height: 250px;
  }
}
@media (max-width: 480px) {
  .toolbar-wrapper {
    padding: 4px;
  }
  .sidebar-container {
    height: 120px;
    min-height: 100px;
  }
  .annotation-panel-container {
    height: 150px;
    min-height: 120px;
  }
  .page-content {
    padding: 10px;
  }
}
)css";

}  // namespace marlinde
