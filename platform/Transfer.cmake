target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Net.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Zip.cpp
)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ServiceSettings.cpp
)
