# Lunamere.scr: the same components, scene, settings and shell as the Linux build, over the
# system's own DirectDraw 7, GDI, registry, multimedia timer and message boxes. Only the Win32
# headers (src/platform/backend/windows/win32: they forward to the system's) and the class
# library's Windows side (src/platform/backend/windows) take the place of the stand-ins; the
# platform-neutral parts of the class library are shared.
enable_language(RC)
include(cmake/EmbedAssets.cmake)
include(cmake/LunamereLibrary.cmake)

# The system headers' min/max macros would hide std::min and std::max.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 DIRECTDRAW_VERSION=0x0700)

lunamere_embed_assets(lunamere_assets "${CMAKE_SOURCE_DIR}/assets")

set(win "${CMAKE_SOURCE_DIR}/src/platform/backend/windows")
set(platform "${CMAKE_SOURCE_DIR}/src/platform")

# The one include folder that differs from the Linux build.
add_library(lunamere_win32 INTERFACE)
target_include_directories(lunamere_win32 INTERFACE "${win}/win32")
target_link_libraries(lunamere_win32 INTERFACE ddraw dxguid winmm gdi32 msimg32 user32 advapi32 ole32
  oleaut32 windowscodecs uuid)

file(GLOB windows_sources CONFIGURE_DEPENDS "${win}/*.cpp")
# The MP3 decoder completes the sound player, above the platform: it goes with the sound.
list(FILTER windows_sources EXCLUDE REGEX "/win_acm_mp3_decoder\\.cpp$")
add_library(lunamere_platform STATIC
  ${windows_sources}
  "${platform}/crt/crt_random.cpp"
  "${platform}/display/audio_out.cpp"
  "${platform}/display/window_system.cpp"
  "${platform}/codecs/bmp_reader.cpp"
  "${platform}/resources/resources.cpp"
  "${platform}/vcl/registry.cpp"
  "${platform}/vcl/vcl_classes.cpp"
  "${platform}/vcl/vcl_controls.cpp"
  "${platform}/vcl/vcl_forms.cpp"
  "${platform}/vcl/vcl_graphics.cpp"
  "${platform}/vcl/vcl_input.cpp"
  "${platform}/vcl/vcl_resource.cpp"
  "${platform}/vcl/vcl_sysutils.cpp")
target_include_directories(lunamere_platform PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(lunamere_platform PUBLIC lunamere_win32 PRIVATE lunamere_assets)

lunamere_library(lunamere_ddraw src/ddraw lunamere_platform)
lunamere_library(lunamere_settings src/settings lunamere_platform)
# The sound player with the system's MP3 codec (ACM) in place of libmpg123; the output is the
# platform's (waveOut).
add_library(lunamere_sound STATIC src/sound/ShockwaveFlash.cpp src/sound/looping_playback.cpp
  src/sound/swf_reader.cpp src/sound/sample_window.cpp src/sound/mpeg_audio_frame.cpp
  "${win}/win_acm_mp3_decoder.cpp")
target_link_libraries(lunamere_sound PUBLIC lunamere_platform PRIVATE msacm32)
lunamere_library(lunamere_scene src/scene lunamere_ddraw lunamere_settings lunamere_sound)

# The shell's modes, with the Windows forms of those that differ: no settings dialog view yet and
# no X11 hack mode.
file(GLOB shell_windows CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/shell/windows/*.cpp")
list(FILTER shell_windows EXCLUDE REGEX "/main\\.cpp$")
add_library(lunamere_shell STATIC src/shell/CommandLine.cpp src/shell/ModeSwitch.cpp
  src/shell/PasswordMode.cpp src/shell/PreviewMode.cpp src/shell/RunMode.cpp
  src/shell/SaverEntry.cpp ${shell_windows})
target_link_libraries(lunamere_shell PUBLIC lunamere_scene lunamere_settings lunamere_platform)

add_executable(lunamere WIN32 src/shell/windows/main.cpp src/shell/windows/Lunamere.rc)
target_link_libraries(lunamere PRIVATE lunamere_shell lunamere_assets)
set_target_properties(lunamere PROPERTIES OUTPUT_NAME Lunamere SUFFIX .scr)

if(LUNAMERE_TESTS AND EXISTS "${CMAKE_SOURCE_DIR}/tests/windows/CMakeLists.txt")
  enable_testing()
  add_subdirectory(tests/windows)
endif()
