target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Protect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Jpeg.cpp
)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Signature.cpp
)
