# SPDX-License-Identifier: MIT
# cmake -DGZIP=gzip -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: OUT is IN
# compressed as Debian wants it, gzip -9n (no name, no time stamp).
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "gzip -9n ${IN} failed")
endif()
file(RENAME ${OUT}.part ${OUT})
