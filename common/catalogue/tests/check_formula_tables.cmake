# Checks the formula tables against their source table formulas.csv.
#
# cmake "-DGENERATOR=<python>;<gen_formula_tables.py>" -DTABLE=<formulas.csv> -DSCRATCH=<folder>
#       "-DBUILT=<formula_table.inc>;<export_table.inc>;<catalogue_content.inc>" -P check_formula_tables.cmake
#
# 1. The table written again matches, byte for byte, the three tables the build compiled.
# 2. A formula renamed in a copy of the table is renamed in all three tables.
# 3. A table with a mistake is refused with the line that holds it, and writes nothing.

set(names formula_table.inc export_table.inc catalogue_content.inc)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

function(generate table folder result_var message_var)
  execute_process(COMMAND ${GENERATOR} ${table} --formula-table ${folder}/formula_table.inc
                          --export-table ${folder}/export_table.inc --catalogue ${folder}/catalogue_content.inc
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${message_var} "${errors}" PARENT_SCOPE)
endfunction()

# 1. Regenerated as built.
generate(${TABLE} ${SCRATCH}/again result errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed on ${TABLE}: ${errors}")
endif()
foreach(built IN LISTS BUILT)
  get_filename_component(name ${built} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${SCRATCH}/again/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${built} differs from what ${TABLE} makes now: build again")
  endif()
endforeach()

# 2. One name, three tables: jovhClose is registered, exported and a catalogue field.
file(READ ${TABLE} content)
string(FIND "${content}" "\nentry,jovhClose,10000," at)
if(at EQUAL -1)
  message(FATAL_ERROR "the table has no row for jovhClose 10000")
endif()
string(REPLACE "\nentry,jovhClose,10000," "\nentry,jovhClosingPrice,10000," renamed "${content}")
file(WRITE ${SCRATCH}/renamed.csv "${renamed}")
generate(${SCRATCH}/renamed.csv ${SCRATCH}/renamed result errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed on the renamed table: ${errors}")
endif()
foreach(name IN LISTS names)
  file(READ ${SCRATCH}/renamed/${name} text)
  string(REGEX MATCH "[\"(]jovhClosingPrice[\",]" new "${text}")
  string(REGEX MATCH "[\"(]jovhClose[\",]" old "${text}")
  if(NOT new OR old)
    message(FATAL_ERROR "${name}: the renamed formula is not renamed there")
  endif()
endforeach()

# 3. A shape no entry point knows, on the line of jovhClose.
string(REGEX REPLACE "\nentry,jovhClose,10000,([^,]*),([^,]*),STANDARD,"
                     "\nentry,jovhClose,10000,\\1,\\2,STANDART," broken "${content}")
if(broken STREQUAL content)
  message(FATAL_ERROR "the row of jovhClose has changed; mend this check's copy of it")
endif()
file(WRITE ${SCRATCH}/broken.csv "${broken}")
generate(${SCRATCH}/broken.csv ${SCRATCH}/broken result errors)
if(result EQUAL 0 OR NOT errors MATCHES "line [0-9]+: shape: 'STANDART' is none of")
  message(FATAL_ERROR "a table with an unknown shape was taken: ${result} ${errors}")
endif()
if(EXISTS ${SCRATCH}/broken)
  message(FATAL_ERROR "a refused table wrote tables all the same")
endif()
message(STATUS "the formula tables match formulas.csv")
