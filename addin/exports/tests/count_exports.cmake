# Reads the dynamic symbol table of the add-in library and checks its formula functions against
# the export table: every row exported under its name and under "X12" and its name, and no other
# exported function whose name begins with "jov" or "X12jov".
#
# cmake -DNM=<nm> -DLIBRARY=<libjov2.so> -DTABLE=<export_table.inc> -P count_exports.cmake

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()

# Defined functions (text symbols) whose names begin with jov or X12jov.
string(REGEX MATCHALL "[0-9a-f]+ [Tt] (X12)?jov[A-Za-z0-9_]*" lines "${symbols}")
set(exported "")
set(excel12_count 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [Tt] " "" name "${line}")
  list(APPEND exported "${name}")
  if(name MATCHES "^X12jov")
    math(EXPR excel12_count "${excel12_count} + 1")
  endif()
endforeach()
list(LENGTH exported exported_count)

file(STRINGS ${TABLE} rows REGEX "^JOV_EXPORT\\(")
set(expected "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^JOV_EXPORT\\(([A-Za-z0-9_]+),.*" "\\1" name "${row}")
  list(APPEND expected "${name}" "X12${name}")
endforeach()
list(LENGTH expected expected_count)

set(missing ${expected})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${expected})

message(STATUS "${exported_count} formula functions, ${excel12_count} of them X12jov")
if(missing)
  message(FATAL_ERROR "not exported: ${missing}")
endif()
if(extra)
  message(FATAL_ERROR "exported but not in the table: ${extra}")
endif()
if(NOT exported_count EQUAL 5284 OR NOT expected_count EQUAL 5284 OR NOT excel12_count EQUAL 2642)
  message(FATAL_ERROR "expected 5284 formula functions, 2642 of them X12jov")
endif()
