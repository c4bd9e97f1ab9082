# Renders the icon's PNG sizes from the SVG again and compares them with the committed ones.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DSIZES="16;32;..." -P CheckIcons.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${SOURCE_DIR}/scripts/render-icons.sh ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripts/render-icons.sh failed: ${rc}")
endif()
foreach(size IN LISTS SIZES)
  set(name ${size}x${size}.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/packaging/icons/${name} ${WORK_DIR}/${name}
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "packaging/icons/${name} is not what the SVG renders to: run scripts/render-icons.sh")
  endif()
endforeach()
