# Prints why tests were skipped in the last ctest run. ctest shows the output
# of a failed test only (--output-on-failure), so the reason a test gives when
# it skips (no corpus of form units, Free Pascal missing, ...) would not be
# seen. Each test writes its report into REPORT_DIR (the XML_OUTPUT_DIR of
# gtest_discover_tests); ctest empties that folder before the tests and runs
#   cmake -DREPORT_DIR=<folder> -P skip_reasons.cmake
# after them. It prints one line a kind of reason (the reason's text before
# its first ": "): how many tests gave it, and the first of them with the rest
# of its reason. It never fails.

file(GLOB_RECURSE reports "${REPORT_DIR}/*.xml")
list(SORT reports)
set(kinds "")  # the kinds of reason in the order they first appear
foreach(report IN LISTS reports)
  file(READ "${report}" xml)
  # One test a report: its name, and the reason of its skip as the CDATA of
  # the skipped element, "FILE:LINE" and the reason on the lines below.
  string(FIND "${xml}" "<skipped message=" at)
  if(at LESS 0)
    continue()
  endif()
  string(SUBSTRING "${xml}" ${at} -1 skipped)
  string(FIND "${skipped}" "<![CDATA[" start)
  string(FIND "${skipped}" "]]>" end)
  if(start LESS 0 OR end LESS start)
    continue()
  endif()
  math(EXPR start "${start} + 9")
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${skipped}" ${start} ${length} reason)
  string(FIND "${reason}" "\n" first_break)
  if(first_break LESS 0)
    set(reason "")
  else()
    math(EXPR first_break "${first_break} + 1")
    string(SUBSTRING "${reason}" ${first_break} -1 reason)
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " reason "${reason}")
  string(STRIP "${reason}" reason)
  if(reason STREQUAL "")
    set(reason "(no reason given)")
  endif()
  file(RELATIVE_PATH test "${REPORT_DIR}" "${report}")
  string(REGEX REPLACE "\\.xml$" "" test "${test}")

  string(FIND "${reason}" ": " colon)
  set(rest "")
  set(kind "${reason}")
  if(colon GREATER 0)
    string(SUBSTRING "${reason}" 0 ${colon} kind)
    math(EXPR colon "${colon} + 2")
    string(SUBSTRING "${reason}" ${colon} -1 rest)
  endif()
  string(MD5 key "${kind}")
  if(NOT DEFINED count_${key})
    list(APPEND kinds ${key})
    set(kind_${key} "${kind}")
    set(reason_${key} "${reason}")
    set(rest_${key} "${rest}")
    set(first_${key} "${test}")
    set(count_${key} 0)
  endif()
  math(EXPR count_${key} "${count_${key}} + 1")
endforeach()

if(kinds STREQUAL "")
  return()
endif()
set(out "Why tests were skipped:\n")
foreach(key IN LISTS kinds)
  if(count_${key} EQUAL 1)
    string(APPEND out "  ${reason_${key}} (${first_${key}})\n")
  elseif(rest_${key} STREQUAL "")
    string(APPEND out "  ${kind_${key}}: ${count_${key}} tests, such as ${first_${key}}\n")
  else()
    string(APPEND out "  ${kind_${key}}: ${count_${key}} tests, such as ${first_${key}}"
                      " (${rest_${key}})\n")
  endif()
endforeach()
# On standard output, as ctest's own lines.
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${out}")
