# cmake -DPROGRAM=mkdemo -DFOLDER=DIR -P demo_folder.cmake: makes the demo
# folder DIR afresh, so that no file of an earlier run stays in it.
file(REMOVE_RECURSE ${FOLDER})
execute_process(COMMAND ${PROGRAM} ${FOLDER} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${FOLDER} failed: ${status}")
endif()
