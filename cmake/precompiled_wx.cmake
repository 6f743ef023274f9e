# The wx and WebKit headers are most of what the display's files take to
# compile: a build without a compiler cache (the first `make run`) parses them
# once, in a precompiled header of tarvik_shell_wx that the other wx targets
# reuse. A compiler cache cannot keep what uses one, so with a launcher set
# the headers are parsed as before.
option(TARVIK_PCH "Precompile the wx and WebKit headers when no compiler launcher is set" ON)
set(tarvik_wx_pch_headers
    <algorithm> <functional> <memory> <optional> <string> <utility> <vector>
    <gtk/gtk.h> <webkit2/webkit2.h>
    <wx/app.h> <wx/artprov.h> <wx/button.h> <wx/checkbox.h> <wx/dataview.h> <wx/dialog.h>
    <wx/frame.h> <wx/listbox.h> <wx/menu.h> <wx/panel.h> <wx/sizer.h> <wx/stattext.h>
    <wx/textctrl.h> <wx/timer.h> <wx/toolbar.h> <wx/webview.h> <wx/weakref.h>)

# The first target given makes the header; the others reuse it.
function(tarvik_precompile_wx first)
  if(NOT TARVIK_PCH OR CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  target_precompile_headers(${first} PRIVATE ${tarvik_wx_pch_headers})
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${first})
  endforeach()
endfunction()
