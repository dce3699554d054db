# One folder of src/ = two shared libraries: corvella_<f> (engines: QtCore, QtSql, libraries, never
# QtWidgets) and corvella_<f>_ui (windows: files named frm*.cpp or kept under ui/).
# Sources are globbed so that adding a file needs no edit here. Schema declarations
# (tabelle/*.tab) of every folder are collected into core's resources.
set(CORVELLA_CARTELLE "" CACHE INTERNAL "")
set(CORVELLA_SCHEGGE_TEST 4 CACHE STRING "ctest entries each folder's test executable is split into")

function(corvella_cartella nome)
  cmake_parse_arguments(C "" "" "DIPENDE" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${nome})
  if(NOT EXISTS ${dir})
    return()
  endif()
  file(GLOB_RECURSE tutti CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
  set(motore "")
  set(finestre "")
  foreach(f ${tutti})
    file(RELATIVE_PATH rel ${dir} ${f})
    get_filename_component(base ${f} NAME)
    if(rel MATCHES "^ui/" OR rel MATCHES "/ui/" OR base MATCHES "^frm")
      list(APPEND finestre ${f})
    else()
      list(APPEND motore ${f})
    endif()
  endforeach()
  file(GLOB_RECURSE qrc CONFIGURE_DEPENDS ${dir}/*.qrc)

  set(lib corvella_${nome})
  if(NOT motore)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vuoti/${nome}.cpp CONTENT "// no engine sources yet\n")
    set(motore ${CMAKE_BINARY_DIR}/vuoti/${nome}.cpp)
  endif()
  add_library(${lib} SHARED ${motore} ${qrc})
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${lib} PUBLIC Qt6::Core Qt6::Sql)
  foreach(d ${C_DIPENDE})
    if(TARGET corvella_${d})
      target_link_libraries(${lib} PUBLIC corvella_${d})
    endif()
  endforeach()
  corvella_avvisi_compilatore(${lib})

  set(libui corvella_${nome}_ui)
  if(NOT finestre)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vuoti/${nome}_ui.cpp CONTENT "// no window sources yet\n")
    set(finestre ${CMAKE_BINARY_DIR}/vuoti/${nome}_ui.cpp)
  endif()
  add_library(${libui} SHARED ${finestre})
  target_link_libraries(${libui} PUBLIC ${lib} Qt6::Widgets Qt6::PrintSupport)
  foreach(d ${C_DIPENDE})
    if(TARGET corvella_${d}_ui)
      target_link_libraries(${libui} PUBLIC corvella_${d}_ui)
    endif()
  endforeach()
  corvella_avvisi_compilatore(${libui})
  # Headers that arrive in an existing build folder must re-run moc: the generated timestamp
  # otherwise only follows the headers it has already seen.
  set_property(TARGET ${lib} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${motore})
  set_property(TARGET ${libui} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${finestre})

  if(EXISTS ${dir}/dipendenze.cmake)
    include(${dir}/dipendenze.cmake)
  endif()

  set(CORVELLA_CARTELLE ${CORVELLA_CARTELLE} ${nome} CACHE INTERNAL "")

  if(CORVELLA_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/${nome})
    file(GLOB_RECURSE prove CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${nome}/*.cpp
                                              ${CMAKE_SOURCE_DIR}/tests/${nome}/*.h)
    if(prove)
      set(exe test_${nome})
      add_executable(${exe} ${prove})
      target_link_libraries(${exe} PRIVATE ${libui} ${lib} corvella_test_support GTest::gtest GTest::gmock Qt6::Test)
      corvella_avvisi_compilatore(${exe})
      set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      # Several ctest entries per executable (GoogleTest sharding): a hang shows which part of
      # a folder it is in, and ctest -j spreads a large folder over the cores.
      foreach(i RANGE 1 ${CORVELLA_SCHEGGE_TEST})
        math(EXPR indice "${i} - 1")
        add_test(NAME ${nome}_${i} COMMAND ${exe} --gtest_brief=0)
        set_tests_properties(${nome}_${i} PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVELLA_RISORSE=${CORVELLA_DIR_RISORSE};GTEST_TOTAL_SHARDS=${CORVELLA_SCHEGGE_TEST};GTEST_SHARD_INDEX=${indice}"
          TIMEOUT 300)
      endforeach()
      add_dependencies(${exe} corvella_risorse)
    endif()
  endif()
endfunction()

function(corvella_avvisi_compilatore t)
  target_compile_options(${t} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${t} PRIVATE
    CORVELLA_DIR_RISORSE_BUILD="${CORVELLA_DIR_RISORSE}")
endfunction()
