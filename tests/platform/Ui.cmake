list(APPEND PLATFORM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderBoxesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrinterTest.cpp
)
