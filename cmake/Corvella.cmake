# One folder of src/ = two shared libraries: corvella_<f> (engines: QtCore, QtSql, libraries, never
# QtWidgets) and corvella_<f>_ui (windows: files named frm*.cpp or kept under ui/).
# Sources are globbed so that adding a file needs no edit here. Schema declarations
# (tabelle/*.tab) of every folder are collected into core's resources.
set(CORVELLA_CARTELLE "" CACHE INTERNAL "")
set(CORVELLA_SCHEGGE_TEST 4 CACHE STRING "ctest entries each folder's test executable is split into")
set(CORVELLA_CARTELLE_GRANDI documents shell einvoice)
set(CORVELLA_TIMEOUT_PROVE 300 CACHE STRING "seconds a ctest entry may run (raise it on a loaded machine)")
option(CORVELLA_UNITY "Compile each library's sources in batches (unity build)" ON)
set(CORVELLA_UNITY_LOTTO 8 CACHE STRING "Sources per batch of the unity build")

# Unity build: the sources of a target are compiled in batches of CORVELLA_UNITY_LOTTO, one object
# per batch, so the Qt and standard headers are parsed once per batch instead of once per file.
# Touching one source rebuilds its batch's object only.
function(corvella_unity t)
  if(CORVELLA_UNITY)
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVELLA_UNITY_LOTTO})
  endif()
endfunction()

# A folder names in DIPENDE exactly the folders its sources include (core may always be named).
function(corvella_verifica_dipendenze nome sorgenti dipende)
  set(inclusi "")
  foreach(f ${sorgenti})
    file(STRINGS ${f} righe REGEX "^#include \"[a-z]+/")
    foreach(r ${righe})
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" c "${r}")
      if(NOT c STREQUAL nome AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${c})
        list(APPEND inclusi ${c})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES inclusi)
  foreach(c ${inclusi})
    if(NOT c IN_LIST dipende)
      message(FATAL_ERROR "src/${nome} includes src/${c}: add ${c} to DIPENDE of corvella_cartella(${nome})")
    endif()
  endforeach()
  foreach(d ${dipende})
    if(NOT d IN_LIST inclusi AND NOT d STREQUAL "core")
      message(FATAL_ERROR "corvella_cartella(${nome}) names ${d} but src/${nome} includes nothing of it")
    endif()
  endforeach()
endfunction()

# The forms' headers as outputs of the build: the code includes them by name ("ui_frmX.h") and
# uic writes them at the top of the target's include folder, where Ninja is never told they are
# made (the generator names them under the form's own source folder). Without an edge for them a
# changed form reached its objects only on the next build. The edge does nothing itself: it runs
# after uic, and Ninja then sees which headers uic rewrote.
function(corvella_intestazioni_ui target sorgenti)
  set(intestazioni "")
  foreach(f ${sorgenti})
    if(f MATCHES "\\.ui$")
      get_filename_component(n ${f} NAME_WE)
      list(APPEND intestazioni ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include/ui_${n}.h)
    endif()
  endforeach()
  if(NOT intestazioni)
    return()
  endif()
  add_custom_command(OUTPUT ${intestazioni}
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp
                     COMMAND ${CMAKE_COMMAND} -E true
                     COMMENT "Forms' headers of ${target}"
                     VERBATIM)
  set_source_files_properties(${intestazioni} PROPERTIES SKIP_AUTOGEN ON GENERATED ON HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${intestazioni})
endfunction()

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
  corvella_verifica_dipendenze(${nome} "${tutti}" "${C_DIPENDE}")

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
  corvella_unity(${lib})

  set(libui corvella_${nome}_ui)
  if(NOT finestre)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vuoti/${nome}_ui.cpp CONTENT "// no window sources yet\n")
    set(finestre ${CMAKE_BINARY_DIR}/vuoti/${nome}_ui.cpp)
  endif()
  add_library(${libui} SHARED ${finestre})
  target_link_libraries(${libui} PUBLIC ${lib} Qt6::Widgets)
  foreach(d ${C_DIPENDE})
    if(TARGET corvella_${d}_ui)
      target_link_libraries(${libui} PUBLIC corvella_${d}_ui)
    endif()
  endforeach()
  corvella_avvisi_compilatore(${libui})
  corvella_unity(${libui})
  # Headers that arrive in an existing build folder must re-run moc: the generated timestamp
  # otherwise only follows the headers it has already seen.
  set_property(TARGET ${lib} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${motore})
  set_property(TARGET ${libui} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${finestre})
  # Sources under ui/ may implement a form of the folder (a window split by area).
  set_property(TARGET ${libui} PROPERTY AUTOUIC_SEARCH_PATHS ${dir})
  corvella_intestazioni_ui(${libui} "${finestre}")

  # A folder's dipendenze.cmake may name in CORVELLA_LIBRERIE_PROVE libraries its tests call
  # themselves (the folder may load them only at first use).
  set(CORVELLA_LIBRERIE_PROVE "")
  if(EXISTS ${dir}/dipendenze.cmake)
    include(${dir}/dipendenze.cmake)
  endif()
  corvella_precompilati(${lib} motore)
  corvella_precompilati(${libui} finestre)

  set(CORVELLA_CARTELLE ${CORVELLA_CARTELLE} ${nome} CACHE INTERNAL "")

  if(CORVELLA_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/${nome})
    file(GLOB_RECURSE prove CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${nome}/*.cpp
                                              ${CMAKE_SOURCE_DIR}/tests/${nome}/*.h)
    if(prove)
      set(exe test_${nome})
      add_executable(${exe} ${prove})
      target_link_libraries(${exe} PRIVATE ${libui} ${lib} corvella_test_support GTest::gtest GTest::gmock Qt6::Test
                                           ${CORVELLA_LIBRERIE_PROVE})
      corvella_avvisi_compilatore(${exe})
      corvella_precompilati(${exe} prove)
      corvella_unity(${exe})
      # Test bodies are long runs of calls and checks: -O2 spends a large part of a clean build
      # on them and makes no test faster (the time goes in the libraries and the database).
      target_compile_options(${exe} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
      corvella_debug_prove(${exe})
      set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      # Several ctest entries per executable (GoogleTest sharding): a hang shows which part of
      # a folder it is in, and ctest -j spreads a large folder over the cores.
      # The agency's e-invoice schemas stay outside the program: tests read the reference copies
      # beside the checkout.
      get_filename_component(CORVELLA_DIR_SCHEMI_FATTURAPA ${CMAKE_SOURCE_DIR}/../shared/reference/einvoice/xsd ABSOLUTE)
      get_filename_component(CORVELLA_DIR_SCHEMI_UBL ${CMAKE_SOURCE_DIR}/../shared/reference/ubl/xsd ABSOLUTE)
      # The largest folders are split twice as fine: one of their entries stays well inside the
      # timeout on a loaded machine.
      set(schegge ${CORVELLA_SCHEGGE_TEST})
      if(nome IN_LIST CORVELLA_CARTELLE_GRANDI)
        math(EXPR schegge "${schegge} * 2")
      endif()
      foreach(i RANGE 1 ${schegge})
        math(EXPR indice "${i} - 1")
        add_test(NAME ${nome}_${i} COMMAND ${exe} --gtest_brief=0)
        set_tests_properties(${nome}_${i} PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVELLA_RISORSE=${CORVELLA_DIR_RISORSE};CORVELLA_SCHEMI_FATTURAPA=${CORVELLA_DIR_SCHEMI_FATTURAPA};CORVELLA_SCHEMI_UBL=${CORVELLA_DIR_SCHEMI_UBL};GTEST_TOTAL_SHARDS=${schegge};GTEST_SHARD_INDEX=${indice}"
          TIMEOUT ${CORVELLA_TIMEOUT_PROVE})
      endforeach()
      add_dependencies(${exe} corvella_risorse)
    endif()
  endif()
endfunction()

# Tests keep line tables only (-g1): a failing or crashing test still shows file and line in a
# backtrace, while full variable information doubled the cost of compiling them.
function(corvella_debug_prove t)
  target_compile_options(${t} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

function(corvella_avvisi_compilatore t)
  target_compile_options(${t} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CORVELLA_WERROR)
    target_compile_options(${t} PRIVATE -Werror)
  endif()
endfunction()
