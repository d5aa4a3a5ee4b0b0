# The folders' libraries and the include check that each one's build waits for.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(ZELMORA_INCLUDE_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
set(ZELMORA_LAYER_TABLE ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# zelmora_libraries_of(FOLDER RESULT): the libraries of the core folders FOLDER may use.
function(zelmora_libraries_of folder result)
  set(libraries "")
  foreach(used IN LISTS ZELMORA_USES_${folder})
    if(DEFINED ZELMORA_LIBRARY_${used})
      list(APPEND libraries ${ZELMORA_LIBRARY_${used}})
    endif()
  endforeach()
  set(${result} ${libraries} PARENT_SCOPE)
endfunction()

# zelmora_check_includes(TARGET FOLDER): TARGET is compiled only once the files of FOLDER include
# nothing but what the table allows; a refused include fails the build with its file and line.
function(zelmora_check_includes target folder)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  string(REPLACE "/" "_" name "${folder}")
  set(stamp ${PROJECT_BINARY_DIR}/include_rules/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=${folder} -DSTAMP=${stamp}
            -P ${ZELMORA_INCLUDE_CHECK}
    DEPENDS ${files} ${ZELMORA_INCLUDE_CHECK} ${ZELMORA_LAYER_TABLE}
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# zelmora_core_library(FOLDER): the static library of one core folder (its .cpp files), linking the
# libraries of the folders it may use.
function(zelmora_core_library folder)
  set(target ${ZELMORA_LIBRARY_${folder}})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  zelmora_libraries_of(${folder} used)
  target_link_libraries(${target} PUBLIC ${used} Threads::Threads)
  if(ZELMORA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  zelmora_check_includes(${target} ${folder})
endfunction()
