list(APPEND PLATFORM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/AnsiCodecTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinaryFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PathsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderMoveTest.cpp
)
list(APPEND PLATFORM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/StagedInstallTest.cpp
)
