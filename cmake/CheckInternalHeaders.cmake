# cmake -DROOT=<repository> -DCXX=<compiler> -P CheckInternalHeaders.cmake
#
# Engine-internal headers live in engine/<module>/internal/ and refuse to compile unless
# TC_ENGINE_INTERNAL is defined, which only the engine's own libraries do. This checks both
# halves: every internal header refuses a translation unit from outside the engine, and no file
# outside engine/ names one.

if(NOT ROOT OR NOT CXX)
  message(FATAL_ERROR "usage: cmake -DROOT=<repository> -DCXX=<compiler> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(failures "")
file(GLOB_RECURSE internal RELATIVE "${ROOT}" "${ROOT}/engine/*/internal/*.h")
file(GLOB_RECURSE guarded RELATIVE "${ROOT}" "${ROOT}/engine/*.h")
foreach(h ${guarded})
  file(STRINGS "${ROOT}/${h}" marked REGEX "TC_ENGINE_INTERNAL")
  if(marked)
    list(APPEND internal "${h}")
  endif()
endforeach()
list(REMOVE_DUPLICATES internal)
if(NOT internal)
  message(FATAL_ERROR "no engine-internal headers found under ${ROOT}/engine")
endif()

foreach(h ${internal})
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/internal_probe.cpp" "#include \"${h}\"\n")
  execute_process(
    COMMAND "${CXX}" -std=c++20 -fsyntax-only -w "-I${ROOT}" "${CMAKE_CURRENT_BINARY_DIR}/internal_probe.cpp"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(rc EQUAL 0 OR NOT out MATCHES "engine-internal header")
    list(APPEND failures "${h} compiles outside the engine (its TC_ENGINE_INTERNAL guard is missing)")
  endif()
endforeach()

set(sources "")
foreach(dir app bench config data framework gameplay native net tests tools ui)
  if(EXISTS "${ROOT}/${dir}")
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endif()
endforeach()
foreach(src ${sources})
  file(STRINGS "${ROOT}/${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/")
  foreach(line ${lines})
    foreach(h ${internal})
      string(FIND "${line}" "\"${h}\"" at)
      if(at GREATER -1)
        list(APPEND failures "${src} includes the engine-internal ${h}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Engine-internal headers within reach of callers:\n  ${text}")
endif()
list(LENGTH internal n)
list(LENGTH sources m)
message(STATUS "${n} engine-internal headers refuse outside code; none named by ${m} files outside engine/")
