target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ShellLink.cpp
)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Process.cpp
)
