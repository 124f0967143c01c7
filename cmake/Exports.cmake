# The export list. Each folder names what it exports in its exports.txt, one name a line; a line
# "alias = name" exports a second name for the same function (one address). From the sorted union come
# the ELF version script and the Windows module definition, whose ordinals follow the byte-wise order
# of the names.

function(zynqo_read_exports out_names out_aliases)
  set(names)
  set(aliases)
  foreach(dir IN ITEMS ${ZYNQO_AREAS})
    set(file ${PROJECT_SOURCE_DIR}/${dir}/exports.txt)
    if(NOT EXISTS ${file})
      continue()
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^[^#]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "[ \t]+" "" line "${line}")
      if(line STREQUAL "")
        continue()
      endif()
      if(line MATCHES "^([A-Za-z0-9_]+)=([A-Za-z0-9_]+)$")
        list(APPEND names ${CMAKE_MATCH_1})
        list(APPEND aliases "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
      elseif(line MATCHES "^[A-Za-z0-9_]+$")
        list(APPEND names ${line})
      else()
        message(FATAL_ERROR "${file}: cannot read '${line}'")
      endif()
    endforeach()
  endforeach()
  list(SORT names COMPARE STRING CASE SENSITIVE)
  set(unique ${names})
  list(REMOVE_DUPLICATES unique)
  if(NOT unique STREQUAL names)
    message(FATAL_ERROR "an exported name is listed twice")
  endif()
  set(${out_names} ${names} PARENT_SCOPE)
  set(${out_aliases} ${aliases} PARENT_SCOPE)
endfunction()

function(zynqo_add_library)
  get_property(objects GLOBAL PROPERTY ZYNQO_OBJECT_LIBRARIES)
  set(sources)
  foreach(object IN LISTS objects)
    list(APPEND sources $<TARGET_OBJECTS:${object}>)
  endforeach()
  zynqo_read_exports(names aliases)
  string(REPLACE ";" "\n" list_text "${names}")
  file(WRITE ${PROJECT_BINARY_DIR}/exports.list "${list_text}\n")

  if(WIN32)
    add_library(zynqo SHARED ${sources} ${PROJECT_SOURCE_DIR}/frame/version.rc)
    target_link_libraries(zynqo PRIVATE zyncore)
    # The module definition needs each name's stdcall decoration, which only the objects know.
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/zynqo.def
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIST=${PROJECT_BINARY_DIR}/exports.list
              "-DALIASES=$<JOIN:${aliases},|>" -DOUT=${PROJECT_BINARY_DIR}/zynqo.def
              "-DOBJECTS=$<JOIN:${sources},|>" -P ${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake
      DEPENDS ${objects} ${PROJECT_BINARY_DIR}/exports.list ${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake
      COMMAND_EXPAND_LISTS VERBATIM)
    add_custom_target(zynqo_def DEPENDS ${PROJECT_BINARY_DIR}/zynqo.def)
    add_dependencies(zynqo zynqo_def)
    set_target_properties(zynqo PROPERTIES OUTPUT_NAME zynqo-8.1 PREFIX "" IMPORT_PREFIX lib
                          LINK_DEPENDS ${PROJECT_BINARY_DIR}/zynqo.def)
    target_link_options(zynqo PRIVATE ${PROJECT_BINARY_DIR}/zynqo.def -Wl,--kill-at -static-libgcc)
    zynqo_write_import_library(zynqo ${PROJECT_BINARY_DIR}/zynqo.def)
  else()
    add_library(zynqo SHARED ${sources} $<TARGET_OBJECTS:zynqo_core>)
    set(script "{\n  global:\n")
    foreach(name IN LISTS names)
      string(APPEND script "    ${name};\n")
    endforeach()
    string(APPEND script "  local: *;\n};\n")
    file(WRITE ${PROJECT_BINARY_DIR}/zynqo.map "${script}")
    set_target_properties(zynqo PROPERTIES VERSION 8.1.0 SOVERSION 8.1
                          LINK_DEPENDS ${PROJECT_BINARY_DIR}/zynqo.map)
    target_link_options(zynqo PRIVATE -Wl,--version-script=${PROJECT_BINARY_DIR}/zynqo.map
                        -Wl,-Bsymbolic -Wl,--gc-sections)
    foreach(alias IN LISTS aliases)
      target_link_options(zynqo PRIVATE -Wl,--defsym=${alias})
    endforeach()
    if(NOT ZYNQO_SANITIZE)
      target_link_options(zynqo PRIVATE -Wl,-z,defs)
    endif()
  endif()
  # Link as C: the library needs no C++ run-time.
  set_target_properties(zynqo PROPERTIES LINKER_LANGUAGE C)
  target_link_libraries(zynqo PRIVATE zynqo_library_options)
  target_include_directories(zynqo INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
  add_library(zynqo::zynqo ALIAS zynqo)

  if(BUILD_TESTING)
    # The same objects with a replaceable allocator, for tests that make allocations fail.
    add_library(zynqo_testable STATIC ${sources})
    target_include_directories(zynqo_testable INTERFACE ${PROJECT_SOURCE_DIR}/include)
  endif()
endfunction()
