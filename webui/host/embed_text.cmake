# Writes a C++ source defining one std::string_view with the contents of a
# text file, so the page and its script stay readable files of their own.
#   cmake -DINPUT=bridge.js -DOUTPUT=bridge_js.cpp -DNAME=kBridgeScript -P embed_text.cmake
file(READ "${INPUT}" text)
get_filename_component(source_name "${INPUT}" NAME)
set(delimiter "webui_embedded")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string delimiter")
endif()
file(WRITE "${OUTPUT}"
  "// Generated from ${source_name} by embed_text.cmake; edit that file instead.\n"
  "#include \"webui/host/page_assets.h\"\n\n"
  "namespace webui::host::page {\n\n"
  "const std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n\n"
  "}  // namespace webui::host::page\n")
