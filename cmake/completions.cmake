# Writes the shell completions from their templates, with the names of the character sets that
# NAMES_PROGRAM prints (tools/charset_names.cpp, from the table of known sets) in place of
# @BRACKET_CHARSET_NAMES@, a few to a line.
# Usage: cmake -DNAMES_PROGRAM=PATH -DSOURCE_DIR=DIR -DOUTPUT_DIR=DIR -P completions.cmake
execute_process(COMMAND "${NAMES_PROGRAM}" OUTPUT_VARIABLE names RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR names STREQUAL "")
  message(FATAL_ERROR "${NAMES_PROGRAM} gave no names (${status})")
endif()
string(REGEX REPLACE "\n$" "" names "${names}")
string(REPLACE "\n" ";" names "${names}")

# The names as words apart by spaces, each line at most 72 columns after its indent; lines are
# joined with `separator`.
function(wrap_names out indent separator)
  set(text "")
  set(line "")
  foreach(name IN LISTS names)
    string(LENGTH "${line} ${name}" length)
    if(NOT line STREQUAL "" AND length GREATER 72)
      string(APPEND text "${line}${separator}${indent}")
      set(line "${name}")
    elseif(line STREQUAL "")
      set(line "${name}")
    else()
      string(APPEND line " ${name}")
    endif()
  endforeach()
  set(${out} "${text}${line}" PARENT_SCOPE)
endfunction()

# template, output, indent and line separator of each shell
set(shells
    "bracket.bash-completion.in|bracket|                |\n"
    "bracket.zsh-completion.in|_bracket|  |\n"
    "bracket.fish-completion.in|bracket.fish|                | \\\n")
foreach(shell IN LISTS shells)
  string(REPLACE "|" ";" shell "${shell}")
  list(GET shell 0 template)
  list(GET shell 1 output)
  list(GET shell 2 indent)
  list(GET shell 3 separator)
  wrap_names(BRACKET_CHARSET_NAMES "${indent}" "${separator}")
  configure_file("${SOURCE_DIR}/packaging/${template}" "${OUTPUT_DIR}/${output}" @ONLY)
endforeach()
