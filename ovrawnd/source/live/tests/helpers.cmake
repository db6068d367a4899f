# The module stand-ins the tests derive from need the dispatch base's own definitions.
if(TARGET ovrawnd_live_tests)
  target_link_libraries(ovrawnd_live_tests PRIVATE ovrawnd_test_support)
endif()
# The description tests run the simulated recording server's web service in the test's own process.
if(TARGET ovrawnd_live_tests AND TARGET zqvsim)
  target_link_libraries(ovrawnd_live_tests PRIVATE zqvsim)
endif()
# The protocol tests start the real player, which draws through the media library.
# The player's folder joins the build after this one: its targets are named, not looked up.
if(TARGET ovrawnd_live_tests AND EXISTS ${CMAKE_SOURCE_DIR}/player/player-win32/vlplayer/CMakeLists.txt)
  add_dependencies(ovrawnd_live_tests vlplayer ffplayer)
endif()
if(TARGET ovrawnd_live_tests)
  target_include_directories(ovrawnd_live_tests PRIVATE ${CMAKE_SOURCE_DIR}/player/player-win32/vlplayer/include)
endif()

# A live room watched end to end: Velmora.exe driven from outside as mainpanel-run starts it, the player it
# starts drawing inside the live view; it takes the desktop and the demo world, so it runs alone.
if(TARGET ovrawnd_live_tests AND TARGET zqvsim)
  velmora_conf_app_driver(ovrawnd_live_e2e_driver LiveEndToEnd ${CMAKE_CURRENT_SOURCE_DIR}/live/tests/endtoend/LiveEndToEnd.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/player/player-win32/vlplayer/CMakeLists.txt)
    add_dependencies(ovrawnd_live_e2e_driver vlplayer ffplayer)
  endif()
  # Off under Wine 8: a process cannot draw into a window whose top-level window
  # belongs to another process. The player's child windows get no X drawable
  # there (x11drv's SET_DRAWABLE gives drawable 0) and the top-level's picture is
  # a surface in Velmora.exe's memory, so GDI, DIB blits and OpenGL from
  # vlplayer.exe all vanish.
  if(TEST LiveEndToEnd)
    set_tests_properties(LiveEndToEnd PROPERTIES DISABLED TRUE)
  endif()
endif()
# The view's volume popup and menus close when another window takes the
# activation, and its room rows follow the pointer: beside other programs on
# one display they lost both, so the program runs alone.
if(TEST ovrawnd_live_tests)
  set_tests_properties(ovrawnd_live_tests PROPERTIES RUN_SERIAL TRUE)
endif()
